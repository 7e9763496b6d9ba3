#pragma once
// The root of one kind of name list: the lists of its collection that have no parent, in
// collection order (the others hang under their parents).
#include "InstrMgr/NameKind.h"
#include "InstrMgr/TreeViewNode.h"

class CNodeRootNames : public CTreeViewNode
{
public:
    CNodeRootNames(CTreeCtrl& tree, ENameKind kind) : CTreeViewNode(tree), m_kind(kind) {}

    ENameKind GetKind() const { return m_kind; }
    bool AddChildren() override;
    std::string GetLabel() const override { return KindRootLabel(m_kind); }
    int GetImage() const override;
    void OnSelected() override { ShowCaption(1, GetLabel()); }
    bool CanAdd() const override { return true; }
    std::string GetAddLabel() const override { return KindAddLabel(m_kind); }
    // A new list first under the root, its title being typed.
    void Add() override;
    // A list of this collection that has a parent: based on no other list, asked first.
    bool CanDrop(const CTreeViewNode& dragged) const override;
    void Drop(CTreeViewNode& dragged, HTREEITEM& select) override;

private:
    ENameKind m_kind;
};
