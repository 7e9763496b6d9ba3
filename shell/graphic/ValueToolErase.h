#pragma once
// The lane's erase tool: a stroke removes the lane's events in the time it covers, whatever their
// values. On the velocity lane it does nothing and shows the blocked cursor.
#include "shell/graphic/ValueTool.h"

class CValueToolErase : public CValueTool
{
public:
    CValueToolErase();

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;

private:
    int m_minX = 0; // columns touched
    int m_maxX = 0;
    int m_lastX = kNoPoint;
};
