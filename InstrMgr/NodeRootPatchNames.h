#pragma once
// The root of the Patch name lists.
#include "InstrMgr/NodeRootNames.h"

class CNodeRootPatchNames : public CNodeRootNames
{
public:
    explicit CNodeRootPatchNames(CTreeCtrl& tree) : CNodeRootNames(tree, ENameKind::kPatch) {}
};
