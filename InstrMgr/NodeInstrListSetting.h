#pragma once
// An instrument's controller, RPN or NRPN list: "Controller Names = title"; a list of that kind
// dropped on it becomes the instrument's.
#include "InstrMgr/NameKind.h"
#include "InstrMgr/TreeViewNode.h"

class CInstrument;

class CNodeInstrListSetting : public CTreeViewNode
{
public:
    CNodeInstrListSetting(CTreeCtrl& tree, CInstrument& instrument, ENameKind kind)
        : CTreeViewNode(tree), m_instrument(instrument), m_kind(kind)
    {
    }

    std::string GetLabel() const override;
    int GetImage() const override;
    void OnSelected() override;
    bool CanDrop(const CTreeViewNode& dragged) const override;
    void Drop(CTreeViewNode& dragged, HTREEITEM& select) override;

private:
    CInstrument& m_instrument;
    ENameKind m_kind;
};
