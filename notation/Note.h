#pragma once
// A notated chord (kind 144): the chord record of CRawNote drawn as note heads with stem, flags,
// dots, accidentals, ledger lines, parentheses and attached marks. The chord lays its heads out
// itself (LayoutHeads: head 0 where the stem begins, seconds beside the stem, dot shifts, stacked
// accidental columns) and the drawing, bounds and hit tests follow that layout.
//
// What holds after a layout: heads are sorted with hidden heads last, then from the stem's start
// to its end; a head's column is 0 (normal), 1 (right of the stem) or 3 (left of it) and the
// displaced bit of the rhythm flags says whether any head is out of its column.
#include "notation/FontSpec.h"
#include "notation/RawNote.h"

// The text style fret numbers are drawn in (the "Tablature" style): the text font's face (face
// -1) at 9 points unless the preferences give another.
extern TFontSpec gTablatureFont;

class CNote : public CRawNote
{
public:
    static constexpr uint8_t kKind = 144;
    // Hit part of the stem.
    static constexpr int16_t kStemPart = -2;

    // Stem x, the y where it begins (at head 0) and the y of its end, in points.
    void GetStemEnds(int& x, int& baseY, int& endY) const;
    void GetStemBounds(RECT& bounds) const;
    // The chord layout (also reached through CBarItem::LayoutHeads).
    void Layout();
    // Distances of two or more shown accidentals: visible heads and accidental heads, both as
    // head indexes from the top head down.
    void StackAccidentals(const int* visible, int visibleCount, const int* accidentals,
                          int accidentalCount);
    // Rate (0-4) and auxiliary-first flag into the chord, the interval (0-2) into every head.
    void SetTrill(int interval, int rate, bool auxiliaryFirst);

    // Ties of head n, searched from the current track-bar (NoteTies.cpp). The tie ending at the
    // head (in this bar or the previous one) or starting at it is deleted and the head's bit
    // cleared; the incoming tie also takes the chord's trill or tremolo rate with it. The
    // track-bars the tie reaches are kept for the running task's undo.
    void RemoveIncomingTie(int n);
    void RemoveOutgoingTie(int n);
    // Finds the ties that leave the chord in the current track-bar again (by their start line and
    // pitch) and turns each to the side the stems call for: with fixed stems of the voice all
    // with the stem, a single head away from it, else the outer ties outwards and the inner ones
    // by their side of the middle line.
    void SetTieDirections();

    // Drawing pieces (the current artist, staff and bar; x is the chord's x).
    void DrawHead(int n, int x);
    void DrawDots(const THeadRec& head, int x, int glyphWidth);
    void DrawStem();
    void DrawFlags();
    void DrawParentheses(int x);
    // Head n of a fret chord: its fret number in the tablature style, centred on its string
    // over a cleared box, then its dots.
    void DrawFretNumber(int n, int x);
    // The x of the left edge of head n's glyph for the chord's x, and the glyph's width (for a
    // fret head of a fret chord its number's, centred on the head's column).
    int GetHeadLeft(const THeadRec& head, int x, int& glyphWidth) const;
    // The x the head's accidental keeps its distance from: the left edge the head would have in
    // the chord's own column. A head displaced to the other side of the stem takes its
    // accidental along only by the distance the chord layout gave it, so that the accidental
    // stands left of every head of the chord.
    int GetAccidentalX(const THeadRec& head, int x) const;
    // Whether the head is drawn as a fret number: a fret type in a fret chord.
    bool ShowsFret(const THeadRec& head) const;
};
