#pragma once
// A text jump (kind 49): a segno, coda or jump instruction (To Coda, D.S., D.C., Fine) written as
// a text above the system's first visible staff, in which "#1" stands for the segno sign and "#2"
// for the coda sign (each drawn in the music font at its own offsets). Segnos and codas stand at
// the start of their bar, the instructions end at its barline.
//
// What holds: the text is measured and drawn piece by piece (runs of characters and signs) in the
// same way by drawing, bounds and hit tests, so what is hit is what is drawn. A "#" that is not
// followed by "1" or "2" is an ordinary character.
#include "notation/FontSpec.h"
#include "notation/Jumper.h"
#include "notation/ShortText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct __attribute__((packed, may_alias)) TTextJumperRec
{
    TJumperRec jumper;  // kind 49
    int16_t textX;      // page units from the bar's left edge (instructions: its right edge)
    int16_t textHeight; // layout units: the text's baseline above the staff's top line
    int16_t segnoX;     // page units from where the segno stands in the text
    int16_t segnoY;     // layout units, down positive
    int16_t codaX;      // page units
    int16_t codaY;      // layout units, down positive
    TFontSpec textFont; // the text's style
    TFontSpec signFont; // the signs' style (the music font's face)
    TShortText text;    // "#1" segno, "#2" coda
};
static_assert(sizeof(TTextJumperRec) == 80);
static_assert(offsetof(TTextJumperRec, textX) == 24);
static_assert(offsetof(TTextJumperRec, textFont) == 36);
static_assert(offsetof(TTextJumperRec, signFont) == 42);
static_assert(offsetof(TTextJumperRec, text) == 48);

// Hit parts of a text jump.
constexpr int16_t kTextJumpText = 4;
constexpr int16_t kTextJumpSegno = 5;
constexpr int16_t kTextJumpCoda = 6;

// The program-wide style of new jump texts and ending numbers (the text font until changed).
extern TFontSpec gJumpTextFont;
// Start-up: the text font.
void InitJumpTextFont();

class CTextJumper : public CJumper
{
public:
    static constexpr uint8_t kKind = 49;
    static constexpr int16_t kLength = sizeof(TTextJumperRec);
    // Music-font signs.
    static constexpr int kSegnoGlyph = 176;
    static constexpr int kCodaGlyph = 177;

    TTextJumperRec& Rec() { return *reinterpret_cast<TTextJumperRec*>(this); }
    const TTextJumperRec& Rec() const { return *reinterpret_cast<const TTextJumperRec*>(this); }

    std::string GetText() const { return Rec().text.Get(); }
    void SetText(const std::string& text) { Rec().text.Set(text); }
    // Instructions (To Coda, D.S., D.C., Fine) end at the bar's right edge.
    bool IsAtBarEnd() const { return GetSubtype() >= kJumpToCoda && GetSubtype() <= kJumpFine; }

    // One piece of the text as it is drawn: a run of characters, or a sign.
    struct TPiece
    {
        int part;         // kTextJumpText, kTextJumpSegno or kTextJumpCoda
        std::string text; // the characters of a run
        RECT box;         // where it is drawn (a run: from its start x over its width)
        POINT at;         // where the run or the sign is drawn
    };

    // With the system's first visible staff made current: the x of the bar's right edge (for
    // instructions) or left edge plus the text's x offset, and the y of the staff's top line
    // less the text's height.
    POINT GetAnchor();
    // The pieces from where the text starts (the anchor, moved left by the text's width for
    // instructions); each run is measured as a whole and each of its characters in turn gives a
    // box when characters is set. Selects the fonts of the pieces: the caller pushes and pops
    // the font around it.
    std::vector<TPiece> Layout(bool characters);
    void Paint();
};
