// Drawing a bar through the current artist: the meter shown at the bar, its barlines, the items of
// every track in two voice passes (the other voices first, then the current one), the bar-level
// items, the courtesy signatures before a system break and what earlier systems' items continue
// into this one. Texts, pictures and graphics go to the page's deferred list (DeferredItems.h)
// and are drawn last, over everything else.
#include "model/Bar.h"

#include "foundation/Geometry.h"
#include "foundation/Messages.h"
#include "model/BarHost.h"
#include "model/DeferredItems.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreHost.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Ending.h"
#include "notation/EngraverSettings.h"
#include "notation/GlyphInfo.h"
#include "notation/KeySig.h"
#include "notation/Lyric.h"
#include "notation/Offscreen.h"
#include "notation/Tie.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kBarlineFinalKind = 4;
constexpr int kBarlineStartRepeatKind = 2;
constexpr int kBarlineEndRepeatKind = 3;
constexpr int kBarlineHeavyKind = 8;
// Not a single stroke: DrawBarline composes it from a heavy barline and the two hook glyphs.
constexpr int kBarlineBracketKind = 255;
constexpr int kGlyphThick = 188;      // the thick stroke of a bracket or final barline
constexpr int kGlyphRepeatLeft = 189; // the start-repeat barline
constexpr int kGlyphRepeatRight = 190;
constexpr int kGlyphRepeatDots = 191;
constexpr int kGlyphHookTop = 59;
constexpr int kGlyphHookBottom = 60;
constexpr int kGlyphWholeRest = 97;
constexpr int kMeasureRepeatSymbol = 142;
// Read in DrawItems only after the item's length is known to exceed this offset.
constexpr int kSymbolCodeOffset = 20;   // a symbol's character code (byte)
constexpr int kDrawAllTimes = -32767;   // DrawItems from this time draws every item
constexpr int kLeastItemSize = 25;      // percent
constexpr int kCourtesyKeyNaturals = 3; // CStaff::DrawKeySignature: the cancelling naturals only

const TBarScoreLinks* Links()
{
    return CBar::GetScoreLinks();
}

// Yields 0 when the links or either callback are missing. The track loops then do not run at all,
// which is what lets TrkBarOf use the links without a check.
int16_t TrackCount()
{
    const TBarScoreLinks* links = Links();
    return links && links->getTrackCount && links->getTrkBar ? links->getTrackCount() : 0;
}

// Precondition: track lies below TrackCount(), which proves that the links and getTrkBar are set.
CTrkBar* TrkBarOf(int track, int bar)
{
    return Links()->getTrkBar(int16_t(track), int16_t(bar));
}

// False while printing, whatever the view setting, so hidden items do not reach paper by this
// route.
bool ShowsHiddenItems()
{
    return gScoreContext.showInvisibles && !gPrinting;
}

bool ShowsBarHandles()
{
    const TScorePos* cursor = GetBarHost().GetCursor();
    return cursor && cursor->showHandles && !gPrinting && !gNoHandleErase;
}

bool InMultiRest(const CBar& bar)
{
    return (bar.Rec().barFlags & kBarInMultiRest) != 0;
}

// A bar drawn as itself: not inside a multi-rest and not the start of one.
bool IsNormal(const CBar& bar)
{
    return !InMultiRest(bar) && bar.Rec().multiRestSpan == 0;
}

bool IsDeferred(const CBarItem& item)
{
    return item.IsText() || item.IsPict() || item.IsGraphic();
}

// A one-line staff: its top and bottom line are the same line.
bool IsSingleLine(const CStaff& staff)
{
    // Clearing the lowest set bit leaves 0 only if it was the sole one: 4 & 3 is 0, so one line;
    // 10 & 9 is 8, so several. An empty mask is ruled out first. The unsigned type keeps a set top
    // bit from spreading into higher bits when the value is widened.
    const uint16_t mask = static_cast<uint16_t>(staff.Rec().lineMask);
    return mask != 0 && (mask & (mask - 1)) == 0;
}

} // namespace

