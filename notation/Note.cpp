/*
 * Lays out a chord and draws its stem, flags, heads, dots and parentheses. Layout sorts the heads
 * and stores columns, dot shifts and accidental distances in their records; the drawing methods
 * read these back, so Layout has to run after heads or stem direction change and before drawing.
 * GetStemEnds and GetHeadLeft hold the shared geometry. Positions depend on shared state: the
 * staff and bar in gScoreContext, gHeadWidth, gStemPixels and gCurrentArtist. While gBeamLayout is
 * set, Layout keeps the accidental distances it finds.
 */
#include "notation/Note.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/Beamer.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/FontChoices.h"
#include "notation/FontMetrics.h"
#include "notation/HeadStaff.h"
#include "notation/MusicFontWidths.h"
#include "notation/RawHeadHandler.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

TFontSpec gTablatureFont = {-1, 9, 0, 0};

namespace {

constexpr int kDefaultSpacing = 6;
// Column 0 of the stacking stands nearest the heads; higher columns lie further left.
constexpr int kColumns = 8;
constexpr int kStaffLineShift = 32; // steps between heads of neighbouring staves in the stacking
constexpr int kGlyphDot = 199;
constexpr int kGlyphGraceSlash = 111;
// Layout units kept between a column of accidentals and the glyphs right of it.
constexpr int kColumnGap = 20;
// How much further left (accidental distance units) an accidental in parentheses stands.
constexpr int kParenthesisedShift = 3;

// The width of the chord's heads (layout units) by its value.
int HeadWidthOf(int valueCode)
{
    if (valueCode == kValueWholeBar)
        return music_font::kBreveHeadWidth;
    if (valueCode == kValueWhole)
        return music_font::kWholeHeadWidth;
    return valueCode == kValueHalf ? music_font::kHalfHeadWidth : music_font::kBlackHeadWidth;
}

// The accidental distance (units of 5 layout units) that sets an accidental clear of a head
// standing left of the stem.
int PastLeftHead(int valueCode)
{
    // Adding 4 makes the division round up: a black head of 157 and the gap of 20 make 177, which
    // gives 36 units rather than 35.
    return (HeadWidthOf(valueCode) + kColumnGap + 4) / 5;
}

int Spacing()
{
    return gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : kDefaultSpacing;
}

int StepY(int step)
{
    if (const CStaff* staff = gScoreContext.staff)
        return staff->StepToY(step);
    // Steps count upwards from the middle line and y downwards, hence the minus sign: step 4 lies
    // at -12.
    return -step * kDefaultSpacing / 2;
}

bool OnLine(int line)
{
    return line % 2 == 0;
}

int DefaultAccidentalDistance()
{
    return gEngraver->m_accidentalDistance & 0xFF;
}

// The fixed amount (1/20 point) a special head type moves the stem's start; up or down.
int StemStartAmount(int type, bool up)
{
    // The caller adds the amount for an upward stem and subtracts it for a downward one. A
    // negative amount therefore starts the stem further along its own direction, away from the
    // head, and a positive one starts it on the far side. The value 1 is a marker and not a
    // distance.
    switch (type) {
    case 2:
        return -60;
    case 3:
    case 4:
        return -50;
    case 5:
    case 12:
    case 13:
        return 0;
    case 6:
    case 7:
        return -120;
    case 8:
    case 9:
        return up ? 50 : -60;
    case 10:
    case 11:
        return up ? 0 : 40;
    case 20:
    case 21:
        return up ? -20 : 25;
    default:
        return 1; // not special: the stem width applies
    }
}

// The fret number of a fret head as text.
void FretText(const THeadRec& head, char (&text)[12])
{
    // The type kHeadFirstFret itself reads as fret 0. Twelve characters hold the longest int with
    // its sign and the closing zero.
    std::snprintf(text, sizeof(text), "%d", CRawNote::GetHeadType(head) - kHeadFirstFret);
}

// Selects the tablature style (the caller pushes and pops the font).
void SelectTablatureFont(CArtist& artist)
{
    TFontSpec font = gTablatureFont;
    // A negative font number means that the text font's face is used, with the tablature style's
    // own size.
    if (font.font < 0)
        font.font = gTextFont.font;
    artist.SetFontSpecZoomed(font);
}

// The width of the head's fret number in the tablature style.
int FretWidth(const THeadRec& head)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return gHeadWidth;
    char text[12];
    FretText(head, text);
    artist->PushFont();
    SelectTablatureFont(*artist);
    const int width = artist->GetTextExtent(text).cx;
    artist->PopFont();
    return width;
}

} // namespace

