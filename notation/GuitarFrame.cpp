/*
 * Draws and measures chord diagrams held in a fixed-size record. DrawDiagram and GetDiagramBounds
 * both take their layout from PlaceDiagram, which scales it through GetMeasures, so a change of
 * layout there reaches the drawing and the bounds alike. The string tables are read through
 * accessors that stop at the drawn string count. Output goes to gCurrentArtist, and without one
 * nothing is drawn and the bounds leave out text widths. Font changes in both methods lie between
 * PushFont and PopFont, so each way out has to pop.
 */
#include "notation/GuitarFrame.h"

#include "model/KindRegistry.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontMetrics.h"
#include "notation/GuitarLib.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Barre numbers above this are ignored when the arcs are drawn.
constexpr int kHighestBarre = 7;

bool IsLetter(char c)
{
    // isalpha is undefined for negative values, which a plain char above 127 may have; hence the
    // cast.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsBracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']';
}

// The index of the first "/" that a letter follows; -1 when there is none.
int FindBassSlash(const std::string& text)
{
    // Stopping one short keeps text[i + 1] in range, and an empty text gives no pass. "C/G" gives
    // 1, but "6/9" gives -1 because a digit follows the slash.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '/' && IsLetter(text[i + 1]))
            return static_cast<int>(i);
    return -1;
}

} // namespace

CGuitarFrame& CGuitarFrame::GetWorkingFrame()
{
    static unsigned char record[kLength] = {};
    // The initialiser runs once, on the first call, and turns the static buffer into a cleared
    // item of this kind. Later calls return the same frame with whatever the last user left in it.
    static CGuitarFrame& frame = []() -> CGuitarFrame& {
        reinterpret_cast<TScoreItemRec*>(record)->length = kLength;
        CScoreItem* item = ConstructItemOfKind(kKind, record);
        item->Clear();
        return item->As<CGuitarFrame>();
    }();
    return frame;
}

int CGuitarFrame::GetDrawnStrings() const
{
    return std::min<int>(Rec().stringCount, kMaxStrings);
}

int CGuitarFrame::GetStringFret(int k) const
{
    const int entry = k;
    // A string outside the drawn ones reads as open, so no index gets past the table.
    if (entry < 0 || entry >= GetDrawnStrings())
        return kOpen;
    return Rec().frets[entry] - kFretBias;
}

int CGuitarFrame::GetStringBarre(int k) const
{
    const int entry = k;
    if (entry < 0 || entry >= GetDrawnStrings())
        return 0;
    return Rec().barres[entry];
}

std::string CGuitarFrame::GetSuffix() const
{
    return std::string(Rec().name, strnlen(Rec().name, kNameSize - 1));
}

void CGuitarFrame::SetSuffix(const char* name)
{
    // Clearing the whole field first removes the rest of a longer old name and keeps the last byte
    // zero. A null name leaves the field empty.
    std::memset(Rec().name, 0, kNameSize);
    if (name)
        std::memcpy(Rec().name, name, strnlen(name, kNameSize - 1));
}

// Works in two passes: the first adds up the widths so that the text can be centred, the second
// draws from the left edge found. The result is the measured total, without the small shifts made
// after accidentals.
int CGuitarFrame::DrawName(int x, int baseline, int d, int size, int slash, const std::string& text)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return 0;
    const TFontSpec font = GetGuitarLib().GetNameFont();
    artist->SetFont(font.font, size, font.style);
    // Accidentals, "o" and signs take three quarters of their width.
    std::vector<int> widths(text.size());
    int total = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int w = artist->GetCharWidth(static_cast<unsigned char>(c));
        widths[i] = IsLetter(c) && c != 'b' && c != 'o' ? w : w * 3 / 4;
        total += widths[i];
    }
    // Half the width is rounded up, so a total of 21 starts 11 left of x.
    int at = x - (total + 1) / 2;
    bool letterDrawn = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Without a slash the whole text counts as the chord part; otherwise the slash and what
        // follows stay at full size on the baseline.
        const bool beforeBass = slash < 0 || int(i) < slash;
        // Every "b" is taken for a flat, wherever it stands. The continue below also keeps it from
        // counting as the first letter.
        if (c == 'b' || c == '#') {
            const bool flat = c == 'b';
            artist->SetMusicFont(size);
            if (flat)
                artist->DrawMappedGlyph(at + 1, baseline - d, kFlatGlyph);
            else
                artist->DrawMappedGlyph(at, baseline - d - size / 8, kSharpGlyph);
            artist->SetFont(font.font, size, font.style);
            at += widths[i] + (flat ? -d / 3 : d / 3);
            continue;
        }
        // At size 64, the "7" of "Bb7" is drawn at size 56 and 7 higher, since "B" came before it.
        // Brackets are made small even ahead of the first letter.
        if (beforeBass && (letterDrawn || IsBracket(c))) {
            artist->SetFont(font.font, size * 7 / 8, font.style);
            artist->DrawCharAt(at, baseline - size * 7 / 64, static_cast<unsigned char>(c));
            artist->SetFont(font.font, size, font.style);
        } else {
            artist->DrawCharAt(at, baseline, static_cast<unsigned char>(c));
        }
        if (IsLetter(c))
            letterDrawn = true;
        at += widths[i];
    }
    return total;
}

