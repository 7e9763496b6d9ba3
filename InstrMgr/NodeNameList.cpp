/*
 * Presents a name list as a node and carries out its editing: renaming, creating, deleting and
 * basing one list on another. The collection of the kind and the tree are both kept in title
 * order, so a rename has to reposition the list in each. A node does not normally own its list;
 * the list is deleted with the node only when m_deleteList was set beforehand, by Delete or by
 * cancelling a new list.
 */
#include "InstrMgr/NodeNameList.h"

#include "InstrMgr/InstrMgrHostApp.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/NameList.h"
#include "InstrMgr/NodeNameItem.h"
#include "InstrMgr/RealNameList.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTitleTaken = 28002;
constexpr int kDeleteList = 28010;
constexpr int kListInUse = 28011;
constexpr int kNameListWord = 28042;
constexpr int kListNameWord = 28063;
constexpr int kNewListTitle = 28056;
constexpr int kBasedOnList = 28067;

// One handler for all nodes, null until set; a later call replaces it.
void (*gListsChanged)() = nullptr;

int ListImage(ENameKind kind)
{
    // Indexed by ENameKind, so the order must match the enum.
    static const int kImages[] = {946, 940, 930, 949, 943};
    return kImages[int(kind)];
}

} // namespace

CNodeNameList::~CNodeNameList()
{
    // Nodes also go away when a list is moved under another, and the list must survive that, hence
    // the flag.
    if (m_deleteList)
        DeleteNameList(m_list);
}

void CNodeNameList::SetListsChangedHandler(void (*handler)())
{
    gListsChanged = handler;
}

bool CNodeNameList::AddChildren()
{
    int cursor = -1;
    int n = 0;
    const char* text = nullptr;
    while (m_list->GetNextEntry(cursor, n, text))
        if (n < m_list->GetSize())
            InsertNode(new CNodeNameItem(GetTree(), *m_list, n), GetItem(), nullptr);
    // A read-only list shows its names only; the search for lists based on it is left out.
    if (m_list->IsReadOnly())
        return true;
    const TNameLists& lists = CollectionOf(m_kind);
    for (int i = 0; i < lists.GetCount(); ++i)
        if (lists.GetAt(i)->GetBasedOn() == m_list)
            InsertNode(new CNodeNameList(GetTree(), m_kind, *lists.GetAt(i)), GetItem(), nullptr);
    return true;
}

std::string CNodeNameList::GetLabel() const
{
    return m_list->GetListName();
}

int CNodeNameList::GetImage() const
{
    return ListImage(m_kind);
}

void CNodeNameList::OnSelected()
{
    ShowCaption(1, m_list->GetListName());
}

bool CNodeNameList::CanRename() const
{
    return !m_list->IsReadOnly();
}

void CNodeNameList::Rename(const std::string& text)
{
    if (m_list->IsReadOnly())
        return;
    if (text == m_list->GetListName() && !IsNew())
        return;
    const std::string title = NormaliseInstrName(text);
    CNameList* present = nullptr;
    // CancelRename deletes this node if it is new, so nothing of the object may be touched after
    // that call.
    if (FindByTitle(CollectionOf(m_kind), title.c_str(), present)) {
        GetInstrMgrHost().ShowMessage(InstrString(kTitleTaken).c_str());
        CancelRename();
        return;
    }
    TNameLists& lists = CollectionOf(m_kind);
    // The list is taken out before its title changes and put back afterwards, because the
    // collection is sorted by title.
    RemoveList(lists, m_list);
    m_list->SetTitle(title.c_str());
    AddSorted(lists, m_list);
    MarkNew(false);
    Repaint();
    // the siblings in title order again
    HTREEITEM parent = GetTree().GetParentItem(GetItem());
    HTREEITEM after = nullptr;
    for (HTREEITEM sibling = GetTree().GetChildItem(parent); sibling;
         sibling = GetTree().GetNextSiblingItem(sibling)) {
        auto* node = dynamic_cast<CNodeNameList*>(NodeOf(GetTree(), sibling));
        if (!node) {
            after = sibling; // names come before the lists
            continue;
        }
        // Leaves after at the last sibling whose title sorts lower, ignoring case. Renaming Tenor
        // to Azure beside Alto and Bass stops at Alto. This node is skipped, as an item can't be
        // placed after itself.
        if (node != this && CompareNoCase(node->GetLabel(), title) < 0)
            after = sibling;
    }
    GetTree().MoveItem(GetItem(), after ? after : CTreeCtrl::First());
    GetTree().SelectItem(GetItem());
    OnSelected();
}

