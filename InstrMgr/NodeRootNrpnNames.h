#pragma once
// The root of the Nrpn name lists.
#include "InstrMgr/NodeRootNames.h"

class CNodeRootNrpnNames : public CNodeRootNames
{
public:
    explicit CNodeRootNrpnNames(CTreeCtrl& tree) : CNodeRootNames(tree, ENameKind::kNrpn) {}
};
