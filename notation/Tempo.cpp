/*
 * Measures and draws a tempo mark: optional words, then a beat note, "=" and a number or a second
 * note. MeasureParts and Paint both start from TempoAnchor and step past the words by markX and
 * markY; GetParts and Paint then add the lift from LiftOverSlurs, so the rectangles follow the
 * drawing. Places come from gScoreContext and widths from gCurrentArtist, so the staff context
 * must be current first. The lift is worked out anew at each call and leaves the record alone,
 * whereas RaiseOverNotes changes the stored y offset.
 */
#include "notation/Tempo.h"

#include "foundation/Geometry.h"
#include "model/Bar.h"
#include "model/DragInfo.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Durations.h"
#include "notation/FontChoices.h"
#include "notation/MarkHost.h"
#include "notation/RawHead.h"
#include "notation/Slur.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Scales by the current staff when there is one, else by the item's own conversion, so a mark
// measured without a staff still gets device units.
int TempoStaffUnits(const CScoreItem& item, int layoutUnits)
{
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->ToDeviceUnits(layoutUnits) : item.ToDeviceUnits(layoutUnits);
}

// The mark's anchor: the x of its bar position plus its x offset, its baseline on the staff.
POINT TempoAnchor(const CTempo& tempo)
{
    const TTempoRec& rec = tempo.Rec();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    // Without a current bar or staff the offset is merely scaled, so the anchor is then relative
    // to 0 and not to a bar position or staff line.
    const int x = bar ? bar->PosToXOffset(rec.item.position, rec.x) : TempoStaffUnits(tempo, rec.x);
    const int y = staff ? staff->OffsetToY(rec.y) : TempoStaffUnits(tempo, rec.y);
    return POINT{x, y};
}

// How far (device units) a mark over the staff whose rectangle is `extent` rises so that it
// stands a step clear above the upward slurs of its staff that pass under it: those of the bars
// of its system, and those that run on into its system from an earlier one, each where it is
// drawn. 0 when none comes near.
int LiftOverSlursBelow(const CTempo& tempo, const RECT& extent)
{
    // The context is read into locals first, because the walk below makes other track-bars
    // current.
    const CBar* bar = gScoreContext.bar;
    CLine* line = gScoreContext.line;
    const CStaff* staff = gScoreContext.staff;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    // A y above 0 puts the mark below the staff's middle line, so it is left where it is. An empty
    // extent, as when there was no artist to measure with, also gives 0.
    if (!bar || !line || !staff || !links || !links->getTrkBar || extent.right <= extent.left ||
        tempo.Rec().y > 0)
        return 0;
    // A mark attached to a staff keeps clear of the slurs on its own track; a detached one looks
    // at the first visible staff of the system.
    const int track = tempo.IsStaffAttached() && gScoreContext.track
                          ? gScoreContext.track->GetIndex()
                          : line->GetFirstVisibleStaff();
    if (track < 0)
        return 0;
    // Half a line space, but at least 1 so that a very small staff still leaves a gap.
    const int gap = std::max(staff->GetLineSpacing() / 2, 1);
    int lift = 0;
    const auto clear = [&](CBarItem& item) {
        // The length is tested before the record is used as a slur, since a shorter one would not
        // hold the fields a slur reads.
        if (item.IsDeleted() || item.Header().kind != CSlur::kKind ||
            item.Header().length < CSlur::kLength)
            return;
        auto& slur = item.As<CSlur>();
        if (!slur.IsCurveUp())
            return;
        POINT points[kMaxCurvePoints];
        if (slur.ComputePoints(points) < 4)
            return;
        constexpr int kSegments = 32;
        POINT flat[kSegments + 2];
        const int count = FlattenBezier(points, flat, kSegments);
        // The curve is tested piece by piece, so that only the stretch crossing the mark's width
        // counts and not a peak to one side of it.
        for (int i = 1; i < count; ++i) {
            const POINT& a = flat[i - 1];
            const POINT& b = flat[i];
            if (std::max(a.x, b.x) < extent.left || std::min(a.x, b.x) > extent.right)
                continue;
            const int top = std::min(a.y, b.y);
            // y grows downward. With extent.bottom 100, top 95 and gap 4 the mark must end at 91,
            // so the lift is 9; with extent.bottom 80 the sum is -11 and the lift stays as it was.
            // The largest lift of the pieces wins.
            lift = std::max<int>(lift, extent.bottom - (top - gap));
        }
    };
    CScoreContextSaver saver;
    // Pushed after the early returns, so each push meets its PopFont below, whatever font the slur
    // computations select.
    if (gCurrentArtist)
        gCurrentArtist->PushFont();
    const int first = line->Rec().firstBar;
    for (int b = first; b < first + line->Rec().barCount; ++b) {
        CTrkBar* trkBar = links->getTrkBar(int16_t(track), int16_t(b));
        if (!trkBar)
            continue;
        trkBar->MakeCurrent();
        for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            clear(*item);
        }
    }
    // A slur begun in an earlier system is not in the item lists walked above, so it is reached
    // through the system's first bar. The score's bar 0 has nothing before it to run on from.
    if (CBar* opening = line->GetBar(0); opening && opening->GetIndex() > 0)
        opening->ForEachContinuation([&](CBarItem& item, int16_t itemTrack) {
            if (itemTrack == track)
                clear(item);
        });
    if (gCurrentArtist)
        gCurrentArtist->PopFont();
    return lift;
}

