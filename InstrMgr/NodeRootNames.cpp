/*
 * Shows the parentless lists of one collection and offers two ways to get another one there:
 * adding a new list, or dropping a list that now has a parent. Both change the model before the
 * tree. A drop discards the dragged node and builds a fresh one around the same list, so the list
 * must outlive its node.
 */
#include "InstrMgr/NodeRootNames.h"

#include "InstrMgr/NameList.h"
#include "InstrMgr/NodeNameList.h"
#include "InstrMgr/RealNameList.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"

#include <cstdio>

namespace {

constexpr int kNewListTitle = 28056;
constexpr int kBasedOnNothing = 28066;

} // namespace

bool CNodeRootNames::AddChildren()
{
    const TNameLists& lists = CollectionOf(m_kind);
    for (int i = 0; i < lists.GetCount(); ++i)
        if (!lists.GetAt(i)->GetBasedOn())
            InsertNode(new CNodeNameList(GetTree(), m_kind, *lists.GetAt(i)), GetItem(), nullptr);
    return true;
}

int CNodeRootNames::GetImage() const
{
    return GetTree().IsExpanded(GetItem()) ? 934 : 933;
}

void CNodeRootNames::Add()
{
    auto* list = new CRealNameList(ListSizeOf(m_kind), InstrString(kNewListTitle).c_str(), nullptr);
    // The list joins the collection by AddSorted's order, while its node goes to the front of the
    // tree for naming.
    if (!AddSorted(CollectionOf(m_kind), list)) {
        delete list;
        Beep();
        return;
    }
    Expand();
    HTREEITEM item =
        InsertNode(new CNodeNameList(GetTree(), m_kind, *list), GetItem(), CTreeCtrl::First());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

bool CNodeRootNames::CanDrop(const CTreeViewNode& dragged) const
{
    const auto* list = dynamic_cast<const CNodeNameList*>(&dragged);
    return list && list->GetKind() == m_kind && list->GetList().GetBasedOn();
}

void CNodeRootNames::Drop(CTreeViewNode& dragged, HTREEITEM& select)
{
    // This check also makes the static_cast below valid.
    if (!CanDrop(dragged))
        return;
    // The reference is taken now because RemoveNode deletes the dragged node; after that call only
    // the list may be used.
    CNameList& list = static_cast<CNodeNameList&>(dragged).GetList();
    char text[512];
    std::snprintf(text, sizeof text, InstrString(kBasedOnNothing).c_str(),
                  list.GetListName().c_str());
    if (ShowMessage(kSeverityCaution, text, MB_OKCANCEL) != IDOK)
        return;
    list.SetBasedOn(nullptr);
    dragged.RemoveNode();
    select = InsertNode(new CNodeNameList(GetTree(), m_kind, list), GetItem(), nullptr);
}
