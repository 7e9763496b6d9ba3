#include "notation/Symbol.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontMetrics.h"
#include "notation/StaffUnits.h"

bool CSymbol::GetPlaybackEvent(TSymbolEvent& event) const
{
    if ((Rec().item.workFlags & kWorkNoPlayback) != 0)
        return false;
    if (IsFermata()) {
        event =
            TSymbolEvent{true, ClampShort(int64_t(Rec().item.time) + kHoldDelay), GetHoldLength()};
        return true;
    }
    event = TSymbolEvent{false, Rec().item.time, 0};
    return true;
}

POINT CSymbol::GetOrigin() const
{
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    const TSymbolRec& rec = Rec();
    const int x = bar ? bar->PosToXOffset(rec.item.position, rec.x) : StaffUnits(*this, rec.x);
    const int y = staff ? staff->OffsetToY(rec.y) : StaffUnits(*this, rec.y);
    return POINT{x, y};
}

RECT CSymbol::GetCharBounds()
{
    const POINT at = GetOrigin();
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return RECT{at.x, at.y, at.x, at.y};
    const TSymbolRec& rec = Rec();
    artist->PushFont();
    // A glyph is measured in the music font the staff context selected, as it is drawn; the
    // record keeps the font it was placed with, so that measuring it (to draw it, to hit-test
    // it) never changes a bar no task kept.
    if (!IsGlyph())
        SelectFont(rec.font);
    TFontMetrics metrics{};
    artist->GetGlyphMetrics(metrics, rec.code);
    artist->PopFont();
    int left = at.x;
    if (IsCentred())
        left -= metrics.width / 2;
    return RECT{left, at.y - metrics.ascent, left + metrics.width, at.y + metrics.descent};
}
