#pragma once
// "Bank Number" (955): a bank -1 (any) to 16383.
#include "InstrMgr/NumberDlg.h"

class CBankNumberDlg : public CNumberDlg
{
public:
    CBankNumberDlg() : CNumberDlg(955, 8812, -1, 16383) {}
};
