/*
 * Fixes the kind to NRPN; all behaviour comes from the base class.
 */
#pragma once
// An instrument's NRPN list.
#include "InstrMgr/NodeInstrListSetting.h"

class CNodeInstrNrpn : public CNodeInstrListSetting
{
public:
    CNodeInstrNrpn(CTreeCtrl& tree, CInstrument& instrument)
        : CNodeInstrListSetting(tree, instrument, ENameKind::kNrpn)
    {
    }
};
