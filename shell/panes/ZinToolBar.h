#pragma once
// CZinToolBar: a tool bar of the main frame made from a tool-bar resource, with tips and button
// prompts, fixed size, the borders left 3, top 3, right 2, bottom 2, a title, the next control-bar
// id of the program (NextSerial) and docking on all four sides. The standard tool bar is one; the
// main tool bar builds on it. Show and Hide go through the main frame.
#include "platform/ui/ToolBar.h"

class CZinToolBar : public CToolBar
{
public:
    // False when the bar or its resource cannot be made.
    virtual bool Create(CFrameWnd* frame, UINT resourceId, const char* title);
    using CToolBar::Create;
    void Show();
    void Hide();
};