// Works in layers, where the later cover the earlier: meter, barlines, track items, bar-level
// items, courtesy signatures. Without an artist nothing is drawn.
void CBar::Draw()
{
    MakeCurrent();
    CArtist* artist = gCurrentArtist;
    CLine* line = GetLine();
    if (!artist)
        return;
    artist->SetDrawMode(R2_COPYPEN);
    artist->SetBackgroundMode(13);
    TBarRec& rec = Rec();

    if ((rec.barFlags & kBarShowMeter) && line) {
        // An item of an earlier bar may reach over the place of the meter: clear it first.
        bool reached = false;
        // Relies on the carriedSpan that DrawItems stored when the earlier bar was last drawn. Bar
        // 3 with a span of 2 reaches bar 5, since 3 + 2 >= 5. The walk ends at the first bar that
        // reaches here or when no earlier one is left.
        for (CBar* earlier = GetRelativeBar(-1); earlier && !reached;
             earlier = earlier->GetRelativeBar(-1))
            reached = earlier->GetIndex() + earlier->Rec().carriedSpan >= GetIndex();
        const int meterX = GetMeterX();
        for (int16_t i = 0; i < line->GetStaffCount(); ++i) {
            CStaff* staff = line->GetStaff(i);
            if (!staff->IsMarked() || (staff->Rec().flagsB & kStaffBNoMeter))
                continue;
            if (reached) {
                const RECT area{meterX - staff->ToDeviceUnits(60), staff->GetTop(),
                                meterX + staff->ToDeviceUnits(GetMeterWidth() + 60),
                                staff->GetBottom()};
                artist->EraseRect(area);
            }
            staff->DrawMeter(meterX, rec.meter);
            // The erased area ran from the staff's top to its bottom and took the staff lines with
            // it, so they are drawn again.
            if (reached)
                staff->DrawLines();
        }
    }
    artist->SetMusicFont(24);
    if (GetStartBarline() != 0)
        DrawBarline(GetLeft(), GetStartBarline());

    // The end barline of a multi-rest is that of its last bar; bars inside one draw none.
    if (!InMultiRest(*this)) {
        const CBar* endBar = this;
        // A span of 4 starting at bar 10 takes the barline of bar 13, three bars on. If that bar
        // does not exist, this bar's own barline is used.
        if (rec.multiRestSpan > 1)
            if (const CBar* last = GetRelativeBar(rec.multiRestSpan - 1))
                endBar = last;
        int kind = endBar->GetEndBarline();
        const CScore* score = gScoreContext.score;
        // Only a standard barline is turned into a final one; another kind set on the last bar
        // stays. The test looks at endBar, so a multi-rest that closes the score gets the final
        // barline too.
        if (kind == kBarlineStandard && endBar->IsLastElement() && score &&
            score->Switches().autoFinalBarline)
            kind = kBarlineFinalKind;
        DrawBarline(GetRight(), kind);
    }

    DrawItems(kDrawAllTimes);
    DrawBarItems();
    if (rec.barFlags & kBarCourtesy)
        DrawCourtesy();
}

