#pragma once
// The short-lived field a dialog uses while the user drags in one of its edit-control number
// fields: every value it takes is written into the edit control at once. It lives on the stack
// of the drag and never frees itself.
#include "shell/controls/DlgNumeric.h"

class CEditNumeric : public CDlgNumeric
{
public:
    void Draw() override;
    void Close() override;
};
