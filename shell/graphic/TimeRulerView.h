#pragma once
// CTimeRulerView: the time ruler over the piano roll and the controller lane (row 0, column 1 of
// the graphic window). It owns the time scale of its splitter column: the time at the left edge,
// the zoom in pixels per quarter note and the snap grid; the other panes of the column convert
// between ticks and pixels through it. It numbers the bars, marks the document's cursor time
// with an inverted line, selects a time range of the current track by a drag along its lower
// line, zooms (103, 104) and switches the snap grid (33197).
//
// What holds: the left time is a whole number of quarters (480 ticks); 1 <= scale <= 1000.
#include "platform/gdi/GdiTypes.h"
#include "resources/CommandIds.h"
#include "shell/graphic/SnapGrid.h"
#include "shell/graphic/SplitterView.h"

#include <cstdint>

class CTimeRulerView : public CSplitterView
{
public:
    static constexpr int32_t kQuarterTicks = 480;
    static constexpr int kMinScale = 1;
    static constexpr int kMaxScale = 1000;
    static constexpr int kStartScale = 50; // pixels per quarter note
    static constexpr int kAutoRepeatMs = 100;

    CTimeRulerView();

    int TicksToPixels(int32_t ticks) const;
    int32_t PixelsToTicks(int pixels) const;
    int GetScale() const { return m_scale; }
    // Stores the scale and invalidates every pane of the right column.
    void SetScale(int scale);
    int32_t GetLeftTime() const { return m_leftTime; }
    TSnapGrid& GetSnapGrid() { return m_snapGrid; }
    const TSnapGrid& GetSnapGrid() const { return m_snapGrid; }
    int32_t GetMarkTime() const { return m_markTime; }
    bool IsDragging() const { return m_dragState != 0; }

    // The row's vertical bar stays disabled; the column's horizontal bar spans the score and a
    // client width in quarters, at the left time.
    void UpdateScrollBars();
    // The grid-choice hook of Shift with Snap to Grid: answers that nothing was chosen.
    virtual bool ChooseGrid() { return false; }
    // The next zoom step from scale: up (x 1.25, rounded up) or down (x 0.8, rounded down),
    // within 1..1000; to the limit with toLimit.
    static int NextZoomScale(int scale, bool up, bool toLimit);

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint) override;
    // The document's cursor time moved to time (hint 32000).
    void OnCursorTime(int32_t time);
    bool OnScroll(UINT scrollCode, int pos, bool doScroll) override;
    bool OnEraseBkgnd(CDC* dc) override { return true; } // drawing covers it
    void OnDraw(CDC* dc) override;

    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnMouseMove(UINT flags, QPoint point) override;
    void OnLButtonUp(UINT flags, QPoint point) override;
    void OnTimer(int id) override;
    void OnCancelMode();
    // The capture taken for a drag went to another window: the drag ends as with Escape.
    void OnCaptureChanged() override;

private:
    void OnZoom(bool up);
    void OnSnapToGrid();
    // The client width in ticks.
    int32_t VisibleTicks() const;
    bool IsVisibleTime(int32_t time) const;
    // The band of the bar numbers and the range selection (the lower line).
    RECT LabelBand() const;
    // The inverted range of the drag rectangle, in client pixels.
    RECT DragRangeRect() const;
    void InvertDragRange();
    void InvertCursorLine(int32_t time);
    void ScrollColumn(int code, int pos);
    // The pointer outside the pane scrolls the column one quarter and moves the anchor; true
    // when it scrolled.
    bool AutoScroll(QPoint point);
    void EndDrag(QPoint point, bool select);

    TSnapGrid m_snapGrid;
    int32_t m_leftTime = 0; // ticks
    int32_t m_markTime = 0; // ticks
    int m_scale = kStartScale;
    int m_dragState = 0;
    RECT m_dragRect{}; // pixels: left = anchor, right = pointer
    bool m_captured = false;
    bool m_lineShown = false;
    int m_lineX = 0;
    QPoint m_lastPoint;
};