// Needs a current artist and changes its font; callers stand between PushFont and PopFont.
void SelectTempoSpec(const CScoreItem& item, const TFontSpec& spec)
{
    gCurrentArtist->SetFont(spec.font, item.ScaleSize(spec.size), spec.style);
}

// Measures in whatever font is selected, so the right one must be chosen before the call.
int TextWidth(const char* text)
{
    return gCurrentArtist->GetTextExtent(text).cx;
}

std::string Digits(int value)
{
    return std::to_string(value);
}

} // namespace

std::string CTempo::GetText() const
{
    const char* text = Rec().text;
    return std::string(text, strnlen(text, kTextSize));
}

// With a beat of 480 ticks, dotted and at 80, ticks become 720 and the result is 720 * 80 / 480 =
// 120. The product is taken in 64 bits and clamped before the cast, so a large tempo cannot wrap
// in the short.
int16_t CTempo::QuarterTempoOf(int beatValue, bool dotted, int tempo)
{
    int ticks = CDurations::GetTicks(static_cast<int16_t>(beatValue));
    if (dotted)
        ticks += ticks / 2;
    const int64_t quarters = int64_t(ticks) * tempo / 480;
    return static_cast<int16_t>(std::clamp<int64_t>(quarters, kMinTempo, kMaxTempo));
}

CTempo* CTempo::MakeDefault(void* memory, int16_t tempo)
{
    auto* item = static_cast<CScoreItem*>(ConstructItemOfClass(kClassTempo, memory));
    // Clear comes before the field writes, so the values below replace whatever it leaves. Fields
    // not written here, the text among them, stay as construction and Clear left them.
    item->Clear();
    CTempo& mark = item->As<CTempo>();
    TTempoRec& rec = mark.Rec();
    rec.item.flags &= static_cast<uint8_t>(~kItemInvisible);
    // Value 3 in the high four bits and the shown bit give 0x32; the text bit stays off. The
    // modulation byte below is packed the same way: value 4 and the detached bit give 0x41.
    rec.mark = static_cast<uint8_t>((kQuarter << kTempoValueShift) | kTempoMarkShown);
    rec.tempo = tempo;
    rec.quarterTempo = tempo;
    rec.markSize = kDefaultMarkSize;
    rec.x = 0;
    rec.y = -480;
    rec.modulation = static_cast<uint8_t>((kEighth << kTempoValueShift) | kTempoDetached);
    rec.textFont = gTextFont;
    rec.markFont = gTextFont;
    rec.markX = 0;
    rec.markY = 0;
    return &mark;
}

