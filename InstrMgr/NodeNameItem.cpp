/*
 * Shows and edits a single numbered name directly in its list. The node keeps only the list and
 * the number, so each label is read afresh from the list. Editing may change the number as well as
 * the name; then the old entry is emptied and a new node replaces this one at its sorted place.
 * Read-only lists refuse renaming, creating and deleting.
 */
#include "InstrMgr/NodeNameItem.h"

#include "InstrMgr/NameKind.h"
#include "InstrMgr/NameList.h"
#include "InstrMgr/NodeNameList.h"
#include "InstrMgr/NumberEqualsText.h"
#include "foundation/Messages.h"

#include <cstdio>

namespace {

constexpr int kNameWord = 28043;

} // namespace

std::string CNodeNameItem::GetLabel() const
{
    // snprintf cuts the label at 299 characters, so a very long name is shown shortened.
    char label[300];
    std::snprintf(label, sizeof label, "%u = %s", unsigned(m_number),
                  m_list.GetName(m_number).c_str());
    return label;
}

int CNodeNameItem::GetImage() const
{
    ENameKind kind = ENameKind::kPatch;
    KindOfList(&m_list, kind);
    // Indexed by the enum value, so the order must follow ENameKind.
    static const int kImages[] = {947, 941, 931, 950, 944};
    return kImages[int(kind)];
}

void CNodeNameItem::OnSelected()
{
    ShowCaption(1, m_list.GetListName());
}

bool CNodeNameItem::CanRename() const
{
    return !m_list.IsReadOnly();
}

void CNodeNameItem::BeginRename()
{
    const std::string label = GetLabel();
    const std::size_t equals = label.find("= ");
    // For "12 = Piano" the match is at 3 and the selection starts at 5, on the P. Without a match
    // it starts at 0.
    GetTree().SetEditText(label, equals == std::string::npos ? 0 : int(equals + 2));
}

void CNodeNameItem::Rename(const std::string& text)
{
    int number = 0;
    std::string name;
    // Valid numbers run from 0 to the list size less one: a list of 128 accepts 0 to 127.
    if (!ParseNumberEqualsText(text, 0, m_list.GetSize() - 1, number, name)) {
        Beep();
        CancelRename();
        return;
    }
    MarkNew(false);
    if (number == m_number) {
        m_list.SetEntry(number, name.c_str());
        Repaint();
        return;
    }
    m_list.SetEntry(m_number, "");
    m_list.SetEntry(number, name.c_str());
    // Tree, parent and list are copied out because the members are gone after RemoveNode.
    CTreeCtrl& tree = GetTree();
    HTREEITEM parent = tree.GetParentItem(GetItem());
    CNameList& list = m_list;
    RemoveNode(); // deletes this node
    if (name.empty())
        return;
    // among the siblings in number order (an old node of that number gives way)
    HTREEITEM after = CTreeCtrl::First();
    for (HTREEITEM sibling = tree.GetChildItem(parent); sibling;) {
        // Fetched before the sibling may be removed. Moving 3 to 7 among 1, 5, 7 and 9 removes the
        // old 7 and leaves after at 5.
        HTREEITEM next = tree.GetNextSiblingItem(sibling);
        auto* node = dynamic_cast<CNodeNameItem*>(NodeOf(tree, sibling));
        if (node && node->GetNumber() == number)
            node->RemoveNode();
        else if (node && node->GetNumber() < number)
            after = sibling;
        sibling = next;
    }
    if (HTREEITEM item = InsertNode(new CNodeNameItem(tree, list, number), parent, after))
        tree.SelectItem(item);
}

bool CNodeNameItem::CanCreateNew() const
{
    // The following number must exist in the list and have no entry yet, so creating never covers
    // an existing name.
    return !m_list.IsReadOnly() && m_number + 1 < m_list.GetSize() &&
           !m_list.HasEntry(m_number + 1);
}

std::string CNodeNameItem::GetNewLabel() const
{
    return InstrString(kNameWord);
}

void CNodeNameItem::CreateNew()
{
    if (!CanCreateNew()) {
        Beep();
        return;
    }
    HTREEITEM item = InsertNode(new CNodeNameItem(GetTree(), m_list, m_number + 1),
                                GetTree().GetParentItem(GetItem()), GetItem());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

bool CNodeNameItem::CanDelete() const
{
    return !m_list.IsReadOnly();
}

void CNodeNameItem::Delete()
{
    m_list.SetEntry(m_number, "");
    RemoveNode();
}
