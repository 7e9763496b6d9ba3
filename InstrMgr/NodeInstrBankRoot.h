#pragma once
// "Patch Names for Banks": the instrument's Patch entries, the "*" bank first, then the banks in
// ascending order.
#include "InstrMgr/TreeViewNode.h"

class CInstrument;
class CNameList;

class CNodeInstrBankRoot : public CTreeViewNode
{
public:
    CNodeInstrBankRoot(CTreeCtrl& tree, CInstrument& instrument)
        : CTreeViewNode(tree), m_instrument(instrument)
    {
    }

    bool AddChildren() override;
    std::string GetLabel() const override;
    int GetImage() const override;
    void OnSelected() override;
    // Only while the instrument has no Patch entry: a new bank 0 first.
    bool CanAdd() const override { return true; }
    std::string GetAddLabel() const override;
    void Add() override;
    bool CanDrop(const CTreeViewNode& dragged) const override;
    void Drop(CTreeViewNode& dragged, HTREEITEM& select) override;

    // Patch[bank] = list, the bank asked first when ask is set (Cancel ends everything); the
    // node of the bank is repainted or inserted in bank order, and selected.
    void SetBankList(int bank, CNameList* list, bool ask);
    HTREEITEM FindBank(int bank) const;

private:
    CInstrument& m_instrument;
};
