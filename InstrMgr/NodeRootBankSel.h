/*
 * Declares a folder node without data of its own; it inherits the base constructors and shows an
 * empty caption when selected.
 */
#pragma once
// "Bank Select Methods": the four methods.
#include "InstrMgr/TreeViewNode.h"

class CNodeRootBankSel : public CTreeViewNode
{
public:
    using CTreeViewNode::CTreeViewNode;

    bool AddChildren() override;
    std::string GetLabel() const override;
    int GetImage() const override;
    void OnSelected() override { ShowCaption(1, std::string()); }
};
