#pragma once
// The bar-numbering rule (kind 10) kept in a bar's own item list: from its bar on (until the next
// bar holding one) it decides in which bars a number is shown - at the start of every system, at
// the start of the first system of each page, every n bars, or never -, what the number looks
// like (digits, or letters repeated or counting, after up to two prefix characters, optionally
// framed) and where it stands. The bar asks it whether and where to draw; each bar keeps its own
// drag offsets for its number.
//
// What holds: an interval below 1 (only a damaged file gives one) counts as 1; counting letters
// go on past ZZ in bijective base 26 (ZZ, AAA, AAB, ...), so no two bars get the same letters.
#include "model/BarItem.h"
#include "notation/FontSpec.h"
#include "resources/CommandIds.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CBar;

struct __attribute__((packed, may_alias)) TBarNumberRec
{
    TBarItemRec item;       // kind 10
    uint8_t style;          // kBarNumber* bits; justification bits 3-4, anchor bits 5-6
    uint8_t staff;          // the staff the number belongs to (the first visible from there)
    uint8_t mode;           // EBarNumberMode
    uint8_t firstLetter;    // the letter numbering starts from ("A"; outside "A".."Z": from "a")
    int16_t x;              // page units, added to the bar's own number x offset
    int16_t y;              // layout units from the staff's middle line, added to the bar's own
    int16_t numberOffset;   // added to the bar's number
    int16_t width;          // points: a text width the file carries; drawing leaves it alone
    int16_t interval;       // bars between numbers in mode 2
    char prefix[2];         // drawn before the number; 0 none
    TFontSpec font;         // the number's style
    uint8_t frameStart[2];  // carried unchanged
    int16_t frameValues[2]; // carried unchanged (scaled by 5 on disk)
    int16_t frameMarginH;   // page units: frame beyond the text, left and right
    int16_t frameMarginV;   // page units: frame beyond the text, above and below
    int16_t framePen;       // 1/20 point; 0 or 2 mean 20
};
static_assert(sizeof(TBarNumberRec) == 48);
static_assert(offsetof(TBarNumberRec, mode) == 16); // renumbering reads it
static_assert(offsetof(TBarNumberRec, x) == 18);
static_assert(offsetof(TBarNumberRec, prefix) == 28);
static_assert(offsetof(TBarNumberRec, font) == 30);
static_assert(offsetof(TBarNumberRec, frameStart) == 36);
static_assert(offsetof(TBarNumberRec, framePen) == 46);

// Style bits.
constexpr uint8_t kBarNumberFramed = 0x01;
constexpr uint8_t kBarNumberLetters = 0x02;
constexpr uint8_t kBarNumberRepeatedLetters = 0x04; // A..Z, AA..ZZ, AAA.. (clear: counting)
constexpr int kBarNumberJustifyShift = 3;           // 2 bits: 0 left, 1 centred, 2 right
constexpr int kBarNumberAnchorShift = 5;            // 2 bits: 0 left edge, 1 centre, 2 right edge

// Where numbers are shown.
enum EBarNumberMode : uint8_t
{
    kBarNumbersAtPageSystems = 0, // at the start of the first system of each page
    kBarNumbersAtSystems = 1,     // at the start of every system
    kBarNumbersEvery = 2,         // every n bars from the holding bar
    kBarNumbersNever = 3,
};

class CBarNumber : public CBarItem
{
public:
    static constexpr uint8_t kKind = 10;
    static constexpr int16_t kLength = sizeof(TBarNumberRec);
    // The stored body's bytes.
    static constexpr int kStoredBodySize = 40;

    TBarNumberRec& Rec() { return *reinterpret_cast<TBarNumberRec*>(this); }
    const TBarNumberRec& Rec() const { return *reinterpret_cast<const TBarNumberRec*>(this); }

    bool IsFramed() const { return (Rec().style & kBarNumberFramed) != 0; }
    bool UsesLetters() const { return (Rec().style & kBarNumberLetters) != 0; }
    bool RepeatsLetters() const { return (Rec().style & kBarNumberRepeatedLetters) != 0; }
    int GetJustification() const { return (Rec().style >> kBarNumberJustifyShift) & 3; }
    int GetAnchor() const { return (Rec().style >> kBarNumberAnchorShift) & 3; }
    // The interval of mode 2, at least 1.
    int GetInterval() const { return Rec().interval > 1 ? Rec().interval : 1; }

    // Clears the item and sets the defaults: centred, repeated letters, at every system start,
    // from "A", 360 layout units above the middle line, interval 1, the program's bar-number
    // style.
    void InitDefaults();

    // Bars from the holding bar: 0 in the bar whose list holds this item, else the bar's index
    // less its numbering source's.
    int GetCount(const CBar& bar) const;
    // Whether the rule shows a number in the bar (count c from GetCount).
    bool ShowsIn(const CBar& bar, int c) const;
    // The text shown in a bar: the prefix, then letters for count c or the bar's number +
    // number offset + 1.
    std::string GetText(int c, int barNumber) const;
    // Letters for k: repeated (base + k mod 26, k / 26 + 1 times) or counting in bijective base 26
    // (A..Z, AA..ZZ, AAA..).
    static std::string Letters(int k, char base, bool repeated);

    // Where the number stands in the current bar (the staff context set): the text's start x and
    // baseline y, and its width; selects the number's font (the caller pushes and pops it).
    void Place(int& x, int& y, int& width);
};
