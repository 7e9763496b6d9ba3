/*
 * Declares the leaf node for one bank and patch pair. The pair is the key for every read and write
 * in the instrument; the node holds no list of its own.
 */
#pragma once
// Patch p of bank b ("*" for -1): "p = title of its note list".
#include "InstrMgr/TreeViewNode.h"

class CInstrument;
class CNodeInstrPatchRoot;

class CNodeInstrPatch : public CTreeViewNode
{
public:
    CNodeInstrPatch(CTreeCtrl& tree, CInstrument& instrument, int bank, int patch)
        : CTreeViewNode(tree), m_instrument(instrument), m_bank(bank), m_patch(patch)
    {
    }

    int GetPatch() const { return m_patch; }
    std::string GetLabel() const override;
    int GetImage() const override { return 942; }
    void OnSelected() override;
    bool CanRename() const override { return true; }
    void Rename(const std::string& text) override;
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
    // Depends on the tree position: the parent item must be a patch folder, otherwise the result
    // is null and callers have to test it.
    CNodeInstrPatchRoot* GetRoot() const;

    CInstrument& m_instrument;
    int m_bank;
    // Not updated by Rename; a different number is shown by another node.
    int m_patch;
};
