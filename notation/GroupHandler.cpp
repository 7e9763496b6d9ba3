/*
 * Draws, measures, hit-tests and drags grouping signs that are stored as a bend's curve. Of the
 * curve's computed points, drawing and bounds use just the first and the last, as the places of
 * the opening and closing glyphs. The hit test leaves a part number in gHitPart, and DragBy reads
 * it to decide which fields to change, so a hit must come before the drag. In that number, 1
 * stands for the lower third and 2 is added at the closing parenthesis.
 */
#include "notation/GroupHandler.h"

#include "foundation/Input.h"
#include "model/ScorePos.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Group.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBodyStart = sizeof(TBarItemRec);

CGroup& Group(CScoreItem& item)
{
    return item.As<CGroup>();
}

// The sum is formed in 64 bits, so it cannot wrap before ClampShort narrows it.
int16_t Moved(int16_t value, int64_t delta)
{
    return ClampShort(int64_t(value) + delta);
}

} // namespace

const CGroupHandler& GroupHandler()
{
    static const CGroupHandler handler;
    return handler;
}

// The tool has put the type and the size into the record.
void CGroupHandler::InitFromEntry(CBarItem& item, const TScorePos& entry) const
{
    CGroup& group = Group(item);
    // Type and size are saved first because the memset below clears everything after the shared
    // item record, these two included.
    const uint8_t type = group.Rec().type;
    const int8_t size = group.Rec().amount;
    item.Header().kind = CGroup::kKind;
    item.InitAt(entry.voice, static_cast<int16_t>(entry.time), entry.position);
    std::memset(item.Bytes() + kBodyStart, 0, CBend::kLength - kBodyStart);
    group.Rec().type = type;
    group.Rec().amount = size;
    group.Rec().curve.linkFlags |= kCurveUp;
}

void CGroupHandler::DrawShape(CTieType& curve, POINT* points, int count) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || count < 2)
        return;
    CGroup& group = curve.As<CGroup>();
    const POINT start = points[0];
    const POINT end = points[count - 1];
    artist->PushFont();
    artist->SetFontSize(group.ScaleSize(group.GetSize()));
    artist->DrawMappedGlyph(start.x, start.y, group.GetStartGlyph());
    if (group.IsParentheses())
        artist->DrawMappedGlyph(end.x, start.y, CGroup::kGlyphClose);
    artist->PopFont();
}

void CGroupHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    CGroup& group = Group(item);
    POINT points[kMaxCurvePoints];
    const int count = group.ComputePoints(points);
    const POINT start = points[0];
    const POINT end = points[count - 1];
    int glyphWidth = 0;
    int room = 0;
    if (CArtist* artist = gCurrentArtist) {
        artist->PushFont();
        const int size = group.ScaleSize(group.GetSize());
        artist->SetFontSize(group.Rec().type == kGroupBrace ? 2 * size : size);
        // Parentheses are measured by their closing glyph, since that one forms the right edge.
        glyphWidth = artist->GetMappedGlyphWidth(group.IsParentheses() ? CGroup::kGlyphClose
                                                                       : group.GetStartGlyph());
        room = 3 * artist->GetCharWidth(32) / 2;
        artist->PopFont();
    }
    const int right = (group.IsParentheses() ? end.x : start.x) + glyphWidth;
    bounds = RECT{start.x, start.y - room, right, end.y + room};
}

bool CGroupHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    CGroup& group = Group(item);
    RECT bounds;
    item.GetBounds(bounds);
    if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom)
        return false;
    // With a top of 100 and a bottom of 130, y from 120 on gives part 1 and anything higher gives
    // part 0.
    int16_t part = y >= bounds.top + 2 * (bounds.bottom - bounds.top) / 3 ? 1 : 0;
    if (group.IsParentheses()) {
        const int spacing = curve::LineSpacing();
        // The right edge is tested first, so it wins when the signs stand so close that both zones
        // overlap.
        if (x >= bounds.right - spacing)
            part = static_cast<int16_t>(part + 2);
        else if (x > bounds.left + spacing)
            return false; // between the two parentheses
    }
    // Written on a hit only; a miss leaves the previous part in place.
    gHitPart = part;
    return true;
}

void CGroupHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    // A record shorter than a bend lacks the fields written below.
    if (!GetMarkHost().GetDragStep(task, dx, dy) || item.Header().length < CBend::kLength)
        return;
    int positions = 0;
    GetMarkHost().GetDragPositionStep(task, positions);
    CGroup& group = Group(item);
    TBendRec& rec = group.Rec();
    const int stepY = LayoutStep(item, dy);
    const bool parentheses = group.IsParentheses();
    const int part = gHitPart;
    // Alt turns only a hit on part 0 into a move of the whole, while Ctrl does so for every part.
    if ((part == 0 && gAltDown) || gCtrlDown || part == kCurveBodyPart) {
        DragWhole(group, positions, stepY);
    } else if (part == 0) {
        rec.curve.item.position = Moved(rec.curve.item.position, positions);
        rec.curve.startY = Moved(rec.curve.startY, stepY);
        if (parentheses)
            rec.curve.endY = Moved(rec.curve.endY, stepY);
    } else if (part == 1 || part == 3) {
        // Only the direction counts: a step of 7 down adds 1, as a step of 1 does. The clamp also
        // brings a stored size below 6 up to 6.
        const int step = dy > 0 ? 1 : dy < 0 ? -1 : 0; // dragged down: larger
        rec.amount = static_cast<int8_t>(
            std::clamp(group.GetSize() + step, CGroup::kMinSize, CGroup::kMaxSize));
        if (part == 1)
            rec.curve.item.position = Moved(rec.curve.item.position, positions);
        else
            rec.curve.endPosition = Moved(rec.curve.endPosition, positions);
    } else if (part == 2) {
        // The height goes into startY because the closing glyph is drawn at the start's height.
        rec.curve.endPosition = Moved(rec.curve.endPosition, positions);
        rec.curve.startY = Moved(rec.curve.startY, stepY);
        if (parentheses)
            rec.curve.endY = Moved(rec.curve.endY, stepY);
    }
}
