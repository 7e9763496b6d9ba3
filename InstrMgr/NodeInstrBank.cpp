/*
 * Shows one bank of an instrument and changes which patch list it uses. A typed "number = title"
 * and a dropped patch list both end in the bank root's SetBankList, while clearing a bank or
 * resetting bank -1 goes straight to the instrument. The node holds only the bank number and looks
 * the list up each time, so its label follows the instrument. Rename can remove the node it runs
 * on, which decides the order of its steps.
 */
#include "InstrMgr/NodeInstrBank.h"

#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameKind.h"
#include "InstrMgr/NameList.h"
#include "InstrMgr/NodeInstrBankRoot.h"
#include "InstrMgr/NodeInstrPatchRoot.h"
#include "InstrMgr/NodeNameList.h"
#include "InstrMgr/NumberEqualsText.h"
#include "foundation/Messages.h"

namespace {

constexpr int kNewBankLabel = 28029;
constexpr int kDrumsLabel = 28053;
constexpr int kHighestBank = 16383;

} // namespace

bool CNodeInstrBank::AddChildren()
{
    InsertNode(new CNodeInstrPatchRoot(GetTree(), m_instrument, m_bank), GetItem(), nullptr);
    return true;
}

std::string CNodeInstrBank::GetLabel() const
{
    return BankOrPatchText(m_bank) + " = " +
           m_instrument.GetPatchList(static_cast<int16_t>(m_bank))->GetListName();
}

void CNodeInstrBank::OnSelected()
{
    ShowCaption(0, m_instrument.GetName());
}

CNodeInstrBankRoot* CNodeInstrBank::GetRoot() const
{
    // Null when the parent is not a bank root, so callers test the result.
    return dynamic_cast<CNodeInstrBankRoot*>(NodeOf(GetTree(), GetTree().GetParentItem(GetItem())));
}

void CNodeInstrBank::Rename(const std::string& text)
{
    int bank = 0;
    std::string title;
    CNameList* list = nullptr;
    // The number must lie between -1 and 16383 and the title must belong to an existing patch
    // list; a typed title never creates a list.
    if (!ParseNumberEqualsText(text, -1, kHighestBank, bank, title) ||
        !FindByTitle(GetPatchNameLists(), title.c_str(), list)) {
        Beep();
        CancelRename();
        return;
    }
    // The root, the new state and the old number are copied first, because no member may be
    // touched once RemoveNode has deleted this node.
    CNodeInstrBankRoot* root = GetRoot();
    const bool wasNew = IsNew();
    const int oldBank = m_bank;
    MarkNew(false);
    // Typing 5 over bank 3 clears Patch[3], removes this node and has the root set bank 5. Typing
    // 5 over bank -1 skips this branch, so the entry for -1 stays and bank 5 is set beside it. A
    // new node has no entry to clear, but is still replaced by the one the root shows.
    if (wasNew || (bank != oldBank && oldBank != -1)) {
        // the mapping moves to the new bank: this node goes, the bank's node shows it
        if (!wasNew)
            m_instrument.SetPatchList(static_cast<int16_t>(oldBank), nullptr);
        RemoveNode(); // deletes this node
        if (root)
            root->SetBankList(bank, list, false);
        return;
    }
    if (root)
        root->SetBankList(bank, list, false);
}

bool CNodeInstrBank::CanCreateNew() const
{
    CNameList* list = nullptr;
    // Bank 16383 has no successor; after bank -1 the next is bank 0.
    return m_bank < kHighestBank &&
           !m_instrument.GetPatchDict().Lookup(CInstrument::PatchKey(int16_t(m_bank + 1)), list);
}

std::string CNodeInstrBank::GetNewLabel() const
{
    return InstrString(kNewBankLabel);
}

void CNodeInstrBank::CreateNew()
{
    if (!CanCreateNew()) {
        Beep();
        return;
    }
    // Only a node is made here. The instrument gets its entry when Rename accepts a text.
    HTREEITEM item = InsertNode(new CNodeInstrBank(GetTree(), m_instrument, m_bank + 1),
                                GetTree().GetParentItem(GetItem()), GetItem());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

void CNodeInstrBank::Delete()
{
    // Bank -1 is not removed: it gets the default patch names back and its node stays.
    if (m_bank == -1) {
        m_instrument.SetPatchList(-1, GetDefaultPatchNames());
        Repaint();
        return;
    }
    m_instrument.SetPatchList(static_cast<int16_t>(m_bank), nullptr);
    RemoveNode();
}

CTreeViewNode::TMenuItem CNodeInstrBank::GetMenuItem(int) const
{
    return {InstrString(kDrumsLabel), m_instrument.IsDrum(static_cast<int16_t>(m_bank), -1)};
}

void CNodeInstrBank::OnMenuCommand(int)
{
    const int16_t bank = static_cast<int16_t>(m_bank);
    // Flips the flag that GetMenuItem reads with the same arguments, so the item shows the new
    // state next time.
    m_instrument.SetDrum(bank, -1, !m_instrument.IsDrum(bank, -1));
}

bool CNodeInstrBank::CanDrop(const CTreeViewNode& dragged) const
{
    const auto* list = dynamic_cast<const CNodeNameList*>(&dragged);
    return list && list->GetKind() == ENameKind::kPatch;
}

void CNodeInstrBank::Drop(CTreeViewNode& dragged, HTREEITEM& select)
{
    CNodeInstrBankRoot* root = GetRoot();
    // CanDrop has to pass first, as the static_cast below relies on the dragged node being a patch
    // name list.
    if (!CanDrop(dragged) || !root)
        return;
    // Fetched before SetBankList, so that nothing of this node is read after the call.
    CTreeCtrl& tree = GetTree();
    root->SetBankList(m_bank, &static_cast<CNodeNameList&>(dragged).GetList(), true);
    select = tree.GetSelectedItem();
}
