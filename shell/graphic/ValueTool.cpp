/*
 * Turns columns and rows of a controller lane into ticks and values, and writes a finished stroke
 * to the document. Columns count from the lane's left tick, rows downward from its top value.
 * LineCommit takes a straight line and splits by event type: for velocities it hands CLaneValues a
 * function that answers tick by tick, for other events it calls WriteValues, which walks the
 * columns and collects points. Both ways finish with the lane's AfterEdit. The rubber line is
 * drawn by inversion, so callers must remember the end point they last drew and pass it back to
 * remove it.
 */
#include "shell/graphic/ValueTool.h"

#include "editing/LaneValues.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/gdi/GdiTypes.h"
#include "shell/graphic/ControllerView.h"

#include "platform/CursorShape.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

// The product is taken in 64 bits so that long distances don't overflow. Only the offset from d is
// truncated, so the result leans towards d: for the line from (0, 10) to (3, 8), a = 1 gives 10 +
// (-2 / 3) = 10 and a = 2 gives 10 + (-4 / 3) = 9.
int CValueTool::Interpolate(int a, int b, int c, int d, int e)
{
    if (b == c || d == e)
        return d;
    return int(d + int64_t(e - d) * (a - b) / (c - b));
}

CControllerView* CValueTool::AsLane(CWnd* view)
{
    return dynamic_cast<CControllerView*>(view);
}

void CValueTool::ShowHover(CControllerView& lane, int x, int y)
{
    SetCursor();
    lane.FormatValueTip(lane.GetLeftTick() + lane.PixelsToTicks(x), lane.YToValue(y));
}

// ValueToPixels of the top value is the distance from the top row down to value 0; the outer max
// keeps the result usable as the upper bound of a clamp from 0.
int CValueTool::GetMaxY(const CControllerView& lane)
{
    return std::max(0, std::min(lane.ValueToPixels(lane.GetTopValue()), lane.GetClientHeight()));
}

// R2_NOT inverts the pixels under the pen, so a second call with the same two points restores
// them.
void CValueTool::DrawRubberLine(CControllerView& lane, QPoint start, QPoint end)
{
    lane.DrawFeedback([&](CArtist& artist) {
        artist.SetDrawMode(R2_NOT);
        artist.SetColor(kColorBlack);
        artist.DrawLineWidth(start.x(), start.y(), end.x(), end.y(), 40);
    });
}

void CValueTool::LineCommit(CControllerView& lane, QPoint start, QPoint last, QPoint end)
{
    // The old line goes first, while its pixels are still on screen, and even when there is no
    // document to write to.
    if (last.x() != kNoPoint)
        DrawRubberLine(lane, start, last);
    CZinDoc* document = lane.GetZinDoc();
    if (!document)
        return;
    // The time range needs its ends in order, but Interpolate below still gets start and end as
    // drawn, so a line pulled leftwards keeps its slope.
    const int x1 = std::min(start.x(), end.x());
    const int x2 = std::max(start.x(), end.x());
    if (x2 < x1)
        return;
    if (lane.GetEventType() != CLaneValues::kVelocity) {
        WriteValues(lane, start, end, nullptr, 0);
        return;
    }
    const int32_t t1 = lane.GetLeftTick() + lane.PixelsToTicks(x1);
    const int32_t t2 = lane.GetLeftTick() + lane.PixelsToTicks(x2);
    CScore& score = document->GetScore();
    // A line that begins past the last bar has no notes to change.
    const int32_t firstBar = score.BarAtTime(t1);
    if (firstBar >= score.GetBarCount())
        return;
    // A line starting below the row of value 0 gives numbers below 0 near that end: the velocity
    // store takes them into 0..127.
    CLaneValues::SetVelocities(*document, lane.GetTrackIndex(), firstBar, score.BarAtTime(t2), t1,
                               t2, t2, [&](int32_t tick) -> std::optional<int> {
                                   // The store asks by tick; the tick goes back to a column, and
                                   // the line's row at that column gives the value.
                                   const int x = lane.TicksToPixels(tick - lane.GetLeftTick());
                                   const int row =
                                       Interpolate(x, start.x(), end.x(), start.y(), end.y());
                                   return lane.GetTopValue() - lane.PixelsToValue(row);
                               });
    lane.AfterEdit();
}

// The clamp catches rows below value 0: with a top value of 127, a row 130 values down gives -3
// and is written as 0.
int CValueTool::RowToValue(const CControllerView& lane, int row)
{
    const int value = lane.GetTopValue() - lane.PixelsToValue(row);
    if (lane.GetEventType() == CLaneValues::kWheel)
        return std::clamp(value + 1, 0, CLaneValues::kMaxWheel);
    return std::clamp(value, 0, lane.GetMaxValue());
}

void CValueTool::WriteValues(CControllerView& lane, QPoint start, QPoint end,
                             const int32_t* columns, int columnCount)
{
    CZinDoc* document = lane.GetZinDoc();
    if (!document || lane.GetEventType() == CLaneValues::kVelocity)
        return;
    SetStandardCursor(EStdCursor::Wait);
    int x1 = std::min(start.x(), end.x());
    int x2 = std::max(start.x(), end.x());
    // The columns index the array, so a stroke that began or ended outside it is cut to
    // 0..columnCount - 1.
    if (columns) {
        x1 = std::max(x1, 0);
        x2 = std::min(x2, columnCount - 1);
    }
    const int32_t t1 = lane.GetLeftTick() + lane.PixelsToTicks(x1);
    const int32_t t2 = lane.GetLeftTick() + lane.PixelsToTicks(x2);
    const bool tempoLine = !columns && lane.IsTempoLane();
    std::vector<CLaneValues::TValuePoint> points;
    int lastRow = kNoPoint;
    for (int x = x1; x <= x2; ++x) {
        int row = 0;
        if (columns) {
            // An untouched column adds no point, which leaves gaps of a fast stroke without values
            // of their own.
            if (columns[x] == 0)
                continue;
            row = columns[x] - 1;
        } else {
            row = Interpolate(x, start.x(), end.x(), start.y(), end.y());
        }
        // The comparison is with the last row written, not the previous column, so a gentle slope
        // still gets its steps: on a tempo line with rows 50, 49, 48, 47, 46, 45 only 50 and 45
        // become points.
        if (lastRow != kNoPoint && (row == lastRow || (tempoLine && std::abs(row - lastRow) <= 4)))
            continue;
        lastRow = row;
        points.push_back({lane.GetLeftTick() + lane.PixelsToTicks(x), RowToValue(lane, row)});
    }
    lane.GetLane().WriteValues(*document, lane.GetTrackIndex(), t1, t2, points);
    SetStandardCursor(EStdCursor::Arrow);
    lane.AfterEdit();
}
