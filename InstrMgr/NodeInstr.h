#pragma once
// An instrument: its bank root, its controller, RPN and NRPN lists and its bank select method.
#include "InstrMgr/TreeViewNode.h"

class CInstrument;

class CNodeInstr : public CTreeViewNode
{
public:
    CNodeInstr(CTreeCtrl& tree, CInstrument& instrument)
        : CTreeViewNode(tree), m_instrument(&instrument)
    {
    }
    ~CNodeInstr() override;

    CInstrument& GetInstrument() const { return *m_instrument; }
    bool AddChildren() override;
    std::string GetLabel() const override;
    int GetImage() const override { return 939; }
    bool CanRename() const override { return true; }
    void Rename(const std::string& text) override;
    void CancelRename() override;
    void OnSelected() override;
    bool CanCreateNew() const override { return true; }
    std::string GetNewLabel() const override;
    // A new instrument after this one.
    void CreateNew() override;
    bool CanDelete() const override { return true; }
    void Delete() override;
    // One item, "Export...": the dialog that shows the menu writes the definition out.
    int GetMenuItemCount() const override { return 1; }
    TMenuItem GetMenuItem(int index) const override;

private:
    CInstrument* m_instrument;
    bool m_deleteInstrument = false; // a refused new instrument goes with its node
};
