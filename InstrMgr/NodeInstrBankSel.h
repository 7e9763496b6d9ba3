#pragma once
// An instrument's bank select method: "Bank Select Method = name"; a method dropped on it
// becomes the instrument's.
#include "InstrMgr/TreeViewNode.h"

class CInstrument;

class CNodeInstrBankSel : public CTreeViewNode
{
public:
    CNodeInstrBankSel(CTreeCtrl& tree, CInstrument& instrument)
        : CTreeViewNode(tree), m_instrument(instrument)
    {
    }

    std::string GetLabel() const override;
    int GetImage() const override { return 938; }
    void OnSelected() override { ShowCaption(0, std::string()); }
    bool CanDrop(const CTreeViewNode& dragged) const override;
    void Drop(CTreeViewNode& dragged, HTREEITEM& select) override;

private:
    CInstrument& m_instrument;
};
