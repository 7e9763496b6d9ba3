/*
 * Draws a styled line with optional arrow heads and finds which part of it a point hits. Both
 * methods start from the item's two anchor points, so they agree on where the line runs. Drawing
 * shortens the shaft to make room for the heads, while hit testing uses the full line. The part
 * left in gHitPart uses the box corner names, which lets the inherited DragBy move the start or
 * the end without code of its own.
 */
#include "notation/GrLineHandler.h"

#include "foundation/Geometry.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/Graphic.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The point the given fraction (of 1) of the way from a to b, truncated to 16 bits.
POINT Along(const POINT& a, const POINT& b, double fraction)
{
    return POINT{ClampShort(int64_t(a.x + (b.x - a.x) * fraction)),
                 ClampShort(int64_t(a.y + (b.y - a.y) * fraction))};
}

} // namespace

const CGrLineHandler& GrLineHandler()
{
    static const CGrLineHandler handler;
    return handler;
}

void CGrLineHandler::DrawInContext(CBarItem& item) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !IsWhole(item))
        return;
    CGraphic& line = item.As<CGraphic>();
    const TGraphicRec& rec = line.Rec();
    // One flag decides both the selection colour and its reset at the end, so the two stay paired.
    const bool selected = (rec.item.flags & kItemSelected) != 0 && !gNoHandleErase && !gPrinting;
    if (selected)
        item.UseSelectionColour();
    artist->SetLineWidth(item.ScaleSize(rec.lineWidth));
    POINT start{};
    POINT end{};
    line.GetAnchorPoints(start, end);

    const bool startHead = (rec.flags & kGraphicStartHead) != 0;
    const bool endHead = (rec.flags & kGraphicEndHead) != 0;
    const int length = int16_t(GetDistance(start.x, start.y, end.x, end.y));
    const CStaff* staff = gScoreContext.staff;
    // The head grows with the pen: a lineWidth of 20 gives 20 / 10 + 5 = 7 before staff scaling.
    // Two such heads need a length of at least 14, otherwise the plain line is drawn.
    const int head = staff ? staff->ScaleSize(rec.lineWidth / 10 + 5) : rec.lineWidth / 10 + 5;
    const int heads = (startHead ? 1 : 0) + (endHead ? 1 : 0);
    if (heads > 0 && length == 0) {
        // Nothing to point along.
    } else if (heads > 0 && length >= heads * head) {
        POINT from = start;
        POINT to = end;
        if (startHead) {
            // The shaft stops at the base of the head. With a length of 100 and a head of 7 it
            // starts 7% along the line; the far end is likewise worked out from the full line, not
            // from the shortened one.
            from = Along(start, end, double(head) / length);
            artist->DrawArrowHead(end.x, end.y, start.x, start.y, head, false);
        }
        if (endHead) {
            to = Along(start, end, double(length - head) / length);
            artist->DrawArrowHead(start.x, start.y, end.x, end.y, head, false);
        }
        artist->DrawStyledLine(from.x, from.y, to.x, to.y, rec.lineStyle);
    } else {
        artist->DrawStyledLine(start.x, start.y, end.x, end.y, rec.lineStyle);
    }
    // Puts the pen back to 20 before the handles, so they don't take on the line's own width.
    artist->SetLineWidth(20);
    if (selected) {
        const POINT ends[2] = {start, end};
        DrawHandles(ends, 2);
        item.UseNormalColour();
    }
}

bool CGrLineHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    if (!IsWhole(item))
        return false;
    CGraphic& line = item.As<CGraphic>();
    POINT start{};
    POINT end{};
    line.GetAnchorPoints(start, end);
    // The ends are tried before the body, since a point near an end may also lie on the line and
    // would otherwise move the whole line.
    if (IsNearPoint(x, y, start.x, start.y)) {
        gHitPart = kGraphicTopLeft;
        return true;
    }
    if (IsNearPoint(x, y, end.x, end.y)) {
        gHitPart = kGraphicBottomRight;
        return true;
    }
    // The slack is half the pen width in points plus one: a scaled width of 80 gives 80 / 40 + 1 =
    // 3.
    const int t = item.ScaleSize(line.Rec().lineWidth) / 40 + 1;
    const int left = std::min(start.x, end.x);
    const int right = std::max(start.x, end.x);
    const int top = std::min(start.y, end.y);
    const int bottom = std::max(start.y, end.y);
    bool hit;
    // A vertical line has no single y for an x, so it can't be interpolated and is tested as a
    // narrow strip. Sloped lines compare the vertical distance at x with the slack.
    if (start.x == end.x)
        hit = x >= left && x <= right + t && y >= top && y <= bottom;
    else if (start.y == end.y)
        hit = x >= left && x <= right && y >= top && y <= bottom + t;
    else
        hit = x > left && x < right &&
              std::abs(InterpolateY(int16_t(start.x), int16_t(start.y), int16_t(end.x),
                                    int16_t(end.y), int16_t(x)) -
                       y) <= t;
    if (hit)
        gHitPart = kGraphicWhole;
    return hit;
}
