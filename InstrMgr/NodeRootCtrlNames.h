#pragma once
// The root of the Controller name lists.
#include "InstrMgr/NodeRootNames.h"

class CNodeRootCtrlNames : public CNodeRootNames
{
public:
    explicit CNodeRootCtrlNames(CTreeCtrl& tree) : CNodeRootNames(tree, ENameKind::kController) {}
};
