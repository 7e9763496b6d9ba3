#pragma once
// The lane's select tool: a click on a value selects it (Ctrl or Shift toggle it, adding to the
// selection); a rubber band over empty space selects the values inside it by time and value, and
// with Ctrl toggles the selected ones off. The tempo lane has no values to select: there a band
// only moves the document cursor to its left edge.
#include "shell/graphic/ValueTool.h"

#include <QRect>

class CValueToolSelect : public CValueTool
{
public:
    CValueToolSelect();

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;

private:
    void DrawBand(CControllerView& lane) const;
    void SelectInBand(CControllerView& lane, bool toggle);

    // The rubber band: left-top the anchor, right-bottom the pointer.
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    bool m_bandShown = false;
};