// Splits the system's staves into groups that share one unbroken barline and draws the given kind
// once per group, from the top of its first staff to the bottom of its last visible one. Repeat
// dots are still placed staff by staff.
void CBar::DrawBarline(int x, int kind)
{
    CArtist* artist = gCurrentArtist;
    CLine* line = GetLine();
    if (!artist || !line || line->GetStaffCount() == 0)
        return;
    const int size = line->Rec().staffSize;
    artist->SetMusicFont(size);
    gBarlineWidth = AdjustForSize(gEngraver->m_barlineThickness, int16_t(size));
    // Never below 1: a scaled thickness of 15 gives 15 / 20 = 0, which is raised to 1.
    const int width = std::max(1, gBarlineWidth / 20);
    const bool atRightEdge = x == line->Rec().right;
    const RECT* update = GetUpdateRect();
    const int16_t count = line->GetStaffCount();
    // Where the handle goes if no group is found. Otherwise each group overwrites it, even one
    // outside the update area, so the handle ends up at the bottom of the last group.
    int foot = line->Rec().bottom;

    // Each staff sets the font to its own height for its dots, so the system's size has to be put
    // back before the next barline is drawn.
    auto drawDots = [&](int dotsX, int16_t first, int16_t last) {
        for (int16_t i = first; i <= last; ++i) {
            CStaff* staff = line->GetStaff(i);
            if (!staff->IsVisible())
                continue;
            artist->SetMusicFont(staff->GetStaffHeight());
            artist->DrawMappedGlyph(dotsX, staff->GetMiddleY() + 2 * staff->GetLineSpacing(),
                                    kGlyphRepeatDots);
        }
        artist->SetMusicFont(size);
    };

    for (int16_t i = 0; i < count; ++i) {
        CStaff* staff = line->GetStaff(i);
        // The last staff may start a group even if it shows no barlines. A hidden staff cannot
        // start one, but it can lie inside one.
        if (!staff->IsVisible() || !(staff->ShowsBarlines() || i == count - 1))
            continue;
        // The group runs on while a staff shows barlines and is joined to the next one.
        const int16_t first = i;
        // Kept apart from i so that hidden staves at the end of a group do not lengthen the line.
        // With staves 0, 1 and 2 joined and 2 hidden, i advances to 2 but the barline stops at the
        // bottom of staff 1.
        int16_t lastVisible = i;
        while (i + 1 < count && line->GetStaff(i)->ShowsBarlines() &&
               (line->GetStaff(i)->Rec().flagsA & kStaffAJoined)) {
            ++i;
            if (line->GetStaff(i)->IsVisible())
                lastVisible = i;
        }
        const int top = line->GetStaff(first)->GetTop();
        const int bottom = line->GetStaff(lastVisible)->GetBottom();
        foot = bottom;
        // Only the vertical extent is compared; x plays no part in this test.
        if (update && (bottom < update->top || top > update->bottom))
            continue;
        switch (kind) {
        case kBarlineStandard:
        case kBarlineDouble:
        case kBarlineHeavyKind:
            artist->DrawBarline(x, top, bottom, kind, atRightEdge ? 2 : 0);
            break;
        case kBarlineStartRepeatKind:
        // Kind 7 is placed and dotted like a start repeat, but the artist receives the kind
        // unchanged.
        case 7: {
            int offset = 0;
            if (GetIndex() != 0) {
                const CBar* previous = GetRelativeBar(-1);
                const int previousEnd = previous ? previous->GetEndBarline() : 0;
                // After an end-repeat or final barline the start repeat moves left by the width of
                // a thick stroke, into the place of the barline that closes the previous bar.
                // After other kinds it moves by half a barline: a width of 5 gives -2. Bar 0 has
                // no neighbour and is not shifted.
                offset = previousEnd == kBarlineEndRepeatKind || previousEnd == kBarlineFinalKind
                             ? -artist->GetCharWidth(kGlyphThick)
                             : -width / 2;
            }
            artist->DrawBarline(x + offset, top, bottom, kind, 0);
            // The dots stand three quarters of their own width past the barline glyph. At x 100
            // with no offset, a glyph 12 wide and dots 8 wide, they start at 100 + 12 + 6 = 118.
            drawDots(x + offset + artist->GetCharWidth(kGlyphRepeatLeft) +
                         3 * artist->GetCharWidth(kGlyphRepeatDots) / 4,
                     first, lastVisible);
            break;
        }
        case kBarlineEndRepeatKind:
        case kBarlineFinalKind:
            // A final barline is passed to the artist as an end repeat; what sets the two apart is
            // that only the end repeat gets dots.
            artist->DrawBarline(x, top, bottom, kBarlineEndRepeatKind, 2);
            if (kind == kBarlineEndRepeatKind)
                drawDots(x - artist->GetCharWidth(kGlyphRepeatRight) -
                             7 * artist->GetCharWidth(kGlyphRepeatDots) / 4,
                         first, lastVisible);
            break;
        case kBarlineDashed:
            artist->DrawStyledLine(x, top, x, bottom, 2);
            break;
        case kBarlineInvisible:
            if (!gPrinting && gScoreContext.showInvisibles) {
                // Moved inwards at the system's right edge and to the right elsewhere. With a
                // width of 4 that is x - 2 or x + 2.
                const int at = atRightEdge ? x - width / 2 : x + width / 2;
                artist->DrawGreyLine(at, top, at, bottom);
            }
            break;
        case kBarlineBracketKind:
            artist->DrawBarline(x, top, bottom, kBarlineHeavyKind, 0);
            artist->DrawMappedGlyph(x, top, kGlyphHookTop);
            artist->DrawMappedGlyph(x, bottom, kGlyphHookBottom);
            break;
        default:
            break;
        }
    }
    artist->SetMusicFont(size);
    if (ShowsBarHandles())
        artist->DrawHandle(x, foot, (Rec().barFlags & kBarFixedWidth) != 0);
}