// ---- stem ---------------------------------------------------------------------------------------

void CNote::GetStemEnds(int& x, int& baseY, int& endY) const
{
    // The stem follows the first head, on whichever staff that head is shown.
    const CHeadStaff onStaff(GetHead(0));
    // The stem length is turned into 1/20 point by the factor 30: a length of 7 is 210, or 10.5
    // points.
    const int length = ToDeviceUnits(GetStemLength() * 30);
    const bool up = IsStemUp();
    const int chordX = gScoreContext.bar ? gScoreContext.bar->PosToX(Rec().head.item.position) : 0;
    // An upward stem lies just inside the right edge of the head's width, a downward one at its
    // left edge.
    x = chordX + (up ? gHeadWidth - gStemPixels : 0);
    const int count = GetHeadCount();
    if (IsFretChord())
        x = chordX + (gHeadWidth - gStemPixels) / 2; // through the middle of the fret numbers
    const THeadRec head0 = GetHead(0);
    int line = IsRhythmSlash() ? 0 : head0.line;
    int amount = StemStartAmount(GetHeadType(head0), up);
    // In a fret chord the stem starts at the last head, which after Layout's sort is the one
    // nearest the stem's end, and 4.5 points beyond it, so that it does not run through the
    // numbers. The end is still measured from the first head.
    if (IsFretChord() && count > 0) {
        line = GetHead(count - 1).line;
        amount = -90;
    }
    const int y = StepY(line);
    if (amount == 1)
        baseY = up ? y - gStemPixels : y + gStemPixels;
    else
        baseY = up ? y + ToDeviceUnits(amount) : y - ToDeviceUnits(amount);
    endY = up ? StepY(head0.line) - length : StepY(head0.line) + length;
}

void CNote::GetStemBounds(RECT& bounds) const
{
    int x, baseY, endY;
    GetStemEnds(x, baseY, endY);
    const int margin = 2 + 1; // the staff's hit margin and one point more
    bounds = RECT{x - margin, std::min(baseY, endY) - margin, x + gStemPixels + margin,
                  std::max(baseY, endY) + margin};
}

void CNote::DrawStem()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    int x, baseY, endY;
    GetStemEnds(x, baseY, endY);
    const bool up = IsStemUp();
    artist->DrawStem(x, baseY, endY, up);
    if (IsGrace() && !IsBeamed()) {
        // At spacing 6 the slash moves by -15 for an upward stem and by 9 for a downward one,
        // before scaling to the chord's size.
        const int spaces = up ? -MulDiv(5, Spacing(), 2) : MulDiv(3, Spacing(), 2);
        artist->DrawMappedGlyph(x - gHeadWidth / 2, baseY + ScaleSize(spaces), kGlyphGraceSlash);
    }
}

void CNote::DrawFlags()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    int x, baseY, endY;
    GetStemEnds(x, baseY, endY);
    // A grace note gets the flag of an eighth whatever its value.
    const int code = IsGrace() ? kValueEighth : GetValueCode();
    // Glyphs of the shorter values carry their own stem extension.
    const int extension = code > 5 ? MulDiv(2 * code - 10, Spacing(), 4) : 0;
    const bool up = IsStemUp();
    // The shift goes back from the stem's end towards the heads: at spacing 6 it is 0 for code 5,
    // 3 for code 6 and 6 for code 7.
    const int y = up ? endY + extension : endY - extension;
    artist->DrawFlagGlyph(x, y, (up ? 69 : 85) + code, up);
}

