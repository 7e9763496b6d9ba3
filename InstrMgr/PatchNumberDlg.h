#pragma once
// "Patch Number" (956): a patch -1 (any) to 127.
#include "InstrMgr/NumberDlg.h"

class CPatchNumberDlg : public CNumberDlg
{
public:
    CPatchNumberDlg() : CNumberDlg(956, 8811, -1, 127) {}
};