// Draws the items at or after fromTime, then the whole rests of empty staves, the deferred items
// unless a caller is collecting them, and on the first bar of a later system what runs on from
// earlier ones. It also rebuilds carriedSpan, which later bars depend on.
void CBar::DrawItems(int fromTime)
{
    MakeCurrent();
    CArtist* artist = gCurrentArtist;
    CScore* score = gScoreContext.score;
    if (!artist)
        return;
    TBarRec& rec = Rec();
    const bool showHidden = ShowsHiddenItems();
    const bool normal = IsNormal(*this);
    // Built anew from the items below. They are counted before the time, visibility and
    // update-area tests, so a partial redraw does not shorten the span that Draw and
    // ForEachContinuation read from later bars.
    rec.carriedSpan = 0;
    artist->SetMusicFont(24);
    const RECT update = *GetUpdateRect();
    const bool allVoices = !score || score->GetHost().ShowsAllVoices();
    const int currentVoice = score ? score->GetHost().GetCurrentVoice() : 0;
    const bool voiceColours = score && score->Switches().voicesInColours;
    const int16_t tracks = TrackCount();

    for (int16_t t = 0; t < tracks; ++t) {
        CTrkBar* trkBar = TrkBarOf(t, GetIndex());
        if (!trkBar)
            continue;
        trkBar->MakeCurrent();
        // When all voices are shown, the loop starts at 1 and runs once without the voice filter.
        // Otherwise pass 0 draws the other voices and pass 1 puts the current one on top of them.
        for (int pass = allVoices ? 1 : 0; pass < 2; ++pass) {
            ForEachLiveItem(trkBar, [&](CBarItem& item) {
                const int voice = item.GetVoice();
                // With current voice 1, an item of voice 0 gives false != false in pass 0 and is
                // kept; in pass 1 it gives false != true and is skipped. Each item is thus handled
                // in exactly one pass.
                if (!allVoices && (voice == currentVoice) != (pass == 1))
                    return false;
                if (item.IsData()) {
                    // Data items are left out of carriedSpan and appear only in a bar drawn as
                    // itself.
                    if (!normal)
                        return false;
                } else {
                    rec.carriedSpan = std::max(rec.carriedSpan, item.GetBarSpan());
                }
                if (item.Rec().time < fromTime)
                    return false;
                const bool hidden = (item.Rec().flags & kItemInvisible) != 0;
                const bool selected = (item.Rec().flags & kItemSelected) != 0;
                if (hidden && !showHidden && !selected)
                    return false;
                // In and at the start of a multi-rest, only these kinds remain of the items that
                // are not data.
                if (!normal &&
                    !(item.IsTempo() || item.IsText() || item.IsKeySig() || item.IsMultiRest()))
                    return false;
                // Has to come before the visibility test, which reads the staff this sets, and
                // before the item's extent is compared with the update area.
                item.SetStaffContext();
                // Nothing of a hidden staff is drawn: the staff has no place on the page.
                if (gScoreContext.staff && !gScoreContext.staff->IsVisible())
                    return false;
                if (item.IsNoteOrRest()) {
                    // Notes and rests are tested by their horizontal position alone, so one whose
                    // staff lies above or below the update area still passes here.
                    const int x = PosToX(item.Rec().position);
                    if (x < update.left || x > update.right)
                        return false;
                } else if (!item.IntersectsRect(update)) {
                    return false;
                }
                // The raised size is written into the item itself, so 10 percent becomes 25 and
                // stays so. A stored 0 is left as it is. The staff context is set again because it
                // was made with the old size.
                if (item.Header().sizePercent != 0 && item.Header().sizePercent < kLeastItemSize) {
                    Trace("Minimum Limit");
                    item.Header().sizePercent = kLeastItemSize;
                    item.SetStaffContext();
                }
                if (IsDeferred(item)) {
                    CDeferredItems::Add(trkBar, &item);
                    return false;
                }
                // The earlier test looked only at x. In this mode the note's whole extent must
                // meet the update area as well.
                if (gNoHandleErase && item.IsNoteOrRest() && !item.IntersectsRect(update))
                    return false;
                // Silver wins over orange. It marks, on screen only, note-bound items of voices
                // that are not shown and hidden items that are visible just because the view asks
                // for them. A selected hidden item keeps its normal colour. Orange is for odd
                // voice numbers and also applies in print.
                if (!gPrinting && ((item.IsNoteBound() && score && !score->IsVoiceShown(voice)) ||
                                   (hidden && !selected)))
                    artist->SetColor(kColorSilver);
                else if (voiceColours && (voice & 1) && item.UsesVoiceColour())
                    artist->SetColor(kColorOrange);
                item.Draw();
                // Put back at once, or the colour would carry over to whatever is drawn next.
                artist->SetColor(kColorBlack);
                return false;
            });
        }
    }

    // Empty staves get a whole rest in the middle of the bar.
    CLine* line = GetLine();
    if (score && score->Switches().filledMeasureRests && normal && line) {
        // A staff holds music when its track has a note or rest here, or when heads or rests of
        // a neighbouring track are drawn on it.
        std::vector<bool> occupied(std::size_t(std::max<int16_t>(tracks, 0)), false);
        // Offsets can point past the outer staves: a head one staff above track 0 gives -1, which
        // is ignored rather than used as an index.
        auto occupy = [&](int t) {
            if (t >= 0 && t < tracks)
                occupied[std::size_t(t)] = true;
        };
        for (int16_t t = 0; t < tracks; ++t) {
            ForEachLiveItem(TrkBarOf(t, GetIndex()), [&](CBarItem& item) {
                if (!item.IsNoteOrRest())
                    return false;
                // The track's own staff counts as occupied even if its heads all lie on
                // neighbouring staves.
                occupy(t);
                if (item.IsRest()) {
                    occupy(t + item.GetStaffOffset());
                } else {
                    for (int h = 0; h < item.GetHeadCount(); ++h)
                        occupy(t + item.GetHeadStaffOffset(h));
                }
                return false;
            });
        }
        for (int16_t t = 0; t < tracks; ++t) {
            CStaff* staff = line->GetStaff(t);
            CTrack* track = GetTrack(t);
            if (!staff || !track || !staff->IsVisible() || !staff->IsMarked() ||
                !(track->Rec().staffFlags & kStaffFilledRests))
                continue;
            const CBar* previous = GetRelativeBar(-1);
            // The visitor returns true on a match, which ends the walk and hands back that item;
            // null means there was no such symbol. The length test comes first because the code
            // byte lies at offset 20, so a record needs at least 21 bytes. A match in the previous
            // bar suppresses the rest here.
            const bool repeated =
                previous && ForEachLiveItem(TrkBarOf(t, previous->GetIndex()), [](CBarItem& item) {
                                return item.IsSymbol() &&
                                       item.Header().length > kSymbolCodeOffset &&
                                       item.Bytes()[kSymbolCodeOffset] == kMeasureRepeatSymbol;
                            }) != nullptr;
            if (occupied[std::size_t(t)] || repeated)
                continue;
            int y = staff->GetMiddleY();
            // On a one-line percussion staff the rest goes one line spacing further down, as y
            // grows towards the bottom of the page.
            if (track->IsPercussion() && IsSingleLine(*staff))
                y += staff->GetLineSpacing();
            artist->SetMusicFont(staff->GetStaffHeight());
            artist->DrawGlyphCentered(GetCenterX(), y, kGlyphWholeRest);
        }
    }

    // While a caller is collecting, the list is left to that caller, so that texts and pictures of
    // this bar are not covered by bars drawn after it.
    if (!CDeferredItems::IsCollecting())
        CDeferredItems::DrawAll();
    // Bar 0 also begins a system but has nothing before it that could run on.
    if (IsFirstInLine() && GetIndex() != 0)
        DrawContinuations();
}

