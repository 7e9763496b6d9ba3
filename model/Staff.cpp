/*
 * Holds and draws one staff of a system, with positions in steps, layout offsets and page points
 * all resting on two stored values: the line spacing and the y of the middle line. SetSizePercent
 * derives the spacing from size and zoom, and SetGeometry places the staff; both, or a read record
 * followed by SetGeometry, have to come before anything is drawn or hit-tested. Draw sets the
 * shared ledger and stem widths, then draws lines, clef, key signature and handles in that order,
 * while meters and ledger lines are separate calls. ReadStaff and WriteStaff carry the lasting
 * fields through a chunk of fixed layout.
 */
#include "model/Staff.h"

#include "foundation/Errors.h"
#include "model/BarHost.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/Meter.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/FontChoices.h"
#include "notation/FontMetrics.h"
#include "notation/PitchSpeller.h"
#include "platform/MulDiv.h"
#include "platform/gdi/ScreenDC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr int kGlyphSharp = 33;
constexpr int kGlyphFlat = 34;
constexpr int kGlyphNatural = 35;
constexpr int kGlyphHandle = 107;
constexpr int kGlyphHead = 116;
constexpr int kGlyphCommonTime = 138;
constexpr int kGlyphCutTime = 139;
constexpr int kGlyphMeterPlus = 203;
constexpr int kMaxSearch = 1 << 16; // bound of the unit searches

// Falls back to 100 without a document or with a zoom that is not positive, so the size
// calculations always have a positive factor.
int CurrentZoom()
{
    return gScoreContext.document && gScoreContext.zoom > 0 ? gScoreContext.zoom : 100;
}

// An empty mask gives 7 here and in LowestBit alike. SetGeometry then finds top equal to bottom
// and widens the rectangle instead of getting an inverted one.
int HighestBit(int mask)
{
    for (int i = 15; i >= 0; --i)
        if (mask & (1 << i))
            return i;
    return 7;
}

int LowestBit(int mask)
{
    for (int i = 0; i < 16; ++i)
        if (mask & (1 << i))
            return i;
    return 7;
}

// Key 0 is neither sharp nor flat, so DrawKeySignature has to test for it before it treats "not
// sharp" as flat.
bool IsSharpKey(int key)
{
    return key >= 8 && key <= 14;
}
bool IsFlatKey(int key)
{
    return key >= 1 && key <= 7;
}

} // namespace

CStaff* CStaff::Construct(void* record)
{
    return static_cast<CStaff*>(ConstructItemOfClass(kClassStaff, record));
}

void CStaff::Init()
{
    InitKind(kKind);
    SetLength(kRecordLength);
    TStaffRec& rec = Rec();
    // The memset below clears all that follows the item header, so the index and the last-staff
    // bit are saved first and put back afterwards. Other element flags are dropped.
    const int16_t index = rec.element.index;
    const uint8_t last = rec.element.flags & kArrayLast;
    std::memset(Bytes() + sizeof(TScoreItemRec), 0, kRecordLength - sizeof(TScoreItemRec));
    rec.element.index = index;
    rec.element.flags = last;
    Header().sizePercent = 0;
    rec.clef = 0;
    rec.key = 0;
    rec.headWidth = 6;
    rec.lineSpacing = 6;
    rec.pen = 1;
    rec.lineMask = kFiveLineMask;
    rec.flagsA = kStaffABarlines | kStaffAVisible;
    rec.flagsB = kStaffBLedgers | kStaffBStartClef | kStaffBStartMeter | kStaffBKeys;
    rec.staffHeight = 24;
    // Offsets are added to the middle line's y, so negative is up: -480 is four spaces above it.
    // The verse lines start at 600, five spaces below, and follow two spaces apart down to 2280.
    rec.chordLine = -480;
    for (int n = 0; n < 8; ++n)
        rec.verseLines[n] = static_cast<int16_t>(600 + 240 * n);
    // In twentieths of a point 480 is 24 points, the staff height set above, so the engraver's
    // space is added to one full staff height.
    rec.distance = static_cast<int16_t>(gEngraver->m_staffSpace + 480);
}

void CStaff::SetFlagA(uint8_t bit, bool on)
{
    Rec().flagsA = static_cast<uint8_t>(on ? Rec().flagsA | bit : Rec().flagsA & ~bit);
}

void CStaff::SetFlagB(uint8_t bit, bool on)
{
    Rec().flagsB = static_cast<uint8_t>(on ? Rec().flagsB | bit : Rec().flagsB & ~bit);
}

// ---- geometry and conversions ------------------------------------------------------------------

