/*
 * Edits the note list assigned to one patch of one bank, through label editing, a dropped list,
 * deletion or the drum menu item. Renaming and dropping go through the parent folder's
 * SetPatchNoteList, which writes the entry and places or repaints the node, so ordering is handled
 * in one place. Rename can delete this node, so what is needed afterwards is held in locals.
 */
#include "InstrMgr/NodeInstrPatch.h"

#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameKind.h"
#include "InstrMgr/NameList.h"
#include "InstrMgr/NodeInstrPatchRoot.h"
#include "InstrMgr/NodeNameList.h"
#include "InstrMgr/NumberEqualsText.h"
#include "foundation/Messages.h"

namespace {

constexpr int kNewPatchLabel = 28031;
constexpr int kDrumsLabel = 28053;
constexpr int kHighestPatch = 127;

} // namespace

std::string CNodeInstrPatch::GetLabel() const
{
    return BankOrPatchText(m_patch) + " = " +
           m_instrument.GetNoteList(int16_t(m_bank), int16_t(m_patch))->GetListName();
}

void CNodeInstrPatch::OnSelected()
{
    ShowCaption(0, m_instrument.GetName());
}

CNodeInstrPatchRoot* CNodeInstrPatch::GetRoot() const
{
    return dynamic_cast<CNodeInstrPatchRoot*>(
        NodeOf(GetTree(), GetTree().GetParentItem(GetItem())));
}

void CNodeInstrPatch::Rename(const std::string& text)
{
    int patch = 0;
    std::string title;
    CNameList* list = nullptr;
    // The number must lie in -1 to 127 and the title must belong to an existing note name list;
    // otherwise nothing is changed.
    if (!ParseNumberEqualsText(text, -1, kHighestPatch, patch, title) ||
        !FindByTitle(GetNoteNameLists(), title.c_str(), list)) {
        Beep();
        CancelRename();
        return;
    }
    // Looked up now because the parent can't be reached through this node once it is removed.
    CNodeInstrPatchRoot* root = GetRoot();
    const bool wasNew = IsNew();
    const int oldPatch = m_patch;
    MarkNew(false);
    // A new node or a changed number needs a fresh node in the right place. Turning patch 5 into 7
    // passes null for key 5, removes this node and lets the root insert 7. Giving patch -1 another
    // number leaves its node and entry alone and only sets the other patch.
    if (wasNew || (patch != oldPatch && oldPatch != -1)) {
        if (!wasNew)
            m_instrument.SetNoteList(int16_t(m_bank), int16_t(oldPatch), nullptr);
        RemoveNode(); // deletes this node
        if (root)
            root->SetPatchNoteList(patch, list, false);
        return;
    }
    if (root)
        root->SetPatchNoteList(patch, list, false);
}

bool CNodeInstrPatch::CanCreateNew() const
{
    CNameList* list = nullptr;
    // The next number must be in range and free in this bank: patch 126 may offer 127, but 127
    // offers nothing. The list found by the lookup is not used.
    return m_patch < kHighestPatch &&
           !m_instrument.GetNoteDict().Lookup(
               CInstrument::NoteKey(int16_t(m_bank), int16_t(m_patch + 1)), list);
}

std::string CNodeInstrPatch::GetNewLabel() const
{
    return InstrString(kNewPatchLabel);
}

void CNodeInstrPatch::CreateNew()
{
    if (!CanCreateNew()) {
        Beep();
        return;
    }
    HTREEITEM item = InsertNode(new CNodeInstrPatch(GetTree(), m_instrument, m_bank, m_patch + 1),
                                GetTree().GetParentItem(GetItem()), GetItem());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

void CNodeInstrPatch::Delete()
{
    // The -1 patch keeps its node for good, so deleting it resets its list to the default note
    // names.
    if (m_patch == -1) {
        m_instrument.SetNoteList(int16_t(m_bank), -1, GetDefaultNoteNames());
        Repaint();
        return;
    }
    m_instrument.SetNoteList(int16_t(m_bank), int16_t(m_patch), nullptr);
    RemoveNode();
}

CTreeViewNode::TMenuItem CNodeInstrPatch::GetMenuItem(int) const
{
    return {InstrString(kDrumsLabel), m_instrument.IsDrum(int16_t(m_bank), int16_t(m_patch))};
}

void CNodeInstrPatch::OnMenuCommand(int)
{
    // The index is ignored because there is just one menu item; each command flips the drum flag.
    m_instrument.SetDrum(int16_t(m_bank), int16_t(m_patch),
                         !m_instrument.IsDrum(int16_t(m_bank), int16_t(m_patch)));
}

bool CNodeInstrPatch::CanDrop(const CTreeViewNode& dragged) const
{
    const auto* list = dynamic_cast<const CNodeNameList*>(&dragged);
    return list && list->GetKind() == ENameKind::kNote;
}

void CNodeInstrPatch::Drop(CTreeViewNode& dragged, HTREEITEM& select)
{
    CNodeInstrPatchRoot* root = GetRoot();
    if (!CanDrop(dragged) || !root)
        return;
    CTreeCtrl& tree = GetTree();
    // The dialog opens with this node's patch, but the user may choose another, so the selection
    // is read back from the tree.
    root->SetPatchNoteList(m_patch, &static_cast<CNodeNameList&>(dragged).GetList(), true);
    select = tree.GetSelectedItem();
}