// ---- heads --------------------------------------------------------------------------------------

bool CNote::ShowsFret(const THeadRec& head) const
{
    // Layout marks a chord as a fret chord as soon as one head has a fret type, so the head's own
    // type is tested too; other heads in such a chord are drawn as glyphs.
    return IsFretChord() && IsFretType(GetHeadType(head));
}

// Returns the left edge of the head in its column and passes out the width it measured, which the
// callers need for dots, ledger lines and parentheses. Without an artist the width is gHeadWidth.
int CNote::GetHeadLeft(const THeadRec& head, int x, int& glyphWidth) const
{
    if (ShowsFret(head)) {
        glyphWidth = FretWidth(head);
        return x + (gHeadWidth - glyphWidth) / 2;
    }
    const int glyph = GetHeadGlyph(head);
    glyphWidth = gCurrentArtist ? gCurrentArtist->GetMappedGlyphWidth(glyph) : gHeadWidth;
    const int column = GetColumn(head);
    const bool stemless = GetValueCode() < kValueHalf;
    if (stemless) {
        // Without a stem the glyph is centred on the normal head width, and the side columns lie
        // one head width less a stem's thickness away.
        const int centred = x + (gHeadWidth - glyphWidth) / 2;
        if (column == kColumnRight)
            return centred + gHeadWidth - gStemPixels;
        if (column == kColumnLeft)
            return centred - gHeadWidth + gStemPixels;
        return centred;
    }
    // Heads touch the stem from either side and overlap it by its thickness. With head width 8,
    // stem 1 and glyph width 7, an upward stem puts normal heads at x + 1 and displaced ones at x
    // + 7; a downward stem puts them at x and x - 6.
    if (IsStemUp())
        return column != kColumnNormal ? x + gHeadWidth - gStemPixels : x + gHeadWidth - glyphWidth;
    return column == kColumnLeft ? x + gStemPixels - glyphWidth : x;
}

int CNote::GetAccidentalX(const THeadRec& head, int x) const
{
    // Accidentals are placed from the normal column even when the head is displaced, so that
    // accDistance has one common origin within the chord. The column is changed in a copy, and the
    // stored head keeps its own.
    THeadRec inColumn = head;
    SetColumn(inColumn, kColumnNormal);
    int glyphWidth = 0;
    return GetHeadLeft(inColumn, x, glyphWidth);
}

void CNote::DrawHead(int n, int x)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const THeadRec head = GetHead(n);
    if (ShowsFret(head)) {
        DrawFretNumber(n, x);
        return;
    }
    const int line = IsRhythmSlash() ? 0 : head.line;
    const int y = StepY(line);
    int glyphWidth = 0;
    const int left = GetHeadLeft(head, x, glyphWidth);
    const CStaff* staff = gScoreContext.staff;
    // Steps 4 and -4 are the outer lines of a five-line staff and 5 and -5 the spaces beyond them,
    // so step 6 is the first to need a ledger line.
    const bool ledgers = (line > 5 || line < -5) && !IsRhythmSlash() && !IsHeadHidden(head) &&
                         (!staff || (staff->Rec().flagsB & kStaffBLedgers) != 0);
    DrawDots(head, x, glyphWidth);
    // The accidental moves one unit further left when the head has ledger lines.
    if (IsAccidentalShown(head))
        DrawAccidental(head, GetAccidentalX(head, x) - (ledgers ? 1 : 0), y);
    const int glyph = GetHeadGlyph(head);
    // Glyph 0 means that no head is drawn; its dots and accidental have been drawn by then all the
    // same.
    if (glyph != 0) {
        StepY(line); // the artist learns how this step's half space rounds
        artist->DrawMappedGlyph(left, y, glyph);
    }
    if (ledgers)
        artist->DrawLedgerLines(left, StepY(0), line, Spacing(), glyphWidth);
}