void CStaff::SetGeometry(int left, int middleY, int width)
{
    TStaffRec& rec = Rec();
    const int spacing = GetLineSpacing();
    rec.middleY = static_cast<int16_t>(middleY);
    rec.left = left;
    rec.right = left + width;
    const int mask = static_cast<uint16_t>(rec.lineMask);
    int top, bottom;
    if (mask == kFiveLineMask) {
        top = middleY - 2 * spacing;
        bottom = middleY + 2 * spacing;
    } else {
        top = middleY - (HighestBit(mask) - 8) * spacing;
        bottom = middleY + (8 - LowestBit(mask)) * spacing;
    }
    // A single line, or none, would give a rectangle without height; two spaces are added on both
    // sides so that it can still be hit.
    if (top == bottom) {
        top -= 2 * spacing;
        bottom += 2 * spacing;
    }
    rec.top = top;
    rec.bottom = bottom;
}

// Uses the zoom in force at the call. At zoom 100 and 75 percent the sum is (45000 + 5000) / 10000
// = 5, which is 4.5 rounded up, and the staff height becomes 20. The rectangle is left alone, so
// SetGeometry has to follow.
void CStaff::SetSizePercent(int percent)
{
    percent = std::clamp(percent, 1, 255);
    CScoreItem::SetSizePercent(percent);
    const int zoom = CurrentZoom();
    // floor(zoom x percent / 10000 x 24 / 4 + 0.5), in integers.
    const int64_t spacing = (int64_t(zoom) * percent * 6 + 5000) / 10000;
    // The lower bound keeps the later divisions by the spacing valid, and the upper one makes it
    // fit its byte in the record.
    const int lineSpacing = static_cast<int>(std::clamp<int64_t>(spacing, 1, 255));
    TStaffRec& rec = Rec();
    rec.lineSpacing = static_cast<uint8_t>(lineSpacing);
    rec.staffHeight = static_cast<int16_t>(4 * lineSpacing);
    // Spacings up to 17 get pen 1, 18 to 33 pen 2, and larger ones pen 3. Draw later replaces this
    // with a value taken from the stem width.
    rec.pen = rec.staffHeight <= 71 ? 1 : rec.staffHeight <= 135 ? 2 : 3;
    MeasureHead();
}

// Without a current artist the stored head width stays as it was, until a later call or Draw
// measures it.
void CStaff::MeasureHead()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    // Measured as the screen measures it when no page is being drawn (a task, a script): the
    // width a drawing of the staff stores, so a page drawn later does not change the record.
    std::optional<CDrawingScope> measuring;
    if (!gCurrentDC)
        measuring.emplace(GetScreenDC());
    // The push and pop leave the caller's font unchanged. The measuring scope is destroyed only on
    // return, so its device context still stands when the font is popped.
    artist->PushFont();
    artist->SetMusicFont(GetStaffHeight());
    Rec().headWidth = static_cast<int16_t>(artist->GetMappedGlyphWidth(kGlyphHead));
    artist->PopFont();
}

// Scales by the exact percentage and zoom, not by the rounded line spacing, so results can differ
// slightly from ToDeviceUnits. Fractions are cut towards zero: 24 at 75 percent and zoom 200 gives
// 36. The product is formed in 64 bits to avoid overflow.
int CStaff::ScaleSize(int value) const
{
    const int size = GetSizePercent();
    const int zoom = CurrentZoom();
    if (size != 100)
        return static_cast<int>(int64_t(value) * size * zoom / 10000);
    if (zoom == 100)
        return value;
    return static_cast<int>(int64_t(value) * zoom / 100);
}

int CStaff::ToDeviceUnits(int value) const
{
    return MulDiv(value, GetLineSpacing(), 120);
}

// Starts from the plain inverse, climbs while the result falls short and then descends while it
// overshoots. The descent comes last so that an unreachable point ends below: at spacing 240 one
// unit is 2 points, so 3 points give the value 1, which maps to 2.
int CStaff::FromDeviceUnits(int points) const
{
    int value = MulDiv(points, 120, GetLineSpacing());
    for (int n = 0; n < kMaxSearch && ToDeviceUnits(value) < points; ++n)
        ++value;
    for (int n = 0; n < kMaxSearch && ToDeviceUnits(value) > points; ++n)
        --value;
    return value;
}

// An odd product loses half a point in the division: step 3 at spacing 5 gives 15 / 2 = 7. The
// artist is told which way the lost half lies, -1 above the middle and 1 below. That setting lasts
// until the next call, so compute the y just before drawing with it.
int CStaff::StepToY(int step) const
{
    const int product = step * GetLineSpacing();
    if (gCurrentArtist)
        gCurrentArtist->SetHalfSpaceRounding(product % 2 == 0 ? 0 : step <= 0 ? 1 : -1);
    return GetMiddleY() - product / 2;
}

