/*
 * Draws a glissando, drags its ends and keeps the link bits on the note heads in step with it.
 * ComputePoints supplies start, middle and end in the order DragBy uses for gHitPart, and
 * DrawShape joins the outer two. The handler has no state of its own: positions live in the curve
 * record, links in the heads, and the current artist, hit part and score context are globals that
 * must be set beforehand.
 */
#include "notation/GlissandoHandler.h"

#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Glissando.h"
#include "notation/MarkHost.h"
#include "notation/RawHeadHandler.h"
#include "notation/RawNote.h"
#include "notation/StaffUnits.h"

namespace {

int16_t Moved(int16_t value, int64_t delta)
{
    // The sum is formed in 64 bits, so it cannot overflow before it is limited to a short.
    return ClampShort(int64_t(value) + delta);
}

bool HeadBit(const CBarItem* note, int head, uint8_t bit)
{
    // A null item, an item that is not a note or a head number out of range reads as no link, so
    // callers need not check first.
    if (!note || !note->IsNote())
        return false;
    const auto& chord = note->As<CRawNote>();
    return head >= 0 && head < chord.GetHeadCount() && (chord.GetHead(head).ties & bit) != 0;
}

void SetHeadBit(CBarItem* note, int head, uint8_t bit, bool on)
{
    if (!note || !note->IsNote())
        return;
    auto& chord = note->As<CRawNote>();
    if (head < 0 || head >= chord.GetHeadCount())
        return;
    // The head is changed as a copy and handed back through SetHead; the other bits in ties keep
    // their values.
    THeadRec h = chord.GetHead(head);
    if (on)
        h.ties |= bit;
    else
        h.ties &= static_cast<uint8_t>(~bit);
    chord.SetHead(head, h);
}

} // namespace

const CGlissandoHandler& GlissandoHandler()
{
    static const CGlissandoHandler handler;
    return handler;
}

int CGlissandoHandler::ComputePoints(CTieType& curve, POINT* points) const
{
    curve.GetAnchorPoints(points[0], points[2]);
    // Integer halves: ends at (10, 40) and (31, 20) give the middle (20, 30). The caller's array
    // needs room for three points.
    points[1] = POINT{(points[0].x + points[2].x) / 2, (points[0].y + points[2].y) / 2};
    return 3;
}

void CGlissandoHandler::DrawShape(CTieType& curve, POINT* points, int count) const
{
    if (!gCurrentArtist || count < 3)
        return;
    const bool wavy = curve.As<CGlissando>().IsWavy();
    gCurrentArtist->DrawGlyphLine(points[0].x, points[0].y, points[2].x, points[2].y,
                                  wavy ? CGlissando::kWavyGlyph : 0);
}

void CGlissandoHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    // The length is checked before the record is viewed as a glissando, since a shorter one would
    // not hold all the fields changed below.
    if (!GetDragStep(drag, dx, dy) || item.Header().length < CGlissando::kLength)
        return;
    TTieTypeRec& rec = item.As<CGlissando>().Rec();
    const int stepX = LayoutStep(item, dx);
    const int stepY = LayoutStep(item, dy);
    // Part 1, the middle, passes both tests, so both ends move by the same step and the line keeps
    // its slope unless a coordinate hits its limit.
    if (gHitPart == 0 || gHitPart == 1) {
        rec.startX = Moved(rec.startX, stepX);
        rec.startY = Moved(rec.startY, stepY);
    }
    if (gHitPart == 1 || gHitPart == 2) {
        rec.endX = Moved(rec.endX, stepX);
        rec.endY = Moved(rec.endY, stepY);
    }
}

bool CGlissandoHandler::IsEndOn(const CBarItem&, const CBarItem* note, int) const
{
    return HeadBit(note, 0, kHeadGlissEnd);
}

bool CGlissandoHandler::IsStartOn(const CBarItem&, const CBarItem* note, int) const
{
    return HeadBit(note, 0, kHeadGlissStart);
}

void CGlissandoHandler::SetEndOn(CBarItem&, CBarItem* note, bool on, int head) const
{
    SetHeadBit(note, head, kHeadGlissEnd, on);
}

void CGlissandoHandler::SetStartOn(CBarItem&, CBarItem* note, bool on, int head) const
{
    SetHeadBit(note, head, kHeadGlissStart, on);
}

void CGlissandoHandler::MarkDeleted(CBarItem& item) const
{
    if (CTrkBar* trkBar = gScoreContext.trkBar) {
        // FindTieTarget takes head by reference and reports the linked head in it, so it is reset
        // before each search.
        int head = 0;
        if (CRawHead* start = trkBar->FindTieTarget(item, head, true))
            SetHeadBit(start, head, kHeadGlissStart, false);
        head = 0;
        CRawHead* end = trkBar->FindTieTarget(item, head, false);
        if (end && gFoundTrkBar && gFoundTrkBar != trkBar) {
            // The end's note lies in a later bar: that bar is kept for undo before its bit goes.
            PrepareLinkedStore(gFoundTrkBar);
            head = 0;
            // The end is searched for again once its bar has been stored, so the bit is cleared on
            // the note as it is found after that step, not through the earlier pointer.
            end = trkBar->FindTieTarget(item, head, false);
        }
        if (end)
            SetHeadBit(end, head, kHeadGlissEnd, false);
        // Makes the glissando's own bar current again, even when its end was found in a later one.
        trkBar->MakeCurrent();
    }
    // The item is only flagged, not removed, and this happens even without a current bar. It comes
    // last because the searches above still work from the item.
    item.Rec().flags |= kItemDeleted;
}