void CNodeNameList::CancelRename()
{
    if (IsNew()) {
        // The flag must be set before RemoveNode, whose destructor call reads it. A list that is
        // not new keeps its title and its node.
        m_deleteList = true;
        RemoveNode();
    }
}

std::string CNodeNameList::GetNewLabel() const
{
    return KindWord(m_kind) + " " + InstrString(kNameListWord);
}

void CNodeNameList::CreateNew()
{
    auto* list = new CRealNameList(ListSizeOf(m_kind), InstrString(kNewListTitle).c_str(), nullptr);
    // On failure the collection has not taken the list, so it is deleted here.
    if (!AddSorted(CollectionOf(m_kind), list)) {
        delete list;
        Beep();
        return;
    }
    // The list is already in its collection at this point; cancelling the label edit removes it
    // again through CancelRename.
    HTREEITEM item = InsertNode(new CNodeNameList(GetTree(), m_kind, *list),
                                GetTree().GetParentItem(GetItem()), GetItem());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

bool CNodeNameList::CanAdd() const
{
    return !m_list->IsReadOnly();
}

std::string CNodeNameList::GetAddLabel() const
{
    return KindWord(m_kind) + " " + InstrString(kListNameWord);
}

void CNodeNameList::Add()
{
    // CanAdd does not look at number 0, so the taken case is caught here and the list is opened to
    // show it.
    if (m_list->IsReadOnly() || m_list->HasEntry(0)) {
        Beep();
        Expand();
        return;
    }
    Expand();
    HTREEITEM item =
        InsertNode(new CNodeNameItem(GetTree(), *m_list, 0), GetItem(), CTreeCtrl::First());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

bool CNodeNameList::CanDelete() const
{
    return !m_list->IsReadOnly() && m_list != DefaultListOf(m_kind);
}

void CNodeNameList::Delete()
{
    if (!CanDelete())
        return;
    Beep();
    if (ShowMessage(kSeverityCaution, InstrString(kDeleteList).c_str(), MB_OKCANCEL) != IDOK)
        return;
    // Asked while the list still exists; the answer is needed again after the deletion.
    const bool used = AnyInstrumentUses(m_list);
    if (used) {
        Beep();
        if (ShowMessage(kSeverityStop, InstrString(kListInUse).c_str(), MB_OKCANCEL) != IDOK)
            return;
    }
    m_deleteList = true;
    // Deletes this node and with it the list. Only the local flag and the global handler are used
    // from here on.
    RemoveNode();
    if (used && gListsChanged)
        gListsChanged();
}

bool CNodeNameList::CanDrop(const CTreeViewNode& dragged) const
{
    const auto* other = dynamic_cast<const CNodeNameList*>(&dragged);
    // The target must have no base itself, so a new link can't close a loop. Lists are compared as
    // well as nodes, since another node may show the same list.
    return other && other != this && other->m_kind == m_kind && !m_list->IsReadOnly() &&
           !m_list->GetBasedOn() && !other->m_list->IsReadOnly() && other->m_list != m_list;
}

void CNodeNameList::Drop(CTreeViewNode& dragged, HTREEITEM& select)
{
    if (!CanDrop(dragged))
        return;
    CNameList& list = static_cast<CNodeNameList&>(dragged).GetList();
    // The link already exists, so there is nothing to ask or move.
    if (list.GetBasedOn() == m_list)
        return;
    char text[600];
    // The resource text serves as the format and must take two strings, the dragged title first.
    // The result is cut at 599 characters.
    std::snprintf(text, sizeof text, InstrString(kBasedOnList).c_str(), list.GetListName().c_str(),
                  m_list->GetListName().c_str());
    if (ShowMessage(kSeverityCaution, text, MB_OKCANCEL) != IDOK)
        return;
    list.SetBasedOn(m_list);
    // The dragged node is deleted here, but the list reference stays valid because its delete flag
    // is not set. A new node under this one then shows the list.
    dragged.RemoveNode();
    select = InsertNode(new CNodeNameList(GetTree(), m_kind, list), GetItem(), nullptr);
}