// Lines attract the pointer within a fifth of a space, and the rest counts as the space between.
// With spacing 10 and the middle at 100, y 108 to 112 is step -2, 113 to 117 is -3, and 118 is
// already -4. Below spacing 5 the attraction is 0, so a line needs an exact hit.
int CStaff::YToStep(int y) const
{
    const int spacing = GetLineSpacing();
    const int middle = GetMiddleY();
    const int attract = spacing / 5;
    if (y > middle) {
        const int f = (y + attract - middle) / spacing;
        return middle + f * spacing + attract < y ? -2 * f - 1 : -2 * f;
    }
    // The mirror of the branch above, kept apart so that the division works on a non-negative
    // number on both sides of the middle.
    const int f = (middle + attract - y) / spacing;
    return y < middle - f * spacing - attract ? 2 * f + 1 : 2 * f;
}

// Goes through StepToY, so it also changes the current artist's half-space rounding.
int CStaff::YToStepOffset(int y, int& offset) const
{
    const int step = YToStep(y);
    offset = FromDeviceUnits(y - StepToY(step));
    return step;
}

// Repeats the step until the offset lands on another page y, because one layout unit is often less
// than a point: at spacing 6 it takes 20 units to make one. A step of 0 could never move and is
// returned at once.
int CStaff::NextDistinctOffset(int offset, int step) const
{
    if (step == 0)
        return offset;
    const int y = OffsetToY(offset);
    for (int n = 0; n < kMaxSearch; ++n) {
        offset += step;
        if (OffsetToY(offset) != y)
            break;
    }
    return offset;
}

// HalfSpaces and QuarterSpaces turn points into halves and quarters of a space; HalfSpaceLength
// and SpaceFraction go the other way. At spacing 6, 12 points are 4 halves or 8 quarters, and 2
// quarters are 3 points.
int CStaff::HalfSpaces(int value) const
{
    return MulDiv(value, 2, GetLineSpacing());
}
int CStaff::QuarterSpaces(int value) const
{
    return MulDiv(value, 4, GetLineSpacing());
}
int CStaff::HalfSpaceLength(int value) const
{
    return MulDiv(value, GetLineSpacing(), 2);
}
int CStaff::SpaceFraction(int value) const
{
    return MulDiv(value, GetLineSpacing(), 4);
}

void CStaff::SetPen(int width) const
{
    // Spacing 6 leaves the width as given. Spacing 4 takes five sixths of it, so 20 becomes 16,
    // and spacing 10 takes eight sixths, so 20 becomes 26.
    if (gCurrentArtist)
        gCurrentArtist->SetLineWidth(width * (6 - (6 - GetLineSpacing()) / 2) / 6);
}

bool CStaff::GetGroupEnd(int& lastStaff) const
{
    bool found = false;
    for (int slot = 0; slot < 4; ++slot) {
        // Slots are read in order and a later match replaces an earlier one, even if it covers
        // fewer staves. Continuations (kind 7) do not count, and lastStaff is untouched when no
        // slot matches.
        const TBracketSlot bracket = Rec().brackets[slot];
        if (bracket.kind >= 1 && bracket.kind <= 4) {
            lastStaff = GetIndex() + bracket.span;
            found = true;
        }
    }
    return found;
}

void CStaff::GetBounds(RECT& bounds) const
{
    bounds = RECT{Rec().left, Rec().top, Rec().right, Rec().bottom};
}

// ---- drawing -----------------------------------------------------------------------------------

void CStaff::Draw(int systemSpace)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    TStaffRec& rec = Rec();
    if (rec.staffHeight == 0)
        rec.staffHeight = 24;
    const int height = rec.staffHeight;
    artist->SetMusicFont(height);
    // These two globals are scaled from a height of 24 to this staff and keep their values after
    // Draw. DrawLines and DrawLedgerLines read gLedgerWidth, so ledger lines take the width set by
    // the staff drawn last.
    gLedgerWidth = static_cast<int16_t>(MulDiv(gEngraver->m_staffLineThickness, height, 24));
    gStemWidth = static_cast<int16_t>(MulDiv(gEngraver->m_stemThickness, height, 24));
    // Turns the stem width into whole points, rounding up only from 14 twentieths: 33 gives 1 and
    // 34 gives 2. The result is at least 1.
    rec.pen = static_cast<uint8_t>(std::max(1, (gStemWidth + 6) / 20));
    rec.headWidth = static_cast<int16_t>(artist->GetMappedGlyphWidth(kGlyphHead));
    DrawLines();
    if (systemSpace <= 0)
        systemSpace = GetLineSpacing();
    // A staff smaller than its system starts further right by twice the difference in spacing:
    // with system space 6 and own spacing 4, by 4 points.
    int x =
        rec.left + ToDeviceUnits(gEngraver->m_barlineToClef) + 2 * (systemSpace - GetLineSpacing());
    if (ShowsStartClef()) {
        DrawClef(x);
        x += ToDeviceUnits(gEngraver->m_clefToOther);
    }
    // The old key equals the new one, cancel is 0 and part is 1, so a system start shows the
    // signature without naturals. If no clef was drawn, x has not moved and the signature takes
    // the clef's place.
    if (rec.key != 0 && ShowsKeys() && !SuppressesStartKey())
        DrawKeySignature(x, x, rec.key, rec.key, rec.clef, 0, 1, false);
    // On screen, the handles of the text lines the document shows.
    if (const TScorePos* cursor = GetBarHost().GetCursor(); cursor && !gPrinting) {
        // The first flag that is set decides, in the order verses, chord line, step; -1 means no
        // handles at all.
        const int kind = cursor->lyricHandles   ? kStaffHandleVerses
                         : cursor->chordHandles ? kStaffHandleChordLine
                         : cursor->slashHandles ? kStaffHandleStep
                                                : -1;
        const CZinDoc* document = gScoreContext.document;
        if (kind >= 0)
            DrawHandles(true, kind, document ? document->GetVerseCount() : 1);
    }
}

