#pragma once
// The root of the instrument tree: every instrument but "<default>", sorted by name.
#include "InstrMgr/TreeViewNode.h"

class CNodeRootInstruments : public CTreeViewNode
{
public:
    using CTreeViewNode::CTreeViewNode;

    bool AddChildren() override;
    std::string GetLabel() const override;
    int GetImage() const override;
    void OnSelected() override { ShowCaption(0, std::string()); }
    bool CanAdd() const override { return true; }
    std::string GetAddLabel() const override;
    // A new instrument first under the root, its name being typed.
    void Add() override;
    // Puts the instrument nodes in name order again.
    void SortChildren();
};