namespace {

// Both rectangles where the mark's offsets put them, with the font pushed and restored; the
// music font's half space width g is what separates the mark's parts.
void MeasureParts(CTempo& tempo, RECT& text, RECT& mark)
{
    // Both start empty, so callers get defined rectangles even when there is no artist or no text.
    text = mark = RECT{0, 0, 0, 0};
    if (!gCurrentArtist)
        return;
    CArtist& artist = *gCurrentArtist;
    const TTempoRec& rec = tempo.Rec();
    artist.PushFont();
    POINT at = TempoAnchor(tempo);
    const std::string words = tempo.GetText();
    if (tempo.IsTextShown() && !words.empty()) {
        SelectTempoSpec(tempo, rec.textFont);
        const int width = TextWidth(words.c_str());
        text = RECT{at.x, at.y - tempo.ScaleSize(rec.textFont.size), at.x + width, at.y};
        // The mark's own offsets count from the end of the words. When no words are drawn they are
        // ignored and the mark stands at the anchor, just as in Paint.
        at.x += width + TempoStaffUnits(tempo, rec.markX);
        at.y += TempoStaffUnits(tempo, rec.markY);
    }
    artist.SetMusicFont(tempo.ScaleSize(rec.markSize));
    // g has to be taken while the music font is selected; the text font chosen further down would
    // give another width.
    const int g = artist.GetMappedGlyphWidth(CTempo::kSpaceGlyph) / 2;
    int width = artist.GetMappedGlyphWidth(CTempo::kNoteGlyphBase + tempo.GetBeatValue()) + g;
    // The dot takes one and a half g, matching the two steps of g and g / 2 in Paint: with g = 5
    // both come to 7.
    if (tempo.IsDotted())
        width += 3 * g / 2;
    SelectTempoSpec(tempo, rec.markFont);
    width += TextWidth("=") + TextWidth(Digits(rec.quarterTempo).c_str());
    mark = RECT{at.x, at.y - tempo.ScaleSize(rec.markSize), at.x + width, at.y};
    artist.PopFont();
}

// How far (device units) the mark is drawn above where its offsets put it: a mark over the
// staff stands a step clear above the slurs passing under it on its staff, such as one put in
// after the mark was placed.
int LiftOverSlurs(CTempo& tempo)
{
    RECT text;
    RECT mark;
    MeasureParts(tempo, text, mark);
    // The mark's rectangle counts even when the mark is not shown, so showing or selecting it does
    // not change the lift. The text joins in only when it has a width.
    RECT extent = mark;
    if (text.right > text.left)
        extent = RECT{std::min(text.left, mark.left), std::min(text.top, mark.top),
                      std::max(text.right, mark.right), std::max(text.bottom, mark.bottom)};
    return LiftOverSlursBelow(tempo, extent);
}

} // namespace

// Both rectangles with the font pushed and restored, where the mark is drawn.
void CTempo::GetParts(RECT& text, RECT& mark)
{
    MeasureParts(*this, text, mark);
    const int lift = LiftOverSlurs(*this);
    if (lift > 0) {
        // An empty rectangle is not moved, so an absent text stays at 0, 0, 0, 0.
        for (RECT* part : {&text, &mark})
            if (part->right > part->left) {
                part->top -= lift;
                part->bottom -= lift;
            }
    }
}

// Estimates the mark's width from character counts, so it needs no artist or fonts, then turns it
// into a span of bar positions and looks for the highest note there.
void CTempo::RaiseOverNotes(CTrkBar& trkBar, const CBar& bar)
{
    constexpr int kUnitsPerPoint = 20;
    constexpr int kStepUnits = 60;
    constexpr int kHeadRoom = 160; // a head set at a place just before the mark reaches under it
    const TTempoRec& rec = Rec();
    // Generous widths of the characters: the note glyph about 3/4 of its size, a figure or "="
    // 3/5 of theirs, a letter of the text 3/5 of its size.
    int points = 0;
    if (IsTextShown())
        points += int(GetText().size()) * rec.textFont.size * 3 / 5 + rec.markX / kUnitsPerPoint;
    if (IsMarkShown()) {
        // The second figure place covers "=" beside the note, the extra 1 covers "=" beside the
        // number. For 120 at mark size 16 and font size 12 the sum is 12 + 4 * 12 * 3 / 5 = 40
        // points, or 800 units before scaling.
        const int figures = ShowsSecondNote() ? 2 : int(Digits(rec.tempo).size()) + 1;
        points += rec.markSize * 3 / 4 * (ShowsSecondNote() ? 2 : 1) +
                  figures * rec.markFont.size * 3 / 5;
    }
    const int units = ScaleSize(std::max(points, 0) * kUnitsPerPoint);
    // A bar spans 1024 positions over its minimum width: at 2048 units wide, 800 units cover 400
    // positions. The floor of 1 prevents a division by zero.
    const int area = std::max<int>(bar.Rec().minWidth, 1);
    const auto toPositions = [area](int layoutUnits) {
        return int(int64_t(layoutUnits) * 1024 / area);
    };
    const int from = rec.item.position + toPositions(rec.x - kHeadRoom);
    const int to = rec.item.position + toPositions(rec.x + units);

    // The walk needs this track-bar current; the caller's is put back afterwards.
    CTrkBar* const saved = gScoreContext.trkBar;
    trkBar.MakeCurrent();
    int highest = INT_MIN;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsNote() || item->Rec().position < from ||
            item->Rec().position > to)
            continue;
        highest = std::max(highest, item->As<CRawHead>().GetMarkPosition(true));
    }
    if (saved)
        saved->MakeCurrent();
    // With no note in the span the stored offset stays untouched.
    if (highest == INT_MIN)
        return;
    // Offsets above the staff are negative. A highest place of 9 gives -600, which replaces the
    // default -480; a highest place of 5 gives -360, which is lower on the page and is ignored.
    const int y = -(highest + 1) * kStepUnits;
    if (y < rec.y)
        Rec().y = int16_t(std::max(y, -32768));
}