void CStaff::DrawLines()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const int spacing = GetLineSpacing();
    int mask = static_cast<uint16_t>(Rec().lineMask);
    // At a spacing of 1 point neighbouring lines would merge into a block, so only the odd bits
    // stay. The five-line mask 0x7C0 becomes 0x280, two lines one space either side of where bit 8
    // lies.
    if (spacing < 2)
        mask &= 0xAAAA;
    int fontSize = GetStaffHeight();
    // A tablature staff below another one draws its lines with a font three quarters of that
    // staff's height, so 24 above gives 18 here. The size may stay set afterwards, which is why
    // DrawClef and DrawKeySignature choose their own.
    if (IsTablature() && GetIndex() > 0) {
        CLine* line = gScoreContext.line;
        CStaff* above = line ? line->GetStaff(static_cast<int16_t>(GetIndex() - 1)) : nullptr;
        if (above && above != this)
            fontSize = above->GetStaffHeight() * 3 / 4;
    }
    artist->SetMusicFont(fontSize);
    artist->DrawStaffLines(Rec().left, GetMiddleY(), Rec().right, mask, spacing, gLedgerWidth);
    if (IsTablature() && GetSizePercent() > 100)
        artist->SetMusicFont(GetStaffHeight());
}

void CStaff::DrawClef(int x)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const int spacing = GetLineSpacing();
    // Bounds the code from above so that the glyph and step lookups stay within the clef table.
    const int clef = std::min<int>(GetClef(), CPitchSpeller::kClefCount - 1);
    const int glyph = CPitchSpeller::GetClefGlyph(static_cast<int16_t>(clef));
    TFontSpec before;
    artist->GetFont(before);
    if (clef == kClefTablature) {
        const int mask = static_cast<uint16_t>(Rec().lineMask);
        int height;
        if (mask == 0x7E0)
            height = 4 * spacing;
        else if (mask == 0x3C0)
            height = GetStaffHeight() - spacing / 2 + ScaleSize(1);
        else
            height = GetStaffHeight() - spacing;
        artist->SetMusicFont(height);
        artist->DrawMappedGlyph(x + spacing / 2, Rec().bottom + spacing / 2 - height / 2, glyph);
    } else {
        artist->SetMusicFont(GetStaffHeight());
        const int y = StepToY(CPitchSpeller::GetClefGlyphStep(static_cast<int16_t>(clef)));
        artist->DrawMappedGlyph(x, y, glyph);
    }
    // Only the size is restored, not the font itself.
    artist->SetFontSize(before.size);
}

