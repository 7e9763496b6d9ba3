#pragma once
// The lane's draw tool: a freehand stroke paints one value per pixel column it crosses; with Shift
// held at the button-down the stroke is a straight line instead. On the velocity lane a stroke
// only changes the velocities of the notes under it; on the others it replaces the lane's events
// between its first and last column.
//
// What holds: the column array has one entry per client column at the button-down and is read
// only inside it; on the velocity lane the columns from the leftmost to the rightmost reached
// all hold a row (gaps left by a fast stroke take the row at their left end).
#include "shell/graphic/ValueTool.h"

#include <vector>

class CValueToolDraw : public CValueTool
{
public:
    CValueToolDraw();

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;

    bool IsLineMode() const { return m_lineMode; }
    // The row kept for a client column plus 1 (0 untouched or outside the array).
    int GetColumn(int x) const;

private:
    void CommitVelocities(CControllerView& lane);

    int m_minX = 0; // columns touched
    int m_maxX = 0;
    int m_maxY = 0; // lowest usable pixel row
    QPoint m_lastPoint{kNoPoint, kNoPoint};
    QPoint m_startPoint;
    std::vector<int32_t> m_columns;
    bool m_lineMode = false;
};
