#pragma once
// CDlgBtn: a command button of a dialog. It draws its image of its 16-pixel strip afresh each
// time (greyed when disabled) and posts its command, so that the dialog handles it after
// the click has ended.
#include "shell/panes/CmdBtn.h"

class CDlgBtn : public CCmdBtn
{
public:
    void DrawImage() override;

protected:
    void SendCommand() override;
};
