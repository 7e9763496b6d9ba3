#pragma once
// Bank b of an instrument ("*" for -1): "b = title of its patch list", with the note names of
// its patches below.
#include "InstrMgr/TreeViewNode.h"

class CInstrument;
class CNodeInstrBankRoot;

class CNodeInstrBank : public CTreeViewNode
{
public:
    CNodeInstrBank(CTreeCtrl& tree, CInstrument& instrument, int bank)
        : CTreeViewNode(tree), m_instrument(instrument), m_bank(bank)
    {
    }

    int GetBank() const { return m_bank; }
    bool AddChildren() override;
    std::string GetLabel() const override;
    int GetImage() const override { return 948; }
    void OnSelected() override;
    bool CanRename() const override { return true; }
    void Rename(const std::string& text) override;
    // A new bank b+1 after this one, while Patch[b+1] does not exist.
    bool CanCreateNew() const override;
    std::string GetNewLabel() const override;
    void CreateNew() override;
    bool CanDelete() const override { return true; }
    void Delete() override;
    int GetMenuItemCount() const override { return 1; }
    TMenuItem GetMenuItem(int index) const override;
    void OnMenuCommand(int index) override;
    bool CanDrop(const CTreeViewNode& dragged) const override;
    void Drop(CTreeViewNode& dragged, HTREEITEM& select) override;

private:
    CNodeInstrBankRoot* GetRoot() const;

    CInstrument& m_instrument;
    int m_bank;
};