void CNote::DrawFretNumber(int n, int x)
{
    CArtist* artist = gCurrentArtist;
    const THeadRec head = GetHead(n);
    if (!artist || !IsFretType(GetHeadType(head)))
        return;
    char text[12];
    FretText(head, text);
    const int y = StepY(head.line);
    const int half = Spacing() / 2;
    artist->PushFont();
    SelectTablatureFont(*artist);
    const int width = artist->GetTextExtent(text).cx;
    TFontMetrics metrics{};
    artist->GetFontMetrics(metrics);
    const int left = x + (gHeadWidth - width) / 2;
    // The string line is cleared behind the number (not in drag feedback, which inverts).
    if (!gDragFeedback)
        artist->EraseRect(RECT{left - 2, y - half, left + width + 2, y + half});
    // This centres the text on the string line: with ascent 8 and descent 2 the baseline goes 3
    // below y, and the text reaches from y - 5 to y + 5.
    artist->DrawText(left, y + (metrics.ascent - metrics.descent) / 2, text);
    artist->PopFont();
    DrawDots(head, x, width);
}

void CNote::DrawDots(const THeadRec& head, int x, int glyphWidth)
{
    CArtist* artist = gCurrentArtist;
    const int dots = GetDots();
    if (!artist || dots == 0)
        return;
    const int code = GetValueCode();
    int dotX;
    if (code >= kValueHalf)
        dotX = x + gHeadWidth / 2 + (IsStemUp() ? gHeadWidth : glyphWidth);
    else
        dotX = x + glyphWidth + gHeadWidth / 4;
    const bool displaced = (Rec().head.rhythm & kRhythmDisplaced) != 0;
    const bool flagged = !IsBeamed() && code >= kValueEighth && !HasNoStem();
    // Heads right of an upward stem, or its flag, take the place where the dots would stand. With
    // head and glyph width 8 the first dot moves from x + 12 to x + 16.
    if ((displaced || flagged) && IsStemUp() && GetStemAdjustment() <= 2)
        dotX += glyphWidth - gHeadWidth / 2;
    const int shift = GetDotShift(head);
    // A dot shift of 1 raises the dot by a step, 3 lowers it by one, and other values leave it at
    // the head's step.
    const int line = (IsRhythmSlash() ? 0 : head.line) + (shift == 1 ? 1 : shift == 3 ? -1 : 0);
    const int y = StepY(line);
    const int dotWidth = artist->GetMappedGlyphWidth(kGlyphDot);
    for (int i = 0; i < dots; ++i) {
        artist->DrawDotGlyph(dotX, y);
        dotX += gHeadWidth / 2 + dotWidth;
    }
}

void CNote::DrawParentheses(int x)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const int count = GetHeadCount();
    for (int n = 0; n < count;) {
        if ((GetHead(n).ties & kHeadParenthesised) == 0) {
            ++n;
            continue;
        }
        int last = n;
        // Neighbouring heads in parentheses share one pair, so the run is followed to its last
        // head. The horizontal place comes from the first head of the run alone.
        while (last + 1 < count && (GetHead(last + 1).ties & kHeadParenthesised) != 0)
            ++last;
        int glyphWidth = 0;
        const THeadRec first = GetHead(n);
        const CHeadStaff onStaff(first);
        const int left = GetHeadLeft(first, x, glyphWidth);
        // The opening parenthesis stands left of the head, or of its accidental.
        int opening = left;
        // The accidental's left edge is estimated from the width of glyph 33, whichever accidental
        // is shown. Distances count in units of 5, hence the factor before the conversion.
        if (IsAccidentalShown(first))
            opening = GetAccidentalX(first, x) - artist->GetMappedGlyphWidth(33) -
                      ToDeviceUnits(5 * first.accDistance);
        if (last == n) {
            const int y = StepY(first.line);
            artist->DrawMappedGlyph(opening - artist->GetMappedGlyphWidth(252), y, 252);
            artist->DrawMappedGlyph(left + glyphWidth, y, 253);
        } else {
            const int y1 = StepY(first.line);
            const int y2 = StepY(GetHead(last).line);
            const int middle = (y1 + y2) / 2;
            TFontSpec font;
            artist->GetFont(font);
            const int height = std::abs(y2 - y1) + Spacing();
            // The size grows with the height of the run: at spacing 6, two heads 12 apart make a
            // height of 18, and a font of size 24 becomes 24 * 54 / 48 = 27. The glyph widths are
            // measured after the change, and the old size is put back because later drawing uses
            // the same font.
            artist->SetFontSize(std::max<int>(1, MulDiv(font.size, 3 * height, 2 * 4 * Spacing())));
            artist->DrawMappedGlyph(opening - artist->GetMappedGlyphWidth(254), middle, 254);
            artist->DrawMappedGlyph(left + glyphWidth, middle, 255);
            artist->SetFontSize(font.size);
        }
        n = last + 1;
    }
}

