/*
 * Lists the patches of one bank that have their own note list and assigns lists to them.
 * SetPatchNoteList is the shared route for drops here and for renames and drops on the child
 * nodes: it writes the entry, then repaints and selects the existing node or inserts one in patch
 * order. The tree is adjusted only after the instrument holds the new value, because node labels
 * read the list from there.
 */
#include "InstrMgr/NodeInstrPatchRoot.h"

#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameKind.h"
#include "InstrMgr/NodeInstrPatch.h"
#include "InstrMgr/NodeNameList.h"
#include "InstrMgr/PatchNumberDlg.h"
#include "foundation/Messages.h"

namespace {

constexpr int kPatchesLabel = 28030;
constexpr int kNewPatchLabel = 28031;

} // namespace

bool CNodeInstrPatchRoot::AddChildren()
{
    // The -1 patch is shown whether or not it has an entry, so the loop skips its key.
    InsertNode(new CNodeInstrPatch(GetTree(), m_instrument, m_bank, -1), GetItem(), nullptr);
    const CInstrument::TListDict& notes = m_instrument.GetNoteDict();
    for (int i = 0; i < notes.GetCount(); ++i) {
        const int32_t key = notes.GetKeyAt(i);
        const int patch = CInstrument::PatchOfKey(key);
        // The dictionary holds the entries of all banks. For bank 2, key (2,5) gives a node, while
        // (3,5) and (2,-1) do not.
        if (CInstrument::BankOfKey(key) == m_bank && patch != -1)
            InsertNode(new CNodeInstrPatch(GetTree(), m_instrument, m_bank, patch), GetItem(),
                       nullptr);
    }
    return true;
}

std::string CNodeInstrPatchRoot::GetLabel() const
{
    return InstrString(kPatchesLabel);
}

int CNodeInstrPatchRoot::GetImage() const
{
    return GetTree().IsExpanded(GetItem()) ? 934 : 933;
}

void CNodeInstrPatchRoot::OnSelected()
{
    ShowCaption(0, m_instrument.GetName());
}

std::string CNodeInstrPatchRoot::GetAddLabel() const
{
    return InstrString(kNewPatchLabel);
}

void CNodeInstrPatchRoot::Add()
{
    // The count covers the whole instrument, so an entry in another bank refuses the command too.
    if (m_instrument.GetNoteDict().GetCount() > 0) {
        Beep();
        Expand();
        return;
    }
    Expand();
    // The node is only provisional: no entry is written for patch 0 here.
    HTREEITEM item = InsertNode(new CNodeInstrPatch(GetTree(), m_instrument, m_bank, 0), GetItem(),
                                CTreeCtrl::First());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

bool CNodeInstrPatchRoot::CanDrop(const CTreeViewNode& dragged) const
{
    const auto* list = dynamic_cast<const CNodeNameList*>(&dragged);
    return list && list->GetKind() == ENameKind::kNote;
}

void CNodeInstrPatchRoot::Drop(CTreeViewNode& dragged, HTREEITEM& select)
{
    if (!CanDrop(dragged))
        return;
    // With ask set, -1 merely fills the dialog; the patch used is the one the user confirms.
    SetPatchNoteList(-1, &static_cast<CNodeNameList&>(dragged).GetList(), true);
    select = GetTree().GetSelectedItem();
}

HTREEITEM CNodeInstrPatchRoot::FindPatch(int patch) const
{
    for (HTREEITEM child = GetTree().GetChildItem(GetItem()); child;
         child = GetTree().GetNextSiblingItem(child)) {
        auto* node = dynamic_cast<CNodeInstrPatch*>(NodeOf(GetTree(), child));
        // Skipping new nodes keeps a provisional number from being taken for a real entry.
        if (node && !node->IsNew() && node->GetPatch() == patch)
            return child;
    }
    return nullptr;
}

void CNodeInstrPatchRoot::SetPatchNoteList(int patch, CNameList* list, bool ask)
{
    // Callers that already know the number, such as a rename, pass false and see no dialog. Cancel
    // leaves both instrument and tree as they were.
    if (ask) {
        CPatchNumberDlg dlg;
        dlg.m_number = patch;
        if (dlg.DoModal() != IDOK)
            return;
        patch = dlg.m_number;
    }
    m_instrument.SetNoteList(static_cast<int16_t>(m_bank), static_cast<int16_t>(patch), list);
    // The search below walks the child items, so the folder is expanded first.
    Expand();
    if (HTREEITEM item = FindPatch(patch)) {
        GetTree().RefreshItem(item);
        GetTree().SelectItem(item);
        return;
    }
    // Tracks the last child with a lower patch. With -1, 4 and 9 present, patch 6 goes after 4;
    // the -1 node stays ahead of every numbered patch.
    HTREEITEM after = CTreeCtrl::First();
    for (HTREEITEM child = GetTree().GetChildItem(GetItem()); child;
         child = GetTree().GetNextSiblingItem(child)) {
        auto* node = dynamic_cast<CNodeInstrPatch*>(NodeOf(GetTree(), child));
        if (node && node->GetPatch() < patch)
            after = child;
    }
    if (HTREEITEM item = InsertNode(new CNodeInstrPatch(GetTree(), m_instrument, m_bank, patch),
                                    GetItem(), after))
        GetTree().SelectItem(item);
}
