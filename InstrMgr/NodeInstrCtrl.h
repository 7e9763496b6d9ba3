/*
 * Fixes the kind to controller; label, image and drop handling come from the base class.
 */
#pragma once
// An instrument's controller list.
#include "InstrMgr/NodeInstrListSetting.h"

class CNodeInstrCtrl : public CNodeInstrListSetting
{
public:
    CNodeInstrCtrl(CTreeCtrl& tree, CInstrument& instrument)
        : CNodeInstrListSetting(tree, instrument, ENameKind::kController)
    {
    }
};