// ---- layout -------------------------------------------------------------------------------------

void CNote::Layout()
{
    TRawNoteRec& rec = Rec();
    // The displaced mark is worked out afresh, as an earlier layout may have set it for other
    // heads.
    rec.head.rhythm &= static_cast<uint8_t>(~kRhythmDisplaced);
    const int count = GetHeadCount();
    if (count == 0)
        return;
    const bool up = IsStemUp();
    const int voice = GetVoice();
    // A dot must not lie on a staff line, so a head on a line sends it to the space above in even
    // voices and below in odd ones; a head in a space keeps it level.
    auto dotShiftFor = [voice](int line) { return OnLine(line) ? (voice % 2 == 0 ? 1 : 3) : 0; };

    // A single head has nothing to collide with: it takes the normal column and the default
    // accidental distance, and the sorting and stacking are skipped.
    if (count == 1) {
        THeadRec head = GetHead(0);
        SetColumn(head, kColumnNormal);
        SetDotShift(head, dotShiftFor(head.line));
        if (!gBeamLayout)
            head.accDistance = static_cast<uint8_t>(DefaultAccidentalDistance());
        SetHead(0, head);
        if (IsFretType(GetHeadType(head)))
            rec.notation |= kNotationFretChord;
        else
            rec.notation &= static_cast<uint8_t>(~kNotationFretChord);
        return;
    }

    // Sort: hidden heads last; then from where the stem begins to where it ends.
    std::vector<THeadRec> heads(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n)
        heads[std::size_t(n)] = GetHead(n);
    std::stable_sort(heads.begin(), heads.end(), [up](const THeadRec& a, const THeadRec& b) {
        if (IsHeadHidden(a) != IsHeadHidden(b))
            return !IsHeadHidden(a);
        const int sa = GetStaffOffset(a), sb = GetStaffOffset(b);
        if (sa != sb)
            return up ? sa > sb : sa < sb;
        return up ? a.line < b.line : a.line > b.line;
    });

    // From the top head down: reset columns, distances and dot shifts; list the visible heads
    // and those with a shown accidental.
    rec.notation &= static_cast<uint8_t>(~kNotationFretChord);
    std::vector<int> visible;
    std::vector<int> withAccidental;
    for (int i = 0; i < count; ++i) {
        // The top head is last for an upward stem and first for a downward one, so the index is
        // turned round. Both lists thus run from top to bottom, which the search for seconds and
        // StackAccidentals rely on.
        const int n = up ? count - 1 - i : i;
        THeadRec& head = heads[std::size_t(n)];
        if (IsFretType(GetHeadType(head)))
            rec.notation |= kNotationFretChord;
        SetColumn(head, kColumnNormal);
        if (!gBeamLayout)
            head.accDistance = 0;
        SetDotShift(head, dotShiftFor(head.line));
        if (IsHeadHidden(head))
            continue;
        visible.push_back(n);
        if (IsAccidentalShown(head))
            withAccidental.push_back(n);
    }

    // Seconds go to the other side of the stem.
    const bool slash = IsRhythmSlash();
    if (!slash) {
        if (up) {
            for (int i = int(visible.size()) - 2; i >= 0; --i) {
                THeadRec& head = heads[std::size_t(visible[std::size_t(i)])];
                THeadRec& below = heads[std::size_t(visible[std::size_t(i) + 1])];
                if (GetStaffOffset(head) != GetStaffOffset(below) || GetColumn(below) != 0)
                    continue;
                if (head.line != below.line && head.line != below.line + 1)
                    continue;
                SetColumn(head, kColumnRight);
                // The upper head of a second lies in the space above this line and its dot stays
                // there, so the lower head's dot goes to the space below to keep the two apart.
                if (OnLine(below.line))
                    SetDotShift(below, 3);
                rec.head.rhythm |= kRhythmDisplaced;
            }
        } else {
            // For a downward stem the walk goes from the top down and the lower head of the pair
            // moves left. The same alternation applies.
            for (std::size_t i = 1; i < visible.size(); ++i) {
                THeadRec& above = heads[std::size_t(visible[i - 1])];
                THeadRec& head = heads[std::size_t(visible[i])];
                if (GetStaffOffset(head) != GetStaffOffset(above) || GetColumn(above) != 0)
                    continue;
                if (above.line != head.line && above.line != head.line + 1)
                    continue;
                SetColumn(head, kColumnLeft);
                if (OnLine(head.line))
                    SetDotShift(head, 3);
                rec.head.rhythm |= kRhythmDisplaced;
            }
        }
    }
    // The heads are written back before the accidentals are placed, because the code below and
    // StackAccidentals read them through GetHead.
    for (int n = 0; n < count; ++n)
        SetHead(n, heads[std::size_t(n)]);

    // Accidentals (kept while the beaming engine lays the chord out again).
    if (!gBeamLayout && withAccidental.size() == 1) {
        const int n = withAccidental[0];
        THeadRec head = GetHead(n);
        int distance = 0;
        if ((head.accidental & kAccParenthesised) != 0)
            distance += 12;
        // The distance counts from the normal column, so an accidental whose own head stands left
        // of the stem has to pass that head first.
        if (GetColumn(head) == kColumnLeft) {
            distance += PastLeftHead(GetValueCode());
        } else if (!up) {
            // Another head left of the stem is in the way if it is at most three steps above, or
            // within this reach below. A head three steps lower pushes a sharp aside but not a
            // flat.
            const int reachBelow = GetAccidental(head) == kAccSharp ? 3 : 2;
            for (int v : visible) {
                const THeadRec other = GetHead(v);
                if (GetColumn(other) != kColumnLeft)
                    continue;
                const int d = other.line - head.line;
                if ((d > 0 && d <= 3) || (d < 0 && -d <= reachBelow)) {
                    distance += PastLeftHead(GetValueCode());
                    break;
                }
            }
        }
        head.accDistance = static_cast<uint8_t>(distance + DefaultAccidentalDistance());
        SetHead(n, head);
    } else if (!gBeamLayout && withAccidental.size() >= 2) {
        StackAccidentals(visible.data(), int(visible.size()), withAccidental.data(),
                         int(withAccidental.size()));
    }

    // A beamed chord may force heads to the other column.
    for (int n = 0; n < count; ++n) {
        THeadRec head = GetHead(n);
        if ((head.ties & kHeadBeamColumn) == 0)
            continue;
        // The mark is dropped once the chord is no longer beamed. For a beamed chord the shift
        // does not add up over repeated layouts, since the columns were reset above.
        if (!IsBeamed())
            head.ties &= static_cast<uint8_t>(~kHeadBeamColumn);
        else if (!slash)
            SetColumn(head, (GetColumn(head) + (up ? 1 : -1)) & 3);
        SetHead(n, head);
    }
}

