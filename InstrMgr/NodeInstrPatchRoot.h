#pragma once
// "Note Names for Patches" of bank b: the "*" patch first, then the patches of the bank's Key
// entries in ascending order.
#include "InstrMgr/TreeViewNode.h"

class CInstrument;
class CNameList;

class CNodeInstrPatchRoot : public CTreeViewNode
{
public:
    CNodeInstrPatchRoot(CTreeCtrl& tree, CInstrument& instrument, int bank)
        : CTreeViewNode(tree), m_instrument(instrument), m_bank(bank)
    {
    }

    bool AddChildren() override;
    std::string GetLabel() const override;
    int GetImage() const override;
    void OnSelected() override;
    // Only while the instrument has no Key entry: a new patch 0 first.
    bool CanAdd() const override { return true; }
    std::string GetAddLabel() const override;
    void Add() override;
    bool CanDrop(const CTreeViewNode& dragged) const override;
    void Drop(CTreeViewNode& dragged, HTREEITEM& select) override;

    // Key[b,patch] = list, the patch asked first when ask is set.
    void SetPatchNoteList(int patch, CNameList* list, bool ask);
    HTREEITEM FindPatch(int patch) const;

private:
    CInstrument& m_instrument;
    int m_bank;
};