TFrameMeasures CGuitarFrame::GetMeasures(int p)
{
    TFrameMeasures m{5, 5, 1, 4, GetGuitarLib().GetNameFont().size, 9};
    // At 80 percent the spacings become 4, the dot 4 * 79 / 100 = 3 and the muted mark 7. The unit
    // is held to at least 1 so that lines and gaps do not vanish.
    if (p != 0 && p != 100) {
        m.stringSpacing = m.fretSpacing = MulDiv(5, p, 100);
        m.unit = std::max(1, MulDiv(1, p, 100));
        m.dot = MulDiv(m.dot, p - 1, 100);
        m.nameSize = MulDiv(m.nameSize, p - 1, 100);
        m.mutedSize = MulDiv(m.mutedSize, p - 1, 100);
    }
    return m;
}

namespace {

// Where the parts of a diagram lie (points).
struct TDiagramPlace
{
    TFrameMeasures m;
    int strings; // drawn
    int frets;   // shown
    bool nameOnly;
    int top; // the grid's top line
    int gridHeight;
    int width;    // the grid's width
    int markLine; // the baseline of the open and muted marks
    int centre;   // the diagram's centre x
    int left;     // the grid's left edge
};

TDiagramPlace PlaceDiagram(const CGuitarFrame& frame, int x, int y, int p, int c)
{
    TDiagramPlace d;
    d.m = CGuitarFrame::GetMeasures(p);
    const TGuitarFrameRec& rec = frame.Rec();
    d.strings = frame.GetDrawnStrings();
    d.frets = rec.fretCount;
    d.nameOnly = rec.nameOnly != 0;
    // The grid's top hangs four fret spaces above y, so a fifth fret reaches below y. A name-only
    // frame is put lower, which brings the name's baseline to 99 for a y of 100 with firstFret 0.
    d.top = d.nameOnly ? y + d.m.fretSpacing + 2 * d.m.unit : y - 4 * d.m.fretSpacing;
    d.gridHeight = d.nameOnly ? d.m.fretSpacing : d.frets * d.m.fretSpacing;
    // The max keeps the width at 0 when there are no strings.
    d.width = std::max(d.strings - 1, 0) * d.m.stringSpacing;
    // Without a nut to clear, the marks move one unit closer to the grid.
    d.markLine = rec.firstFret != 0 ? d.top - d.m.unit : d.top - 2 * d.m.unit;
    d.centre = x + c / 2;
    d.left = d.centre - d.width / 2;
    return d;
}

std::string FretLabel(const CGuitarFrame& frame)
{
    return std::to_string(frame.Rec().firstFret + 1) + "fr";
}

} // namespace