// Draws the items that belong to the bar rather than to a track. Inside a multi-rest that is
// limited to jumpers other than endings, and neither the borrowed bar number nor a running ending
// is looked at.
void CBar::DrawBarItems()
{
    MakeCurrent();
    CLine* line = GetLine();
    if (line && line->GetStaffCount() > 0) {
        // Bar-level items have no track of their own, so the first visible staff and its track bar
        // serve as their context.
        const int16_t first = int16_t(line->GetFirstVisibleStaff());
        if (CTrkBar* trkBar = TrackCount() > first ? TrkBarOf(first, GetIndex()) : nullptr)
            trkBar->MakeCurrent();
        gScoreContext.staff = line->GetStaff(first);
    }
    const bool showHidden = ShowsHiddenItems();
    if (InMultiRest(*this)) {
        ForEachLiveBarItem(GetItems(), [](CBarItem& item) {
            if (item.IsJumper() && !item.IsEnding())
                item.Draw();
            return false;
        });
        return;
    }
    ForEachLiveBarItem(GetItems(), [&](CBarItem& item) {
        // Beat charts are for the screen only, and only where the bar asks for one and does not
        // start a multi-rest.
        if (item.IsBeatChart() &&
            (!(Rec().barFlags & kBarShowChart) || gPrinting || Rec().multiRestSpan != 0))
            return false;
        if ((item.Rec().flags & kItemInvisible) && !showHidden)
            return false;
        if (item.IsBarNumber() && !ShowsNumberOf(item))
            return false;
        item.Draw();
        return false;
    });
    // A bar without a number of its own shows the one of its source bar where that item's rule
    // puts a number on this bar.
    if (!GetCachedBarNumber())
        if (CBarItem* number = GetBarNumberItem(false); number && ShowsNumberOf(*number))
            number->Draw();
    // An ending that reaches here from an earlier bar draws its line across this bar (and its
    // right hook when the bar ends it), on whatever system this bar lies.
    const int16_t source = Rec().endingSource;
    // A source equal to this bar is excluded because the loop over its own items has already
    // handled the ending; a negative one means there is none. Source 4 seen from bar 6 gives a
    // relative step of -2.
    if (source >= 0 && source < GetIndex())
        if (CBar* start = GetRelativeBar(source - GetIndex()))
            ForEachLiveBarItem(start->GetItems(), [&](CBarItem& item) {
                // A record shorter than kLength does not hold the fields of an ending and must not
                // be read as one.
                if (item.IsEnding() && item.Header().length >= CEnding::kLength)
                    item.As<CEnding>().DrawInBar(*start);
                return false;
            });
}

