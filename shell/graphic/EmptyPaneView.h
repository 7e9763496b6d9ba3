#pragma once
// CEmptyPaneView: the corner pane of the graphic window (over the keyboard strip, left of the
// time ruler). It shows a one-line read-out that the piano roll and the controller lane set: the
// pointer's position or a length, centred on button face inside a raised border.
#include "shell/graphic/SplitterView.h"

#include <string>

class CEmptyPaneView : public CSplitterView
{
public:
    // The read-out; the pane is invalidated.
    void SetWindowText(const std::string& text);
    const std::string& GetWindowText() const { return m_text; }

    bool OnEraseBkgnd(CDC* dc) override { return true; } // drawing covers it
    void OnDraw(CDC* dc) override;
    void OnLButtonDown(UINT flags, QPoint point) override;

private:
    std::string m_text;
};