void CGuitarFrame::DrawDiagram(int x, int y, int p, int c, bool showName)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const TFontSpec font = GetGuitarLib().GetNameFont();
    const TGuitarFrameRec& rec = Rec();
    const TDiagramPlace d = PlaceDiagram(*this, x, y, p, c);
    const int S = d.m.stringSpacing;
    const int F = d.m.fretSpacing;
    const int U = d.m.unit;
    const int D = d.m.dot;
    const int N = d.m.nameSize;
    const int T = d.top;
    const int Y = d.markLine;
    const int L = d.left;
    const int W = d.width;
    artist->PushFont();
    artist->SetFont(font.font, N, font.style);
    artist->SetLineWidth(U * 20 / 2);

    if (showName) {
        const int baseline = Y - S - U;
        const std::string name = GetSuffix();
        const int slash = FindBassSlash(name);
        // Two lines need both the flag and a slash before a letter. "C7/G" then becomes "C7" over
        // "G" with a rule as wide as the wider part, and the slash itself is not drawn.
        if (rec.bassUnderLine != 0 && slash >= 0) {
            TFontMetrics metrics{0, 0, 0, 0};
            artist->GetFontMetrics(metrics);
            const int upperBaseline = baseline - (metrics.ascent + metrics.descent);
            const int lower = DrawName(d.centre, baseline, 0, N, -1, name.substr(slash + 1));
            const int upper = DrawName(d.centre, upperBaseline, 0, N, -1, name.substr(0, slash));
            const int width = std::max(lower, upper);
            const int rule = upperBaseline + metrics.descent + (gPrinting ? 0 : U);
            artist->DrawLineWidth(d.centre - width / 2, rule, d.centre - width / 2 + width, rule,
                                  U * 10);
        } else {
            DrawName(d.centre, baseline, 0, N, slash, name);
        }
        artist->SetFont(font.font, N, font.style);
    }

    // A name-only frame has neither grid nor fingering.
    if (d.nameOnly) {
        // This early way out repeats the closing steps at the end of the method; both must stay in
        // step.
        artist->SetLineWidth(20);
        artist->PopFont();
        return;
    }
    if (rec.firstFret > 0) {
        artist->SetFont(font.font, N, 0);
        artist->DrawText(L + W + 3 * U, T + S, FretLabel(*this).c_str());
        artist->SetFont(font.font, N, font.style);
    } else {
        artist->FillThickRect(L, T - U, L + W, T, U * 10);
    }
    for (int k = 0; k < d.strings; ++k)
        artist->FillThickRect(L + k * S, T, L + k * S, T + d.gridHeight, U * 10);
    // One line more than there are frets, to close the last row.
    for (int i = 0; i <= d.frets; ++i)
        artist->FillThickRect(L, T + i * F, L + W, T + i * F, U * 10);

    // Open and muted strings above the grid, fingers on it.
    for (int k = 0; k < d.strings; ++k) {
        const int sx = L + k * S;
        // Frets count from the grid's first row, not from the nut: with firstFret 4, a fret of 1
        // lies in the row labelled "5fr". Values below -1 draw nothing.
        const int fret = GetStringFret(k);
        if (fret == kOpen) {
            artist->DrawDot(sx, Y - U - D, D, F, false);
        } else if (fret == kMuted) {
            artist->SetMusicFont((d.m.mutedSize - U) * 2);
            artist->DrawMappedGlyph(sx - (D + 1) / 2, Y - 2 * U, kMutedGlyph);
            artist->SetFont(font.font, N, font.style);
        } else if (fret >= 1) {
            artist->DrawDot(sx, T + (fret - 1) * F, D, F, true);
        }
    }

    // A barre runs from its string over every string that is stopped at its fret or higher to
    // the last one that names the same barre.
    int covered[kMaxStrings] = {};
    // With frets 1 3 3 2 1 1 and barre 1 named by strings 0 and 5, the scan from string 0 reaches
    // 5 and draws one arc. String 5 is then marked as covered and starts none. An open or muted
    // string in between would end the scan, and a barre left with a single string is not drawn.
    for (int k = 0; k < d.strings; ++k) {
        const int barre = GetStringBarre(k);
        if (barre < 1 || barre > kHighestBarre || covered[k] == barre)
            continue;
        int last = k;
        for (int m = k + 1; m < d.strings && GetStringFret(m) >= barre; ++m)
            if (GetStringBarre(m) == barre)
                last = m;
        // The barre's number is stored, not just a flag, so a different barre starting within this
        // stretch still gets its own arc.
        for (int m = k; m <= last; ++m)
            covered[m] = barre;
        if (last == k)
            continue;
        // A first-fret barre at the nut arches from the mark line, above the nut; others start
        // just above their row. Between two neighbouring strings the arc is one unit flatter.
        const int height = barre == 1 && rec.firstFret == 0 ? Y - 1 : T + (barre - 1) * F - 1;
        const int bow = last - k == 1 ? F - U : F;
        const int x1 = L + k * S;
        const int x2 = L + last * S;
        const POINT points[3] = {{x1, height}, {(x1 + x2) / 2, height - bow}, {x2, height}};
        artist->DrawTieCurve(points, U * 20, 0);
    }
    artist->SetLineWidth(20);
    artist->PopFont();
}

// The grid with the dots on its outer strings, the marks above it, the fret label and the name.
RECT CGuitarFrame::GetDiagramBounds(int x, int y, int p, int c) const
{
    const TDiagramPlace d = PlaceDiagram(*this, x, y, p, c);
    const TFrameMeasures& m = d.m;
    RECT box{d.left - m.dot, d.markLine - m.unit - m.dot, d.left + d.width + m.dot,
             d.top + d.gridHeight + 1};
    // Without a grid the box shrinks to the mark line in height, and the name below extends it
    // upwards.
    if (d.nameOnly)
        box.top = box.bottom = d.markLine;
    CArtist* artist = gCurrentArtist;
    const TFontSpec font = GetGuitarLib().GetNameFont();
    if (artist)
        artist->PushFont();
    if (!d.nameOnly && Rec().firstFret > 0 && artist) {
        artist->SetFont(font.font, m.nameSize, 0);
        const int right =
            d.left + d.width + 3 * m.unit + artist->GetTextExtent(FretLabel(*this).c_str()).cx;
        box.right = std::max<LONG>(box.right, right);
    }
    const std::string name = GetSuffix();
    if (!name.empty()) {
        // The line count and the baseline follow the same rules as in DrawDiagram and must change
        // together with it.
        const int lines = Rec().bassUnderLine != 0 && FindBassSlash(name) >= 0 ? 2 : 1;
        const int baseline = d.markLine - m.stringSpacing - m.unit;
        box.top = std::min<LONG>(box.top, baseline - lines * m.nameSize);
        if (artist) {
            artist->SetFont(font.font, m.nameSize, font.style);
            const int half = (artist->GetTextExtent(name.c_str()).cx + 1) / 2;
            box.left = std::min<LONG>(box.left, d.centre - half);
            box.right = std::max<LONG>(box.right, d.centre + half);
        }
    }
    if (artist)
        artist->PopFont();
    return box;
}
