/*
 * Turns a box dragged over the staves into a bracket joining them. The press and drag methods keep
 * two corner points, which the feedback draws as a rectangle. At the end of the drag the corners
 * are hit-tested to find the first and last staff, and the bracket is added to every line of the
 * score.
 */
#include "editing/tools/BracketTool.h"

#include "editing/ToolState.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kSystemButton = 8;
constexpr int kBracketButton = 9;
constexpr int kBraceButton = 10;
constexpr int kSystemBracket = 3;
constexpr int kSquareBracket = 2;

} // namespace

int CBracketTool::BracketKind(int button)
{
    switch (button) {
    case kSystemButton:
        return kSystemBracket;
    case kBracketButton:
        return kSquareBracket;
    case kBraceButton:
        return kBracketBrace;
    default:
        // Any other button joins the barlines.
        return kJoinBarlines;
    }
}

void CBracketTool::BeginItemDrag(TDragInfo& drag)
{
    // Both corners start at one point, so the rectangle is empty until the first drag step.
    m_firstX = m_secondX = drag.start.x - 1;
    m_firstY = m_secondY = drag.start.y - 1;
}

void CBracketTool::DragItem(TDragInfo& drag)
{
    m_secondX = drag.current.x;
    m_secondY = drag.current.y;
}

void CBracketTool::DrawItemFeedback(TDragInfo&)
{
    if (CArtist* artist = gCurrentArtist)
        artist->DrawRectOutline(RECT{std::min(m_firstX, m_secondX), std::min(m_firstY, m_secondY),
                                     std::max(m_firstX, m_secondX), std::max(m_firstY, m_secondY)});
}

void CBracketTool::DragItemEnd(TDragInfo& drag)
{
    if (!drag.moved || !m_score) {
        SetUndoable(false);
        return;
    }
    POINT upper{m_firstX, m_firstY};
    POINT lower{m_secondX, m_secondY};
    // Dragging upwards from y 300 to y 100 swaps the corners, so the upper one always gives the
    // first staff.
    if (upper.y > lower.y)
        std::swap(upper, lower);
    CScoreContextSaver saver;
    TScorePos place = m_document->GetCursor();
    place.pageIndex = m_pageIndex;
    place.hitObject = nullptr;
    m_score->HitTest(upper.x, upper.y, place);
    CLine* line = place.line;
    if (!line || !place.staff) {
        SetUndoable(false);
        return;
    }
    m_staff = place.staff;
    const int first = place.staff->GetIndex();
    // The bottom staff stands in when the lower corner meets no staff or lies in another line.
    // With four staves and a start on staff 1, the bracket then runs from 1 to 3.
    int last = line->GetStaffCount() - 1;
    TScorePos end = m_document->GetCursor();
    end.pageIndex = m_pageIndex;
    end.hitObject = nullptr;
    m_score->HitTest(lower.x, lower.y, end);
    if (end.line == line && end.staff)
        last = end.staff->GetIndex();
    const int kind = BracketKind(gToolButton);
    // The staff indexes found in the line that was hit are used for every line.
    for (int16_t n = 0; n < m_score->GetLineCount(); ++n) {
        if (CLine* each = m_score->GetLine(n)) {
            each->AddBracket(kind, first, last, true);
            each->Invalidate();
        }
    }
    NotePlaced();
    SetRedrawAll(true);
}

bool CBracketTool::SaveRange(int16_t, int16_t, int16_t, int16_t)
{
    // The range asked for is ignored: brackets change on all lines, so undo needs the whole score.
    return SaveAll();
}