void CStaff::DrawKeySignature(int barX, int x, int newKey, int oldKey, int clef, int cancel,
                              int part, bool apart)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || newKey < 0 || newKey > 14 || oldKey < 0 || oldKey > 14)
        return;
    clef = std::clamp(clef, 0, CPitchSpeller::kClefCount - 1);
    // Treating the old key as C leaves nothing to cancel. Otherwise cancel 1 asks for naturals on
    // the whole old signature, and other values for only those accidentals that disappear.
    if (cancel == 0)
        oldKey = 0;
    const int spacing = GetLineSpacing();
    const int newCount = CPitchSpeller::GetAccidentalCount(static_cast<int16_t>(newKey));
    const int oldCount = CPitchSpeller::GetAccidentalCount(static_cast<int16_t>(oldKey));
    // The steps of the cancelling naturals, in order.
    int naturals[14];
    int naturalCount = 0;
    auto cancelRange = [&](bool sharps, int from, int to) {
        for (int n = from; n < to && naturalCount < 14; ++n)
            naturals[naturalCount++] = sharps
                                           ? CPitchSpeller::GetSharpStep(static_cast<int16_t>(clef),
                                                                         static_cast<int16_t>(n))
                                           : CPitchSpeller::GetFlatStep(static_cast<int16_t>(clef),
                                                                        static_cast<int16_t>(n));
    };
    const bool oldSharps = IsSharpKey(oldKey);
    const bool oldFlats = IsFlatKey(oldKey);
    if (newKey == 0) {
        cancelRange(oldSharps, 0, oldCount);
    } else if (IsSharpKey(newKey)) {
        // A change of family cancels the whole old signature. Within one family naturals appear
        // only when accidentals are lost: from four sharps to two, cancel 1 gives four naturals
        // and other values the two for the third and fourth sharps. Gaining accidentals gives
        // none, even with cancel 1.
        if (oldFlats)
            cancelRange(false, 0, oldCount);
        else if (oldSharps && oldCount > newCount)
            cancelRange(true, cancel == 1 ? 0 : newCount, oldCount);
    } else {
        if (oldSharps)
            cancelRange(true, 0, oldCount);
        else if (oldFlats && oldCount > newCount)
            cancelRange(false, cancel == 1 ? 0 : newCount, oldCount);
    }
    // The count has to drop to 0 before the positions are worked out, or the new accidentals would
    // leave room for naturals that are not drawn.
    if (part == 1)
        naturalCount = 0;
    if (part == 1 && newKey == 0)
        return;
    artist->SetMusicFont(GetStaffHeight());
    int naturalX;
    int accidentalX;
    // Set apart, the naturals end at barX and the new accidentals start at x: three naturals at
    // spacing 6 begin at barX - 18, or barX - 24 when the new key is C. Otherwise both run on from
    // x, with half a space between them, so the accidentals begin at x + 21.
    if (apart) {
        naturalX = barX - (newKey == 0 ? naturalCount + 1 : naturalCount) * spacing;
        accidentalX = x;
    } else {
        naturalX = x;
        accidentalX = x + naturalCount * spacing + (naturalCount > 0 ? spacing / 2 : 0);
    }
    for (int n = 0; n < naturalCount; ++n)
        artist->DrawMappedGlyph(naturalX + n * spacing, StepToY(naturals[n]), kGlyphNatural);
    const bool sharps = IsSharpKey(newKey);
    // On screen flats are drawn one point lower than their step; in print they sit exactly on it.
    const int lower = gPrinting ? 0 : 1;
    const int drawnCount = part == 3 ? 0 : newCount; // part 3: the cancelling naturals only
    for (int n = 0; n < drawnCount; ++n) {
        if (sharps) {
            const int step =
                CPitchSpeller::GetSharpStep(static_cast<int16_t>(clef), static_cast<int16_t>(n));
            artist->DrawMappedGlyph(accidentalX + n * spacing, StepToY(step), kGlyphSharp);
        } else {
            const int step =
                CPitchSpeller::GetFlatStep(static_cast<int16_t>(clef), static_cast<int16_t>(n));
            artist->DrawMappedGlyph(accidentalX + n * spacing, StepToY(step) + lower, kGlyphFlat);
        }
    }
}

