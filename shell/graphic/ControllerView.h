#pragma once
// CControllerView: the controller lane of the graphic window (row 2, column 1): one kind of
// performance data of the current track (velocities, wheel, aftertouch, a controller, tempo) as
// values over time, edited with the frame's tools; it owns the four boxes of the frame's tool bar.
#include "shell/graphic/SplitterView.h"

class CControllerView : public CSplitterView
{
public:
    // Takes the document, score and current track again from the pane's document.
    void RefreshCache() {}
    // Places the lane's own controls after a layout of the frame's splitter.
    void PlaceControls() {}
    // The tool of the frame's command (33192 select ... 33196 scrub).
    void SetTool(int toolCommand) { m_toolCommand = toolCommand; }
    int GetToolCommand() const { return m_toolCommand; }
    // The boxes 6021-6024 and their edit field (1, 2) reach the lane first.
    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override
    {
        return CSplitterView::OnCmdMsg(id, code, cmdUI);
    }
    int GetMaxValue() const { return 127; }
    int ValueToPixels(int value) const { return value; }
    int PixelsToValue(int pixels) const { return pixels; }
    int GetEventType() const { return 0; }

private:
    int m_toolCommand = 33192;
};
