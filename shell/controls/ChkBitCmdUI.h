#pragma once
// CChkBitCmdUI: the update request of a picture button: the owner's update handler enables,
// checks and titles the button itself.
#include "platform/ui/CmdUI.h"

class CChkBit;

class CChkBitCmdUI : public CCmdUI
{
public:
    explicit CChkBitCmdUI(CChkBit* button);
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const char* text) override;

private:
    CChkBit* m_button;
};