// Spreads two or more accidentals over columns and stores their distances. Both lists hold head
// indices from top to bottom. Each accidental takes the first column where it meets nothing
// already placed; the columns are then turned into distances, some pairs are moved closer, and the
// result goes into accDistance. Results are kept by position in the accidentals list, not by head
// index or by the order of placing.
void CNote::StackAccidentals(const int* visible, int visibleCount, const int* accidentals,
                             int accidentalCount)
{
    struct TRange
    {
        int low;
        int high;
        int line;
    };
    std::vector<TRange> columns[kColumns];
    auto lineOf = [this](int n) {
        const THeadRec h = GetHead(n);
        return h.line - kStaffLineShift * GetStaffOffset(h);
    };
    for (int i = 0; i < visibleCount; ++i) {
        const THeadRec h = GetHead(visible[i]);
        // Heads left of the stem occupy the first column before any accidental is placed, one step
        // up and down from their line.
        if (GetColumn(h) == kColumnLeft) {
            const int line = lineOf(visible[i]);
            columns[0].push_back(TRange{line - 1, line + 1, line});
        }
    }
    std::vector<int> order(accidentals, accidentals + accidentalCount);
    // Of three accidentals the outer two are placed first, so the middle one gives way to them.
    if (accidentalCount == 3)
        order = {accidentals[0], accidentals[2], accidentals[1]};
    const int base = DefaultAccidentalDistance();
    std::vector<int> distance(static_cast<std::size_t>(accidentalCount), 0);
    auto indexOf = [&](int n) {
        for (int i = 0; i < accidentalCount; ++i)
            if (accidentals[i] == n)
                return i;
        return 0;
    };
    const bool leftHeads = !columns[0].empty();
    std::vector<int> columnOf(static_cast<std::size_t>(accidentalCount), 0);
    for (int n : order) {
        const int line = lineOf(n);
        const bool flat = GetAccidental(GetHead(n)) == kAccFlat;
        const TRange range{flat ? line - 1 : line - 3, line + 3, line};
        int column = 0;
        // The search ends at the last column, which takes what is left without a test for overlap.
        for (; column < kColumns - 1; ++column) {
            bool overlaps = false;
            for (const TRange& r : columns[column]) {
                // Six steps apart is enough to share a column, although the ranges of two sharps
                // would still touch at one step.
                if (std::abs(r.line - line) >= 6)
                    continue;
                if (r.low <= range.high && range.low <= r.high)
                    overlaps = true;
            }
            if (!overlaps)
                break;
        }
        columns[column].push_back(range);
        columnOf[std::size_t(indexOf(n))] = column;
    }

    // Each column stands as far left of the one before as that one's widest glyph reaches and a
    // gap: the heads set left of the stem in the first, else its accidentals (one in parentheses
    // stands a little further left still). Distances are in units of 5 layout units.
    int columnWidth[kColumns] = {};
    if (leftHeads)
        columnWidth[0] = HeadWidthOf(GetValueCode());
    for (int i = 0; i < accidentalCount; ++i) {
        const THeadRec h = GetHead(accidentals[i]);
        const bool parenthesised = (h.accidental & kAccParenthesised) != 0;
        const int width = music_font::AccidentalWidth(GetAccidental(h), parenthesised) +
                          (parenthesised ? 5 * kParenthesisedShift : 0);
        int& widest = columnWidth[columnOf[std::size_t(i)]];
        widest = std::max(widest, width);
    }
    int columnDistance[kColumns] = {};
    // The distances add up from column to column, each rounded up to whole units: with plain
    // sharps in the first two columns, column 1 stands at 31 and column 2 at 62.
    for (int c = 1; c < kColumns; ++c)
        columnDistance[c] = columnDistance[c - 1] + (columnWidth[c - 1] + kColumnGap + 4) / 5;
    for (int i = 0; i < accidentalCount; ++i)
        distance[std::size_t(i)] = columnDistance[columnOf[std::size_t(i)]];
    // How far an accidental may come back towards the heads, by its column: all the way to the
    // column before, or half of it.
    const auto stepBack = [&](int i, bool half) {
        // An accidental in the first column has no column before it and cannot come closer.
        const int column = columnOf[std::size_t(i)];
        if (column == 0)
            return 0;
        const int step = columnDistance[column] - columnDistance[column - 1];
        return half ? step / 2 : step;
    };

    auto codeOf = [this](int n) { return GetAccidental(GetHead(n)); };
    auto wide = [](int code) {
        return code == kAccNatural || code == kAccDoubleSharp || code == kAccDoubleFlat;
    };
    auto sameStaff = [this](int a, int b) {
        return GetStaffOffset(GetHead(a)) == GetStaffOffset(GetHead(b));
    };
    auto pullBack = [&](int top, int bottom, int i) {
        // How far the lower accidental may come back towards the heads.
        if (!sameStaff(top, bottom) || !wide(codeOf(top)))
            return 0;
        // Five steps apart the ranges still overlap, but under a wide sign the lower one may
        // return fully. For two plain naturals in neighbouring columns that takes the lower from
        // 21 to 0; at four steps apart it comes back by 10, to 11.
        const int apart = GetHead(top).line - GetHead(bottom).line;
        if (apart == 5)
            return stepBack(i, false);
        if (apart == 4 && (codeOf(bottom) == kAccNatural || codeOf(bottom) == kAccFlat))
            return stepBack(i, true);
        return 0;
    };
    if (accidentalCount == 2) {
        int& d = distance[1];
        d = std::max(0, d - pullBack(accidentals[0], accidentals[1], 1));
    } else if (accidentalCount == 3) {
        // The outer two decide how much is gained. The middle accidental moves by the same amount,
        // so the two keep their distance from each other unless one is stopped at 0.
        const int back = pullBack(accidentals[0], accidentals[2], 2);
        distance[1] = std::max(0, distance[1] - back);
        distance[2] = std::max(0, distance[2] - back);
    } else if (accidentalCount >= 5) {
        // Of five or more accidentals the last three may trade places when the middle one stands
        // further left than the upper: distances of 0, 31, 62 from top to bottom become 0, 62, 31,
        // and 0, 62, 31 become 62, 0, 31. Four accidentals keep the distances of their columns.
        const std::size_t u = std::size_t(accidentalCount) - 3, m = u + 1, l = u + 2;
        if (distance[u] < distance[m]) {
            if (distance[l] < distance[m])
                std::swap(distance[m], distance[u]);
            else
                std::swap(distance[m], distance[l]);
        }
    }

    // An accidental in parentheses stands a little further left; the columns were measured with
    // its parentheses and that.
    for (int i = 0; i < accidentalCount; ++i)
        if ((GetHead(accidentals[i]).accidental & kAccParenthesised) != 0)
            distance[std::size_t(i)] += kParenthesisedShift;

    for (int i = 0; i < accidentalCount; ++i) {
        THeadRec h = GetHead(accidentals[i]);
        // The distance is stored in one byte, so a wide stack is held at 255 instead of wrapping
        // round to a small value.
        h.accDistance = static_cast<uint8_t>(std::clamp(distance[std::size_t(i)] + base, 0, 255));
        SetHead(accidentals[i], h);
    }
}

void CNote::SetTrill(int interval, int rate, bool auxiliaryFirst)
{
    SetRate(rate);
    Rec().notation = static_cast<uint8_t>(auxiliaryFirst ? Rec().notation | kNotationAuxFirst
                                                         : Rec().notation & ~kNotationAuxFirst);
    for (int n = 0; n < GetHeadCount(); ++n) {
        THeadRec head = GetHead(n);
        // The interval takes the low five bits and the upper three are kept. Larger values lose
        // their high bits: 34 is stored as 2. The heads of the chord get the same interval, while
        // the rate and the auxiliary-first mark belong to the chord as a whole.
        head.trill = static_cast<uint8_t>((head.trill & 0xE0) | (interval & 0x1F));
        SetHead(n, head);
    }
}