// Announces the key and meter of the next bar. At a system break they go to the right of the end
// barline; within a system only cancelling naturals are drawn, to the left of it.
void CBar::DrawCourtesy()
{
    CArtist* artist = gCurrentArtist;
    CLine* line = GetLine();
    CBar* next = GetRelativeBar(1);
    if (!artist || !line || !next)
        return;
    const bool systemBreak = next->IsFirstInLine();
    // Within a system, a bar hidden in a multi-rest has no place for signatures. Before a system
    // break they stand past the right edge and are still wanted.
    if (InMultiRest(*this) && !systemBreak)
        return;
    CLine* nextLine = next->GetLine();
    // The widest key signature over all staves, in symbols plus one for spacing. Being shared, it
    // puts the meters of equally sized staves at the same x.
    int widest = 0;
    const int16_t tracks = TrackCount();
    for (int16_t t = 0; t < tracks; ++t) {
        CTrack* track = GetTrack(t);
        CStaff* staff = line->GetStaff(t);
        if (!track || !staff || !staff->IsVisible() ||
            !(track->Rec().staffFlags & kStaffKeySignature))
            continue;
        ForEachLiveItem(TrkBarOf(t, next->GetIndex()), [&](CBarItem& item) {
            if (!item.IsKeySig())
                return false;
            const CKeySig& keySig = item.As<CKeySig>();
            const TKeySigRec& key = keySig.Rec();
            if (key.key == key.previousKey)
                return false;
            // A change to key 0 is announced only before a system break.
            if (key.key == 0 && !systemBreak)
                return false;
            if (systemBreak) {
                const int x = GetRight() + staff->GetLineSpacing();
                staff->DrawKeySignature(GetRight(), x, key.key, key.previousKey, key.clef,
                                        keySig.GetCancelMode(), 2, false);
            } else if (keySig.HasNaturalsApart()) {
                // Stepped back by the offset of the end barline's type, so that the naturals stand
                // clear of it.
                const int x = GetRight() - staff->ToDeviceUnits(GetTypeOffset(GetEndBarline()));
                staff->DrawKeySignature(x, x, key.key, key.previousKey, key.clef,
                                        keySig.GetCancelMode(), kCourtesyKeyNaturals, true);
            }
            widest = std::max(widest, keySig.CountSymbols() + 1);
            return false;
        });
    }
    if (systemBreak && (next->Rec().meter.displayFlags & kMeterCourtesy) && nextLine) {
        for (int16_t i = 0; i < line->GetStaffCount(); ++i) {
            CStaff* staff = line->GetStaff(i);
            const CStaff* nextStaff = nextLine->GetStaff(i);
            if (!staff->IsVisible() || !nextStaff || !nextStaff->ShowsStartMeter())
                continue;
            const int spacing = staff->GetLineSpacing();
            // With the right edge at 500, a spacing of 8 and widest at 3, the meter stands at 500
            // + 24 + 4 = 528. Without a key signature it starts at 500.
            const int x = GetRight() + widest * spacing + (widest != 0 ? spacing / 2 : 0);
            staff->DrawMeter(x, next->Rec().meter);
        }
    }
}

