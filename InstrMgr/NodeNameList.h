#pragma once
// A name list: its own names in number order, then (for editable lists) the lists based on it.
#include "InstrMgr/NameKind.h"
#include "InstrMgr/TreeViewNode.h"

class CNameList;

class CNodeNameList : public CTreeViewNode
{
public:
    CNodeNameList(CTreeCtrl& tree, ENameKind kind, CNameList& list)
        : CTreeViewNode(tree), m_kind(kind), m_list(&list)
    {
    }
    ~CNodeNameList() override;

    ENameKind GetKind() const { return m_kind; }
    CNameList& GetList() const { return *m_list; }
    bool AddChildren() override;
    std::string GetLabel() const override;
    int GetImage() const override;
    void OnSelected() override;
    bool CanRename() const override;
    void Rename(const std::string& text) override;
    void CancelRename() override;
    bool CanCreateNew() const override { return true; }
    std::string GetNewLabel() const override;
    // A new list of the same collection after this one.
    void CreateNew() override;
    bool CanAdd() const override;
    std::string GetAddLabel() const override;
    // A name for number 0 while the list has none.
    void Add() override;
    bool CanDelete() const override;
    void Delete() override;
    bool CanDrag() const override { return true; }
    bool CanDrop(const CTreeViewNode& dragged) const override;
    void Drop(CTreeViewNode& dragged, HTREEITEM& select) override;

    // Called when lists were deleted: the instrument tree shows their replacements.
    static void SetListsChangedHandler(void (*handler)());

private:
    ENameKind m_kind;
    CNameList* m_list;
    bool m_deleteList = false; // a refused new list goes with its node
};