void CStaff::DrawMeter(int x, const TMeter& meter)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->PushFont();
    artist->SetMusicFont(GetStaffHeight());
    const int spacing = GetLineSpacing();
    // A tablature staff centres the signature between its outer lines.
    const int centring = IsTablature() ? (Rec().top + Rec().bottom) / 2 - GetMiddleY() : 0;
    // Goes through StepToY, so the artist's rounding is set afresh for each row just before it is
    // drawn.
    auto yAt = [&](int step) { return StepToY(step) + centring; };

    // The numbers: the music font's digits joined by its plus glyph, or, with the alternate
    // font, that font's digits and "+" sized so that a digit fills two spaces, each row centred
    // on its place by the font's ascent.
    const bool alternate = (meter.symbolFlags & kMeterAltFont) != 0 &&
                           (meter.symbolFlags & (kMeterCommonTime | kMeterCutTime)) == 0;
    TFontSpec numberFont = gMeterFont;
    int lift = 0; // from a row's centre down to its baseline
    if (alternate) {
        const int height = GetStaffHeight();
        artist->PushFont();
        artist->SetFont(numberFont.font, height, numberFont.style);
        TFontMetrics metrics{};
        artist->GetFontMetrics(metrics);
        // Takes a digit as three quarters of the ascent and solves for the size at which that is
        // two spaces. With height 24, spacing 6 and a measured ascent of 20, it is 24 x 48 / 60,
        // about 19. The ascent is kept at 1 or more to avoid dividing by zero.
        numberFont.size =
            int16_t(std::max(1, MulDiv(height, 8 * spacing, 3 * std::max<int>(metrics.ascent, 1))));
        artist->SetFont(numberFont.font, numberFont.size, numberFont.style);
        artist->GetFontMetrics(metrics);
        // Three eighths of the ascent is half a digit, the distance from the row's centre down to
        // the baseline.
        lift = metrics.ascent * 3 / 8;
        artist->PopFont();
    }
    // Text in the numbers' font: its width, drawn from left on the row centred at y when asked.
    auto text = [&](const char* characters, int left, int y, bool draw) {
        if (!alternate) {
            if (draw)
                artist->DrawText(left, y, characters);
            return int(artist->GetTextExtent(characters).cx);
        }
        // The alternate font is set only for this one text, so the parentheses and symbols drawn
        // in between still find the music font.
        artist->PushFont();
        artist->SetFont(numberFont.font, numberFont.size, numberFont.style);
        if (draw)
            artist->DrawText(left, y + lift, characters);
        const int width = artist->GetTextExtent(characters).cx;
        artist->PopFont();
        return width;
    };
    // The join between two parts of a row.
    auto plus = [&](int left, int y, bool draw) {
        if (alternate)
            return text("+", left, y, draw);
        if (draw)
            artist->DrawMappedGlyph(left, y, kGlyphMeterPlus);
        return artist->GetMappedGlyphWidth(kGlyphMeterPlus);
    };
    // A row of numbers joined by pluses: its width, and drawn from left at y when asked.
    auto row = [&](const uint8_t* parts, int count, int left, int y, bool draw) {
        int width = 0;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                width += plus(left + width, y, draw);
            char digits[8];
            std::snprintf(digits, sizeof(digits), "%d", parts[i]);
            width += text(digits, left + width, y, draw);
        }
        return width;
    };
    // A number over a number (0: none), the narrower centred over the wider; the width.
    auto stacked = [&](uint8_t top, uint8_t bottom) {
        // Both rows are measured without drawing first, since neither can be centred until the
        // wider one is known. A 0 becomes an empty row of width 0, so no digit is printed for it.
        const int topWidth = row(&top, top != 0 ? 1 : 0, 0, 0, false);
        const int bottomWidth = row(&bottom, bottom != 0 ? 1 : 0, 0, 0, false);
        const int width = std::max(topWidth, bottomWidth);
        row(&top, top != 0 ? 1 : 0, x + (width - topWidth) / 2, yAt(2), true);
        row(&bottom, bottom != 0 ? 1 : 0, x + (width - bottomWidth) / 2, yAt(-2), true);
        return width;
    };
    // Moves x itself, unlike stacked and plus, whose callers add the returned width.
    auto parenthesis = [&](int glyph) {
        artist->DrawMappedGlyph(x, yAt(0), glyph);
        x += artist->GetMappedGlyphWidth(glyph);
    };
    // The main and the composite meter have separate flags, so both may be drawn side by side,
    // with half a space after the main one.
    if (meter.displayFlags & kMeterShowMain) {
        if (meter.displayFlags & kMeterMainParens)
            parenthesis('(');
        if (meter.symbolFlags & (kMeterCommonTime | kMeterCutTime)) {
            const int glyph =
                (meter.symbolFlags & kMeterCommonTime) ? kGlyphCommonTime : kGlyphCutTime;
            artist->DrawMappedGlyph(x, yAt(0), glyph);
            x += artist->GetMappedGlyphWidth(glyph);
        } else {
            x += stacked(meter.numerator, meter.denominator);
        }
        if (meter.displayFlags & kMeterMainParens)
            parenthesis(')');
        x += spacing / 2;
    }
    if (meter.displayFlags & kMeterShowComposite) {
        // Counting stops at the first 0, so numbers after a gap are ignored: 3, 0, 2 counts as
        // one.
        auto countOf = [](const uint8_t(&parts)[3]) {
            int count = 0;
            while (count < 3 && parts[count] != 0)
                ++count;
            return count;
        };
        const int tops = countOf(meter.compositeNumerators);
        const int bottoms = countOf(meter.compositeDenominators);
        if (meter.displayFlags & kMeterCompositeParens)
            parenthesis('(');
        // Numerators 3, 2 with denominators 8, 4 are drawn as fractions, while 3, 2, 3 with the
        // single denominator 8 goes to the two-row form. In the fraction form a part without a
        // partner gets 0 for it and shows one number alone.
        if (bottoms >= 2 || tops <= 1) {
            // 3/8 + 2/4: each part a fraction of its own, joined by pluses.
            for (int i = 0; i < std::max(tops, bottoms); ++i) {
                if (i > 0)
                    x += plus(x, yAt(0), true);
                x += stacked(i < tops ? meter.compositeNumerators[i] : 0,
                             i < bottoms ? meter.compositeDenominators[i] : 0);
            }
        } else {
            // 3+2+3 over 8: two rows, the narrower centred over the wider.
            const int topWidth = row(meter.compositeNumerators, tops, 0, 0, false);
            const int bottomWidth = row(meter.compositeDenominators, bottoms, 0, 0, false);
            const int width = std::max(topWidth, bottomWidth);
            row(meter.compositeNumerators, tops, x + (width - topWidth) / 2, yAt(2), true);
            row(meter.compositeDenominators, bottoms, x + (width - bottomWidth) / 2, yAt(-2), true);
            x += width;
        }
        if (meter.displayFlags & kMeterCompositeParens)
            parenthesis(')');
    }
    artist->PopFont();
}