// Visits each item of an earlier system that reaches this bar. During a visit the bars it covers
// before this one are moved into this system's coordinates, so the item can work out its shape as
// if the systems were one long line. The visitor must return normally, because the positions are
// put back only after it.
void CBar::ForEachContinuation(const std::function<void(CBarItem&, int16_t)>& visit)
{
    CLine* line = GetLine();
    const TBarScoreLinks* links = Links();
    if (!line || !links || !links->getLine || !links->getLineRight || !links->getBarCount)
        return;
    // The visits make other track bars and staves current; the saver brings the caller's context
    // back on leaving.
    CScoreContextSaver saver;
    const int32_t thisLine = GetLineIndex();
    const int lastBar = links->getBarCount() - 1;
    const int16_t tracks = TrackCount();

    // The left x (points) each earlier system is shifted by so that it ends where this one's
    // bars begin, the systems between laid end to end.
    auto firstLeftOf = [&](int32_t lineIndex) {
        CLine* system = links->getLine(lineIndex);
        const CBar* first = system ? system->GetBar(0) : nullptr;
        return first ? first->GetLeft() : 0;
    };
    // Let this system's bars begin at 60. If the system before ends at 500, its shift is 60 - 500
    // = -440, and its end lands on 60. If that system's bars begin at 40 and the one before it
    // ends at 480, the latter's shift is -440 + 40 - 480 = -880. Its end then lands on -400, just
    // where the following system now begins.
    auto shiftFor = [&](int32_t lineIndex) {
        int shift = GetLeft();
        for (int32_t l = thisLine - 1; l >= lineIndex; --l) {
            CLine* system = links->getLine(l);
            const int right = system ? links->getLineRight(*system) : 0;
            shift -= right;
            if (l > lineIndex)
                shift += firstLeftOf(l);
        }
        return shift;
    };

    for (CBar* earlier = GetRelativeBar(-1); earlier; earlier = earlier->GetRelativeBar(-1)) {
        // A cheap way to pass over bars with nothing that reaches here; the walk still goes back
        // to the start of the score, since a long item may begin many systems earlier.
        if (earlier->GetIndex() + earlier->Rec().carriedSpan < GetIndex())
            continue;
        for (int16_t t = 0; t < tracks; ++t) {
            CTrkBar* trkBar = TrkBarOf(t, earlier->GetIndex());
            ForEachLiveItem(trkBar, [&](CBarItem& item) {
                // Ties are left to DrawContinuations, which redraws them from a scratch copy.
                if (item.IsTie() || item.GetBarSpan() <= 0)
                    return false;
                int span = std::min<int>(item.GetBarSpan(), 1024);
                // A span running past the score's end is shortened in the item itself. From bar 8
                // with a span of 5 and a last bar of 10, it becomes 2.
                if (earlier->GetIndex() + span > lastBar) {
                    span = lastBar - earlier->GetIndex();
                    item.SetSpanEnd(int16_t(span), 1023);
                }
                CBar* endBar = earlier->GetRelativeBar(span);
                // Items that end within their own system, or before this bar, have nothing to show
                // here.
                if (!endBar || endBar->GetLineIndex() <= earlier->GetLineIndex() ||
                    endBar->GetIndex() < GetIndex())
                    return false;
                // The covered bars of earlier systems continue this system's coordinates.
                struct TSaved
                {
                    CBar* bar;
                    int32_t left;
                    int32_t line;
                };
                std::vector<TSaved> saved;
                for (CBar* covered = earlier; covered && covered->GetIndex() < GetIndex();
                     covered = covered->GetRelativeBar(1)) {
                    saved.push_back({covered, covered->GetLeft(), covered->GetLineIndex()});
                    // The shift depends on the bar's true system, so it must be worked out before
                    // SetLineIndex replaces that index.
                    covered->SetLeft(covered->GetLeft() + shiftFor(covered->GetLineIndex()));
                    covered->SetLineIndex(thisLine);
                }
                trkBar->MakeCurrent();
                line->MakeCurrent();
                gScoreContext.staff = line->GetStaff(t);
                // Set only after the bars have moved and the track bar, system and staff are
                // current, so that the item draws on this system.
                item.SetStaffContext();
                visit(item, t);
                for (const TSaved& s : saved) {
                    s.bar->SetLeft(s.left);
                    s.bar->SetLineIndex(s.line);
                }
                return false;
            });
        }
    }
}

// Completes the first bar of a system: first the spanning items of earlier systems, then lyric
// lines and one-bar ties from the bar just before.
void CBar::DrawContinuations()
{
    CLine* line = GetLine();
    const TBarScoreLinks* links = Links();
    if (!line || !links || !links->getLine || !links->getLineRight || !links->getBarCount)
        return;
    ForEachContinuation([](CBarItem& item, int16_t) { item.Draw(); });
    CScoreContextSaver saver;
    const int16_t tracks = TrackCount();

    // Lyric lines and ties that run on from the last bar of the system before.
    CBar* previous = GetRelativeBar(-1);
    CArtist* artist = gCurrentArtist;
    const bool firstOnPage = (line->Rec().systemFlags & kLineFirstOnPage) != 0;
    for (int16_t t = 0; previous && artist && t < tracks; ++t) {
        CStaff* staff = line->GetStaff(t);
        CTrkBar* here = TrkBarOf(t, GetIndex());
        if (!staff || !staff->IsVisible() || !here)
            continue;
        ForEachLiveItem(TrkBarOf(t, previous->GetIndex()), [&](CBarItem& item) {
            if (item.IsLyric() && firstOnPage && item.Header().length >= CLyric::kLength) {
                // The lyric draws its own run-on line except onto a new page.
                const CLyric& lyric = item.As<CLyric>();
                if (lyric.HasLine() && lyric.EndsInNextBar()) {
                    // The line lies at the height of the lyric's own verse row, moved by that
                    // lyric's individual y.
                    const int y =
                        staff->OffsetToY(staff->Rec().verseLines[lyric.GetRow()] + lyric.Rec().y);
                    artist->DrawLineWidth(GetLeft(), y,
                                          GetLeft() + Rec().prefixWidth + staff->GetLineSpacing(),
                                          y, 10);
                }
            } else if (item.IsTie() && item.GetBarSpan() == 1 &&
                       item.Header().length >= CTie::kLength) {
                // A scratch copy of the tie comes in from left of the system's start to its note.
                alignas(8) unsigned char bytes[CTie::kLength];
                // The original must stay as it is, so the changes below go to a local buffer. It
                // is aligned because it is used as an item record, and its length is set to
                // kLength as no more bytes than that were copied.
                std::memcpy(bytes, &item, sizeof(bytes));
                auto* scratch = reinterpret_cast<CBarItem*>(bytes);
                TTieRec& tie = scratch->As<CTie>().Rec();
                scratch->Header().length = CTie::kLength;
                scratch->Rec().flags &= uint8_t(~kItemSelected);
                scratch->Rec().position = 0;
                // Start and end now both refer to this bar: the curve comes from 360 units left of
                // the start and ends 60 to either side, depending on the sign of the curvature.
                tie.curve.endBarOffset = 0;
                tie.curve.startX = -360;
                tie.curve.endX = tie.curvature < 0 ? -60 : 60;
                here->MakeCurrent();
                line->MakeCurrent();
                gScoreContext.staff = staff;
                scratch->SetStaffContext();
                scratch->Draw();
            }
            return false;
        });
    }
    MakeCurrent();
}

