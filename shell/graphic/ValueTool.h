#pragma once
// The base of the controller lane's mouse tools (draw, line, erase, select, scrub): the same
// design as the piano roll's tools, painting values over time instead of moving notes. A tool
// receives the lane as its view; messages from any other window are ignored.
//
// What holds: a drag starts with the button-down that takes the capture and ends with the
// button-up, Escape (flags kAbandon through OnCancelMode) or Delete (kAbandonDelete); an abandoned
// drag changes nothing. Every change of the score goes through one undoable change task.
#include "editing/Tool.h"

#include <QPoint>

#include <cstdint>

class CControllerView;
class CWnd;

class CValueTool : public CTool
{
public:
    // Release flags meaning: end the drag without a change (Escape, loss of the capture) and the
    // same from the Delete key.
    static constexpr UINT kAbandon = 0xFFFE;
    static constexpr UINT kAbandonDelete = 0xFFFF;
    // A point that was not set yet.
    static constexpr int kNoPoint = INT32_MIN;
    // Cursor resources of the lane's tools.
    static constexpr int kEraseCursor = 200;
    static constexpr int kBlockedCursor = 201;
    static constexpr int kPencilCursor = 202;

    using CTool::CTool;

    // The value at a of the straight line from (b, d) to (c, e), truncated toward zero; d when
    // b = c or d = e.
    static int Interpolate(int a, int b, int c, int d, int e);
    static bool IsAbandon(UINT flags) { return flags == kAbandon || flags == kAbandonDelete; }

protected:
    // The lane the message came from, or null.
    static CControllerView* AsLane(CWnd* view);
    // The cursor and the position read-out for a pointer over the lane.
    void ShowHover(CControllerView& lane, int x, int y);
    // The lowest pixel row a stroke reaches: the row of value 0, at most the client height.
    static int GetMaxY(const CControllerView& lane);
    // Commits a straight line on any lane (line tool, or the draw tool with Shift): removes the
    // rubber line from start to last when last is set, then writes the values under the line
    // from start to end.
    static void LineCommit(CControllerView& lane, QPoint start, QPoint last, QPoint end);
    // Writes the values of a stroke from start to end on the lanes other than velocity, replacing
    // the lane's events between the two columns: freehand from the pixel rows kept per column
    // (columns[x] = row + 1, 0 untouched; null for a line), else from the straight line. A column
    // whose row equals the last written one is skipped; on a tempo line also one within 4 rows
    // (4 quarter notes a minute) of it.
    static void WriteValues(CControllerView& lane, QPoint start, QPoint end, const int32_t* columns,
                            int columnCount);
    // The value a pixel row stands for when written: the read-out's value (the wheel one more,
    // so that its bend is the read-out's), taken into the lane's range.
    static int RowToValue(const CControllerView& lane, int row);
    // Draws (or, drawn twice, removes) the rubber line from start to end.
    static void DrawRubberLine(CControllerView& lane, QPoint start, QPoint end);
};
