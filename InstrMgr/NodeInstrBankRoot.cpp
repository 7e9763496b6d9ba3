/*
 * Keeps one instrument's bank entries, each naming a patch list, in step with the child nodes that
 * show them. A dropped list goes through SetBankList, which asks for the bank, writes the entry,
 * then repaints that bank's node or inserts one in order. Add takes another path: it places a
 * provisional bank 0 node and opens its label for editing, without writing an entry itself.
 */
#include "InstrMgr/NodeInstrBankRoot.h"

#include "InstrMgr/BankNumberDlg.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameKind.h"
#include "InstrMgr/NodeInstrBank.h"
#include "InstrMgr/NodeNameList.h"
#include "foundation/Messages.h"

namespace {

constexpr int kBanksLabel = 28028;
constexpr int kNewBankLabel = 28029;

} // namespace

bool CNodeInstrBankRoot::AddChildren()
{
    // Bank -1 gets its node even when no entry exists, so the loop leaves that key out to avoid a
    // second one: keys for banks -1, 0 and 3 give three nodes.
    InsertNode(new CNodeInstrBank(GetTree(), m_instrument, -1), GetItem(), nullptr);
    const CInstrument::TListDict& patches = m_instrument.GetPatchDict();
    for (int i = 0; i < patches.GetCount(); ++i) {
        const int bank = CInstrument::BankOfKey(patches.GetKeyAt(i));
        if (bank != -1)
            InsertNode(new CNodeInstrBank(GetTree(), m_instrument, bank), GetItem(), nullptr);
    }
    return true;
}

std::string CNodeInstrBankRoot::GetLabel() const
{
    return InstrString(kBanksLabel);
}

int CNodeInstrBankRoot::GetImage() const
{
    return GetTree().IsExpanded(GetItem()) ? 934 : 933;
}

void CNodeInstrBankRoot::OnSelected()
{
    ShowCaption(0, m_instrument.GetName());
}

std::string CNodeInstrBankRoot::GetAddLabel() const
{
    return InstrString(kNewBankLabel);
}

void CNodeInstrBankRoot::Add()
{
    // One entry of any bank, -1 included, is enough to refuse.
    if (m_instrument.GetPatchDict().GetCount() > 0) {
        Beep();
        Expand();
        return;
    }
    Expand();
    HTREEITEM item =
        InsertNode(new CNodeInstrBank(GetTree(), m_instrument, 0), GetItem(), CTreeCtrl::First());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

bool CNodeInstrBankRoot::CanDrop(const CTreeViewNode& dragged) const
{
    const auto* list = dynamic_cast<const CNodeNameList*>(&dragged);
    return list && list->GetKind() == ENameKind::kPatch;
}

void CNodeInstrBankRoot::Drop(CTreeViewNode& dragged, HTREEITEM& select)
{
    // Checked first because the static_cast below is valid only for a CNodeNameList.
    if (!CanDrop(dragged))
        return;
    // -1 is just the number the dialog opens with. On Cancel nothing is written, and select
    // receives whatever was selected before.
    SetBankList(-1, &static_cast<CNodeNameList&>(dragged).GetList(), true);
    select = GetTree().GetSelectedItem();
}

HTREEITEM CNodeInstrBankRoot::FindBank(int bank) const
{
    for (HTREEITEM child = GetTree().GetChildItem(GetItem()); child;
         child = GetTree().GetNextSiblingItem(child)) {
        auto* node = dynamic_cast<CNodeInstrBank*>(NodeOf(GetTree(), child));
        // A node still marked new is passed over, as its bank number is provisional.
        if (node && !node->IsNew() && node->GetBank() == bank)
            return child;
    }
    return nullptr;
}

void CNodeInstrBankRoot::SetBankList(int bank, CNameList* list, bool ask)
{
    if (ask) {
        CBankNumberDlg dlg;
        dlg.m_number = bank;
        if (dlg.DoModal() != IDOK)
            return;
        bank = dlg.m_number;
    }
    m_instrument.SetPatchList(static_cast<int16_t>(bank), list);
    Expand();
    if (HTREEITEM item = FindBank(bank)) {
        GetTree().RefreshItem(item);
        GetTree().SelectItem(item);
        return;
    }
    // Ends up as the last child with a smaller bank: with -1, 0 and 5 present, bank 3 goes after
    // 0. If none is smaller, First() remains.
    HTREEITEM after = CTreeCtrl::First();
    for (HTREEITEM child = GetTree().GetChildItem(GetItem()); child;
         child = GetTree().GetNextSiblingItem(child)) {
        auto* node = dynamic_cast<CNodeInstrBank*>(NodeOf(GetTree(), child));
        if (node && node->GetBank() < bank)
            after = child;
    }
    if (HTREEITEM item =
            InsertNode(new CNodeInstrBank(GetTree(), m_instrument, bank), GetItem(), after))
        GetTree().SelectItem(item);
}