void CTempo::Paint()
{
    if (!gCurrentArtist)
        return;
    CArtist& artist = *gCurrentArtist;
    const TTempoRec& rec = Rec();
    const bool selected = (rec.item.flags & kItemSelected) != 0;
    const bool showHidden = gScoreContext.showInvisibles && !gPrinting;
    artist.PushFont();
    // Drag feedback and printing keep the normal colour, even for a selected mark.
    const bool selectionColour = selected && !gDragFeedback && !gPrinting;
    if (selectionColour)
        UseSelectionColour();
    // The same lift as in GetParts. It is applied to the anchor, so the words, the mark and the
    // drag line all move together.
    POINT anchor = TempoAnchor(*this);
    anchor.y -= LiftOverSlurs(*this);
    int x = anchor.x;
    int y = anchor.y;

    const std::string words = GetText();
    if (IsTextShown() && !words.empty()) {
        SelectTempoSpec(*this, rec.textFont);
        artist.DrawText(x, y, words.c_str());
        x += TextWidth(words.c_str()) + TempoStaffUnits(*this, rec.markX);
        y += TempoStaffUnits(*this, rec.markY);
    }

    if (IsMarkShown() || selected || gDragFeedback || showHidden) {
        const bool hidden = (rec.item.flags & kItemInvisible) != 0;
        // Grey marks something shown just for editing: a mark that is switched off or invisible,
        // and not selected.
        const bool greyed = !(selected || (IsMarkShown() && !hidden));
        if (greyed)
            artist.SetColor(kColorSilver);
        // Kept because the opening parenthesis is drawn last, ending at this x and so reaching
        // left of the mark's rectangle.
        const int markStart = x;
        artist.SetMusicFont(ScaleSize(rec.markSize));
        const int g = artist.GetMappedGlyphWidth(kSpaceGlyph) / 2;
        const int beat = kNoteGlyphBase + GetBeatValue();
        artist.DrawMappedGlyph(x, y - g, beat);
        x += artist.GetMappedGlyphWidth(beat);
        if (IsDotted()) {
            x += g;
            artist.DrawMappedGlyph(x, y - g, kDotGlyph);
            x += g / 2;
        }
        SelectTempoSpec(*this, rec.markFont);
        x += g;
        artist.DrawText(x, y, "=");
        x += TextWidth("=") + g;
        if (ShowsSecondNote()) {
            artist.SetMusicFont(ScaleSize(rec.markSize));
            const int second = kNoteGlyphBase + GetSecondValue();
            artist.DrawMappedGlyph(x, y - g, second);
            x += artist.GetMappedGlyphWidth(second);
            if (IsSecondDotted()) {
                x += g;
                artist.DrawMappedGlyph(x, y - g, kDotGlyph);
                x += g;
            }
        } else {
            artist.DrawNumber(x, y, rec.tempo);
            if (HasParentheses())
                x += TextWidth(Digits(rec.quarterTempo).c_str());
        }
        if (HasParentheses()) {
            TFontSpec spec = rec.markFont;
            if (ShowsSecondNote()) {
                // Parentheses around two notes are set half as large again, such as 18 for a 12
                // point font. The change is made to a copy, so the record keeps its size.
                spec.size = static_cast<int16_t>(spec.size * 3 / 2);
                x += g;
            }
            SelectTempoSpec(*this, spec);
            artist.DrawTextRight(markStart, y, "(");
            artist.DrawText(x, y, ")");
        }
        // Greyed implies not selected, so this reset cannot overwrite the selection colour.
        if (greyed)
            artist.SetColor(kColorBlack);
    }

    POINT dragAnchor{};
    // The drag line starts from the lifted anchor, where the mark is seen, and is drawn only when
    // a drag anchor was found.
    if (gDragFeedback && GetDragAnchor(*this, dragAnchor))
        artist.DrawStyledLine(anchor.x, anchor.y, dragAnchor.x, dragAnchor.y, 1);
    if (selectionColour)
        UseNormalColour();
    artist.PopFont();
}