// Redraws a chosen set of items around a rectangle: data items, symbols, texts and barres. Unlike
// DrawItems it leaves carriedSpan alone and draws texts at once instead of deferring them.
void CBar::DrawItemsInRect(const RECT& rect)
{
    MakeCurrent();
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const int inflate = ScaleSize(6);
    const RECT area{rect.left - inflate, rect.top - inflate, rect.right + inflate,
                    rect.bottom + inflate};
    artist->SetMusicFont(24);
    const bool normal = IsNormal(*this);
    const bool withSpan = Rec().multiRestSpan != 0;
    const bool showHidden = ShowsHiddenItems();
    const int16_t tracks = TrackCount();
    for (int16_t t = 0; t < tracks; ++t) {
        CTrkBar* trkBar = TrkBarOf(t, GetIndex());
        if (!trkBar)
            continue;
        trkBar->MakeCurrent();
        ForEachLiveItem(trkBar, [&](CBarItem& item) {
            const bool hidden = (item.Rec().flags & kItemInvisible) != 0;
            if (hidden && !showHidden && !(item.Rec().flags & kItemSelected))
                return false;
            bool draw = false;
            // Data items are drawn without comparing them with the area.
            if (item.IsData()) {
                draw = normal;
            } else if (normal || (withSpan && (item.IsTempo() || item.IsText()))) {
                if (item.IsSymbol() || item.IsText() || item.IsBarre()) {
                    // The extent depends on the staff context, so this must come before the
                    // intersection test.
                    item.SetStaffContext();
                    draw = item.IntersectsRect(area);
                }
            }
            if (draw) {
                item.SetStaffContext();
                item.Draw();
            }
            return false;
        });
    }
    // The font goes back to the height of the staff that was last made current, as the items may
    // have changed it.
    if (CStaff* staff = gScoreContext.staff)
        artist->SetMusicFont(staff->GetStaffHeight());
}

// Repaints the bar's area from fromTime on, through an offscreen picture if one can be had,
// otherwise by erasing and drawing in place.
void CBar::Redraw(int fromTime)
{
    MakeCurrent();
    CLine* line = GetLine();
    if (!gCurrentArtist || !line)
        return;
    RECT area;
    GetBounds(area);
    // A margin of half the staff space, for items that stick out a little: a space of 20 gives 60
    // * 20 / 120 = 10.
    const int inflate = MulDiv(60, std::max<int>(line->Rec().staffSpace, 1), 120);
    area.left -= inflate;
    area.top -= inflate;
    area.right += inflate;
    area.bottom += inflate;
    COffscreen offscreen;
    if (offscreen.Begin(area)) {
        DrawItems(fromTime);
        offscreen.End(0);
    } else {
        gCurrentArtist->EraseRect(area);
        DrawItems(fromTime);
    }
    // DrawItems leaves other track bars and staves current, so the bar is made current again
    // before the staff lines.
    MakeCurrent();
    // Both ways of repainting replace the background, and DrawItems does not put the staff lines
    // back, so they are drawn last.
    for (int16_t i = 0; i < line->GetStaffCount(); ++i) {
        CStaff* staff = line->GetStaff(i);
        if (staff->IsMarked() && staff->IsVisible())
            staff->DrawLines();
    }
}