// Steps are counted as on a five-line staff, whose outer lines are at 4 and -4, so the first
// ledger line is at 6 or -6. Step 9 gets lines at 6 and 8, because a note in a space needs none of
// its own.
void CStaff::DrawLedgerLines(int x, int step)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || (step >= -5 && step <= 5))
        return;
    const int spacing = GetLineSpacing();
    // The line reaches past the head by about a third of a space on each side: at spacing 6 it
    // runs from x - 2 to x + 8.
    const int left = x - (spacing + 1) / 3;
    const int right = x + spacing + (spacing + 1) / 3;
    artist->SetLineWidth(gLedgerWidth);
    if (step <= -6) {
        for (int s = -6; s >= step; s -= 2) {
            const int y = StepToY(s);
            artist->DrawLine(left, y, right, y);
        }
    } else {
        for (int s = 6; s <= step; s += 2) {
            const int y = StepToY(s);
            artist->DrawLine(left, y, right, y);
        }
    }
    // Leaves a fixed width of 20, not the one the caller had, so a caller using another pen has to
    // set it again.
    artist->SetLineWidth(20);
}

void CStaff::DrawHandles(bool small, int kind, int verseCount)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || gNoHandleErase)
        return;
    const int x = Rec().left - 8;
    artist->PushFont();
    artist->SetMusicFont(small ? 13 : 16);
    if (kind == 0)
        artist->DrawMappedGlyph(x, OffsetToY(Rec().chordLine), kGlyphHandle);
    else if (kind == 1)
        artist->DrawMappedGlyph(x, StepToY(static_cast<int8_t>(Rec().handleStep)), kGlyphHandle);
    // Runs for each kind, so the chord-line and step handles come with verse handles too unless
    // verseCount is 0. The record has eight verse lines, which bounds the loop.
    for (int n = 0; n < std::min(verseCount, 8); ++n)
        artist->DrawMappedGlyph(x, OffsetToY(Rec().verseLines[n]), kGlyphHandle);
    artist->PopFont();
}

// Index 0 is the chord line, 1 the handle step and 2 to 9 the verse lines, with other values
// clamped into the verses. The handle's line lies halfway down the rectangle. The step's y is
// worked out here with the same result as StepToY, but without touching the artist's rounding.
RECT CStaff::GetHandleRect(int index) const
{
    int y;
    if (index == 0)
        y = OffsetToY(Rec().chordLine);
    else if (index == 1)
        y = GetMiddleY() - static_cast<int8_t>(Rec().handleStep) * GetLineSpacing() / 2;
    else
        y = OffsetToY(Rec().verseLines[std::clamp(index - 2, 0, 7)]);
    const int bottom = y + ScaleSize(24);
    return RECT{Rec().left - 8, bottom - ScaleSize(48), Rec().left - 3, bottom};
}

bool CStaff::HitTestHandle(int x, int y, int index) const
{
    RECT rect = GetHandleRect(index);
    // Recovers the handle's line from the rectangle. Vertically only 5 points either side of it
    // count, whatever the zoom, so the hit area does not follow the rectangle's height.
    const int lineY = rect.bottom - ScaleSize(24);
    return x >= rect.left && x < rect.right && y >= lineY - 5 && y <= lineY + 5;
}

bool CStaff::HitTest(int x, int y) const
{
    if (!IsVisible())
        return false;
    // Only the left and right edges react, within a third of a space: 2 points at spacing 6 and
    // never less than 1. A press in the middle of the staff is no hit.
    const int zone = std::max(1, GetLineSpacing() / 3);
    if (y < Rec().top - 1 || y > Rec().bottom + 1)
        return false;
    return std::abs(x - Rec().left) <= zone || std::abs(x - Rec().right) <= zone;
}

// ---- chunk "STAF" ------------------------------------------------------------------------------

