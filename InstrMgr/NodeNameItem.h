#pragma once
// Number n of a name list: "n = name".
#include "InstrMgr/TreeViewNode.h"

class CNameList;

class CNodeNameItem : public CTreeViewNode
{
public:
    CNodeNameItem(CTreeCtrl& tree, CNameList& list, int n)
        : CTreeViewNode(tree), m_list(list), m_number(n)
    {
    }

    int GetNumber() const { return m_number; }
    std::string GetLabel() const override;
    int GetImage() const override;
    void OnSelected() override;
    bool CanRename() const override;
    // Selects the text after "= ".
    void BeginRename() override;
    void Rename(const std::string& text) override;
    // Number n+1 after this one, while it has no text of its own.
    bool CanCreateNew() const override;
    std::string GetNewLabel() const override;
    void CreateNew() override;
    bool CanDelete() const override;
    void Delete() override;
    // Dragged anywhere, no node takes it.
    bool CanDrag() const override { return true; }

private:
    CNameList& m_list;
    int m_number;
};
