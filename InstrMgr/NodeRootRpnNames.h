#pragma once
// The root of the Rpn name lists.
#include "InstrMgr/NodeRootNames.h"

class CNodeRootRpnNames : public CNodeRootNames
{
public:
    explicit CNodeRootRpnNames(CTreeCtrl& tree) : CNodeRootNames(tree, ENameKind::kRpn) {}
};
