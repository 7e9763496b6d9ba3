#pragma once
// The lane's line tool: a straight line from the button-down to the release, written as the
// values under it (on the velocity lane: the velocities of the notes under it).
#include "shell/graphic/ValueTool.h"

class CValueToolLine : public CValueTool
{
public:
    CValueToolLine();

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;

private:
    int m_maxY = 0;
    QPoint m_lastPoint{kNoPoint, kNoPoint};
    QPoint m_startPoint;
};