void CStaff::ReadStaff(CChunkStream& stream)
{
    stream.ReadChunk(ChunkTag("STAF"));
    if (stream.GetBytesLeft() < kChunkBodySize)
        RaiseError(kErrBadFormat);
    // Reading goes into a copy, and the staff's own record is replaced only after the checks. The
    // copy also keeps what the chunk does not carry, such as the index, the middle line and the
    // rectangle.
    TStaffRec rec = Rec();
    stream.ReadShort(); // the record length: always the staff's own
    stream.ReadByte();  // the kind
    rec.element.item.sizePercent = stream.ReadByte();
    rec.pen = stream.ReadByte();
    rec.staffHeight = stream.ReadByte();
    rec.lineSpacing = stream.ReadByte();
    rec.clef = stream.ReadByte();
    rec.key = stream.ReadByte();
    rec.handleStep = stream.ReadByte();
    uint8_t flagsA = 0;
    for (int bit = 0; bit < 4; ++bit)
        if (stream.ReadByte() != 0)
            flagsA = static_cast<uint8_t>(flagsA | (1 << bit));
    // The two lowest bits of these flags are not in the chunk, so they come back clear, including
    // the one that suppresses the start key.
    uint8_t flagsB = 0;
    for (int bit = 2; bit < 8; ++bit)
        if (stream.ReadByte() != 0)
            flagsB = static_cast<uint8_t>(flagsB | (1 << bit));
    rec.flagsA = flagsA;
    rec.flagsB = flagsB;
    rec.headWidth = stream.ReadShort();
    rec.lineMask = stream.ReadShort();
    rec.distance = stream.ReadScaledShort();
    for (int n = 0; n < 8; ++n)
        rec.verseLines[n] = stream.ReadScaledShort();
    rec.chordLine = stream.ReadScaledShort();
    for (int slot = 0; slot < 4; ++slot) {
        TBracketSlot bracket;
        bracket.kind = stream.ReadByte();
        bracket.span = stream.ReadByte();
        bracket.topExtension = stream.ReadScaledShort();
        bracket.bottomExtension = stream.ReadScaledShort();
        bracket.width = stream.ReadScaledShort();
        bracket.x = stream.ReadScaledShort();
        rec.brackets[slot] = bracket;
    }
    stream.CloseChunk();
    // Every conversion of the staff divides by its line spacing, and the clef and key index the
    // clef and key tables: a record without them cannot be used.
    if (rec.lineSpacing == 0 || rec.clef >= CPitchSpeller::kClefCount ||
        rec.key >= CPitchSpeller::kKeyCount)
        RaiseError(kErrBadFormat);
    if (rec.staffHeight == 0)
        rec.staffHeight = 24;
    // The position still dates from before the read, so SetGeometry has to follow before the staff
    // is drawn. Length and kind from the stream were skipped, and the header gets the class's own
    // constants.
    Rec() = rec;
    Header().length = kRecordLength;
    Header().kind = kKind;
}

// The order and widths must match ReadStaff field by field, as nothing in the chunk names its
// fields. Together they make 84 bytes, so a change here also affects kChunkBodySize.
void CStaff::WriteStaff(CChunkStream& stream) const
{
    const TStaffRec& rec = Rec();
    stream.BeginChunk(ChunkTag("STAF"));
    stream.WriteShort(kRecordLength);
    stream.WriteByte(kKind);
    stream.WriteByte(rec.element.item.sizePercent);
    stream.WriteByte(rec.pen);
    stream.WriteByte(static_cast<uint8_t>(rec.staffHeight & 0xFF));
    stream.WriteByte(rec.lineSpacing);
    stream.WriteByte(rec.clef);
    stream.WriteByte(rec.key);
    stream.WriteByte(rec.handleStep);
    // The drawing mark tells which staves the last drawing reached: it is no part of the score,
    // and a file that kept it would change with every redraw of another part of the page.
    const uint8_t flagsA = uint8_t(rec.flagsA & ~kStaffAMarked);
    // The mark's place is still written, as 0, so that the bytes after it stay where ReadStaff
    // expects them.
    for (int bit = 0; bit < 4; ++bit)
        stream.WriteByte((flagsA & (1 << bit)) ? 1 : 0);
    for (int bit = 2; bit < 8; ++bit)
        stream.WriteByte((rec.flagsB & (1 << bit)) ? 1 : 0);
    stream.WriteShort(rec.headWidth);
    stream.WriteShort(rec.lineMask);
    stream.WriteScaledShort(rec.distance);
    for (int n = 0; n < 8; ++n)
        stream.WriteScaledShort(rec.verseLines[n]);
    stream.WriteScaledShort(rec.chordLine);
    for (int slot = 0; slot < 4; ++slot) {
        const TBracketSlot bracket = rec.brackets[slot];
        stream.WriteByte(bracket.kind);
        stream.WriteByte(bracket.span);
        stream.WriteScaledShort(bracket.topExtension);
        stream.WriteScaledShort(bracket.bottomExtension);
        stream.WriteScaledShort(bracket.width);
        stream.WriteScaledShort(bracket.x);
    }
    stream.EndChunk();
}
