#pragma once
// The root of the Note name lists.
#include "InstrMgr/NodeRootNames.h"

class CNodeRootNoteNames : public CNodeRootNames
{
public:
    explicit CNodeRootNoteNames(CTreeCtrl& tree) : CNodeRootNames(tree, ENameKind::kNote) {}
};
