#pragma once
// CTransportThruBtn: a button of the transport bar that shows a text instead of a picture (the
// MIDI thru device and the thru patch), greyed when what it names is not available. A click sends
// its command to the bar like any command button.
#include "shell/panes/CmdBtn.h"

#include <string>

class CTransportThruBtn : public CCmdBtn
{
public:
    bool CreateText(CWnd* parent, const QRect& rect, uint32_t commandId);
    // The text as given, and whether it is drawn greyed; repaints.
    void SetText(const std::string& text, bool greyed);
    const std::string& GetText() const { return m_text; }
    bool IsGreyed() const { return m_greyed; }
    // The text as drawn: cut to the button's width less 8 pixels with "...".
    std::string GetShownText();

    void DrawImage() override;

private:
    std::string m_text;
    bool m_greyed = false;
};
