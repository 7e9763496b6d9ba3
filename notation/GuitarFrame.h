#pragma once
// A guitar frame (kind 40): a fretted instrument's chord diagram above a staff - a grid of strings
// and frets with finger dots, open and muted strings, barres, the nut or a starting-fret label,
// and the chord's name above it. The same record is an entry of the guitar library, found there
// by root, suffix, bass and tuning; a transposed frame takes its fingering from the library.
//
// What holds: the per-string tables hold 16 strings, the lowest-sounding string first (entry i
// sounds the tuning's pitch count - 1 - i, the tuning listing its highest string first); a
// diagram shows them as every chord box does, the lowest string at the left, so string k of a
// diagram (from the left) is entry k. A string count above 16 is drawn and measured as 16. The name
// is zero-ended within its 16 bytes (a name read without its zero loses its last character).
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The measures of a diagram at one size (points).
struct TFrameMeasures
{
    int stringSpacing;
    int fretSpacing;
    int unit;      // the width unit of lines and gaps
    int dot;       // dot diameter
    int nameSize;  // the name font's size
    int mutedSize; // the muted mark's size
};

struct __attribute__((packed, may_alias)) TGuitarFrameRec
{
    TBarItemRec item;      // kind 40
    uint8_t root;          // one of the 17 spelled root codes (0 C, 1 C sharp, 2 D flat ... 16 B)
    uint8_t suffix;        // the chord quality's number in the guitar library
    uint8_t bass;          // root code of the bass
    uint8_t tuning;        // the tuning's number in the library's list
    uint8_t stringCount;   // strings drawn
    uint8_t fretCount;     // frets shown in the grid
    uint8_t firstFret;     // 0: the nut is drawn; n: the grid starts at fret n + 1
    uint8_t bassUnderLine; // not 0: the name's part after "/" is written under the rest
    uint8_t barres[16];    // barre fret per string entry, 0 none
    uint8_t frets[16];     // fret per string entry + 4: 3 muted, 4 open, 4 + n fret n
    uint8_t nameOnly;      // not 0: no grid
    uint8_t hideName;      // not 0: no name
    char name[16];         // the chord's name, zero-ended
    int16_t carried;       // carried unchanged
    int16_t x;             // layout units from the x of the item's bar position
    int16_t y;             // layout units from the staff's chord-symbol line
};
static_assert(sizeof(TGuitarFrameRec) == 78);
static_assert(offsetof(TGuitarFrameRec, root) == 14);
static_assert(offsetof(TGuitarFrameRec, stringCount) == 18);
static_assert(offsetof(TGuitarFrameRec, barres) == 22);
static_assert(offsetof(TGuitarFrameRec, frets) == 38);
static_assert(offsetof(TGuitarFrameRec, nameOnly) == 54);
static_assert(offsetof(TGuitarFrameRec, name) == 56);
static_assert(offsetof(TGuitarFrameRec, carried) == 72);
static_assert(offsetof(TGuitarFrameRec, x) == 74);
static_assert(offsetof(TGuitarFrameRec, y) == 76);

class CGuitarFrame : public CBarItem
{
public:
    static constexpr uint8_t kKind = 40;
    static constexpr int16_t kLength = sizeof(TGuitarFrameRec);
    static constexpr int kMaxStrings = 16;
    static constexpr int kNameSize = 16;
    static constexpr int kRootCodeCount = 17;
    static constexpr int kFretBias = 4;
    static constexpr int kMuted = -1;
    static constexpr int kOpen = 0;
    // Music-font glyphs of the diagram.
    static constexpr int kMutedGlyph = 78;
    static constexpr int kFlatGlyph = 34;
    static constexpr int kSharpGlyph = 33;

    TGuitarFrameRec& Rec() { return *reinterpret_cast<TGuitarFrameRec*>(this); }
    const TGuitarFrameRec& Rec() const { return *reinterpret_cast<const TGuitarFrameRec*>(this); }

    // The frame the guitar library's frame dialog works on; it lives as long as the program.
    static CGuitarFrame& GetWorkingFrame();
    // The measures at size percent p.
    static TFrameMeasures GetMeasures(int p);

    int GetStringCount() const { return Rec().stringCount; }
    void SetStringCount(int count) { Rec().stringCount = static_cast<uint8_t>(count); }
    int GetFretCount() const { return Rec().fretCount; }
    void SetFretCount(int count) { Rec().fretCount = static_cast<uint8_t>(count); }
    int GetFirstFret() const { return Rec().firstFret; }
    // The strings a diagram shows: the string count held to the tables.
    int GetDrawnStrings() const;
    // String k from the left: its fret (-1 muted, 0 open, n fret n) and its barre fret.
    int GetStringFret(int k) const;
    int GetStringBarre(int k) const;
    // The chord's name (at most 15 characters; SetSuffix cuts a longer one).
    std::string GetSuffix() const;
    void SetSuffix(const char* name);

    // The diagram anchored at (x, y) (points: the bar position's x and the chord-symbol line's y)
    // at size percent p (0 or 100 for full size), for a staff of line spacing c, with or
    // without its name; and the rectangle it covers.
    void DrawDiagram(int x, int y, int p, int c, bool showName);
    RECT GetDiagramBounds(int x, int y, int p, int c) const;
    // A chord name centred on x on the baseline: accidentals "b" and "#" as music-font glyphs,
    // the chord's quality after its first letter raised and smaller up to slash (the index where
    // the bass part begins; -1 none). Returns the width it takes.
    int DrawName(int x, int baseline, int accidentalOffset, int size, int slash,
                 const std::string& text);
};
