/*
 * Collects a freehand stroke as one row per client column, or a straight line when Shift was down
 * at the press, and commits it on release. The press sizes the column array, resets the stroke and
 * takes the capture; moves fill the array and paint green feedback without touching the score. The
 * release picks the writer: LineCommit for a line, WriteValues for freehand events,
 * CommitVelocities for freehand velocities. The array is emptied at the end, and moves treat an
 * empty array as no stroke.
 */
#include "shell/graphic/ValueToolDraw.h"

#include "editing/LaneValues.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndFunctions.h"
#include "shell/graphic/ControllerView.h"

#include <algorithm>
#include <optional>

CValueToolDraw::CValueToolDraw() : CValueTool(kPencilCursor) {}

// Outside the array the answer is the same 0 as for an untouched column, so callers need only one
// test.
int CValueToolDraw::GetColumn(int x) const
{
    if (x < 0 || x >= int(m_columns.size()))
        return 0;
    return m_columns[std::size_t(x)];
}

void CValueToolDraw::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane)
        return;
    const int count = lane->GetClientWidth();
    if (count <= 0)
        return;
    m_columns.assign(std::size_t(count), 0);
    // The span starts inverted, so the first column reached sets both ends.
    m_minX = count - 1;
    m_maxX = 0;
    m_lineMode = (flags & MK_SHIFT) != 0;
    m_startPoint = QPoint(x, y);
    m_lastPoint = QPoint(kNoPoint, kNoPoint);
    m_maxY = GetMaxY(*lane);
    lane->SetCapture();
    // Called after the capture is taken, because OnMouseMove paints only with it; a click without
    // movement thus still sets one column.
    OnMouseMove(view, MK_LBUTTON, x, y);
}

void CValueToolDraw::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane)
        return;
    ShowHover(*lane, x, y);
    if (!HasMouseCapture(lane) || m_columns.empty())
        return;
    // Line mode leaves the column array at 0 and keeps only the two end points. The pointer is not
    // clamped here, so the next call can remove exactly the line that was drawn.
    if (m_lineMode) {
        if (m_lastPoint.x() != kNoPoint)
            DrawRubberLine(*lane, m_startPoint, m_lastPoint);
        DrawRubberLine(*lane, m_startPoint, QPoint(x, y));
        m_lastPoint = QPoint(x, y);
        return;
    }
    const int count = int(m_columns.size());
    x = std::clamp(x, 0, count - 1);
    y = std::clamp(y, 0, m_maxY);
    // Stored one higher because 0 means untouched: row 0 is kept as 1.
    m_columns[std::size_t(x)] = y + 1;
    m_minX = std::min(m_minX, x);
    m_maxX = std::max(m_maxX, x);
    if (m_lastPoint.x() == kNoPoint)
        m_lastPoint = QPoint(x, y);
    const int lastX = std::clamp(m_lastPoint.x(), 0, count - 1);
    const int left = std::min(lastX, x);
    const int right = std::max(lastX, x);
    // The band joins the previous column to this one, with 1 added since a RECT's right and bottom
    // edges lie outside it.
    const RECT band{left, y, right + 1, m_maxY + 1};
    lane->DrawFeedback([&](CArtist& artist) {
        artist.SetDrawMode(R2_COPYPEN);
        artist.FillRectIndex(band, kColorGreen);
    });
    if (lane->GetEventType() == CLaneValues::kVelocity) {
        // Columns skipped by a fast move take the row at the left end, whichever way the pointer
        // went. From column 10 (row 40) to column 14 (row 60), columns 11 to 13 get 41; going back
        // from 14 to 10 they get the new row of column 10.
        const int32_t fill = m_columns[std::size_t(left)];
        for (int column = left + 1; column < right; ++column)
            m_columns[std::size_t(column)] = fill;
    }
    m_lastPoint = QPoint(x, y);
}

void CValueToolDraw::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CControllerView* lane = AsLane(view);
    if (!lane || !HasMouseCapture(lane))
        return;
    // The repaint removes the green feedback, also when the stroke is abandoned.
    lane->ReleaseCapture();
    lane->Invalidate();
    if (!m_columns.empty() && !IsAbandon(flags)) {
        x = std::clamp(x, 0, int(m_columns.size()) - 1);
        y = std::clamp(y, 0, m_maxY);
        if (m_lineMode)
            LineCommit(*lane, m_startPoint, m_lastPoint, QPoint(x, y));
        else if (lane->GetEventType() != CLaneValues::kVelocity)
            WriteValues(*lane, m_startPoint, QPoint(x, y), m_columns.data(), int(m_columns.size()));
        else if (m_maxX >= m_minX)
            CommitVelocities(*lane);
    }
    m_columns.clear();
    m_columns.shrink_to_fit();
}

// The position is irrelevant, since kAbandon skips the commit; without the capture nothing
// happens.
void CValueToolDraw::OnCancelMode(CWnd* view)
{
    OnLButtonUp(view, kAbandon, 0, 0);
}

// Works from the leftmost to the rightmost column reached, so a stroke that doubles back is
// covered whole.
void CValueToolDraw::CommitVelocities(CControllerView& lane)
{
    CZinDoc* document = lane.GetZinDoc();
    if (!document)
        return;
    const int32_t leftTick = lane.GetLeftTick();
    const int32_t t1 = leftTick + lane.PixelsToTicks(m_minX);
    const int32_t t2 = leftTick + lane.PixelsToTicks(m_maxX);
    CScore& score = document->GetScore();
    // The search starts one bar before the stroke's first bar, but not below bar 0; t1 and t2
    // still bound the time.
    const int32_t firstBar = std::max(0, score.BarAtTime(t1) - 1);
    // At scales where a pixel is shorter than a tick a head's column can fall just outside the
    // stroke: it takes the nearest end's row.
    CLaneValues::SetVelocities(*document, lane.GetTrackIndex(), firstBar, score.BarAtTime(t2), t1,
                               t2, t2 + 480, [&](int32_t tick) -> std::optional<int> {
                                   const int x = std::clamp(lane.TicksToPixels(tick - leftTick),
                                                            m_minX, m_maxX);
                                   const int stored = GetColumn(x);
                                   // An empty result stands for no row at this tick, as opposed to
                                   // a velocity of 0.
                                   if (!stored)
                                       return std::nullopt;
                                   return lane.GetTopValue() - lane.PixelsToValue(stored - 1);
                               });
    lane.AfterEdit();
}
