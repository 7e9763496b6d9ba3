/*
 * Fixes the kind to RPN; all behaviour comes from the base class.
 */
#pragma once
// An instrument's RPN list.
#include "InstrMgr/NodeInstrListSetting.h"

class CNodeInstrRpn : public CNodeInstrListSetting
{
public:
    CNodeInstrRpn(CTreeCtrl& tree, CInstrument& instrument)
        : CNodeInstrListSetting(tree, instrument, ENameKind::kRpn)
    {
    }
};
