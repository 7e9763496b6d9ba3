#pragma once
// CTVLabels: the column header above the track list: the titles of columns 2-13 on a bar that
// scrolls sideways with the list. Dragging a column's right edge widens or narrows it (never
// below its title's width plus 4); dragging inside a column moves it to another position (never
// before position 2). Either change rebuilds the list (hint 4332 to the track window).
#include "platform/ui/Wnd.h"

#include <QRect>

class CTrackView;

class CTVLabels : public CWnd
{
public:
    static constexpr int kSizeCursor = 513; // cursor resource over a column's right edge
    static constexpr int kEdge = 3;         // pixels at a column's right edge that resize it

    bool Create(CWnd* parent, const QRect& rect);
    void SetView(CTrackView* view) { m_view = view; }
    // The list's horizontal scroll position: the header draws shifted left by it.
    void SetOffset(int x);
    int GetOffset() const { return m_offset; }

    // The column whose right edge is at header point x (columns 2-13), else -1.
    int EdgeAt(int x) const;
    // The cursor shown over x: 513 at an edge, 0 the horizontal arrows.
    int CursorAt(int x) const;
    // The least width of the column at the position: its title's width plus 4.
    int MinimumWidth(int position);
    // Ends a resize of the column at the position at content x, or a move of the column to the
    // position under content x; both rebuild the list.
    void FinishResize(int position, int x);
    void FinishMove(int position, int x);

    void OnPaint(QPainter& painter) override;
    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnMouseMove(UINT flags, QPoint point) override;

private:
    void Render();
    // The pointer's header x now.
    int PointerX() const;
    void NotifyWindow();

    CTrackView* m_view = nullptr;
    int m_offset = 0;
    QRect m_feedback; // inverted drag outline (header coordinates)
};
