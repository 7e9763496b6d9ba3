#pragma once
// A bank select method of the name tree, dragged onto an instrument's setting.
#include "InstrMgr/TreeViewNode.h"

class CNodeBankSelMethod : public CTreeViewNode
{
public:
    CNodeBankSelMethod(CTreeCtrl& tree, int method) : CTreeViewNode(tree), m_method(method) {}

    int GetMethod() const { return m_method; }
    // "Normal", "Controller 0", "Controller 32", "Patch 100..".
    static std::string MethodName(int method);
    std::string GetLabel() const override { return MethodName(m_method); }
    int GetImage() const override { return 938; }
    void OnSelected() override { ShowCaption(1, std::string()); }
    bool CanDrag() const override { return true; }

private:
    int m_method;
};
