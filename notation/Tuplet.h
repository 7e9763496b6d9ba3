#pragma once
// A tuplet mark (kind 31) over or under a run of notes and rests of one voice: a number (3) or a
// ratio (3:2), with or without a straight bracket with end hooks or a curved bracket, the bracket
// optionally broken around the number. It spans from its first note to its last; the notes it
// covers carry the in-tuplet bit and the tuplet ratio, which is what their durations and the
// beaming use.
//
// What holds: a positive hook puts the bracket above the notes (hooks pointing down) and makes
// the tuplet curve up; the tuplet lies within one bar.
#include "notation/TieType.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TTupletRec
{
    TTieTypeRec curve;
    uint8_t style;   // kTuplet* bits
    uint8_t spare;   // 0
    int16_t hook;    // layout units; positive: hooks point down (bracket above the notes)
    uint8_t first;   // the number shown (notes played)
    uint8_t second;  // the second number of a ratio (notes replaced)
    int16_t numberX; // page units from the bracket's middle
    int16_t numberY; // layout units
};
static_assert(sizeof(TTupletRec) == 42);
static_assert(offsetof(TTupletRec, style) == 32);
static_assert(offsetof(TTupletRec, hook) == 34);
static_assert(offsetof(TTupletRec, first) == 36);
static_assert(offsetof(TTupletRec, numberX) == 38);
static_assert(offsetof(TTupletRec, numberY) == 40);

// Style bits.
constexpr uint8_t kTupletStraight = 0x01; // straight bracket with hooks
constexpr uint8_t kTupletCurved = 0x02;
constexpr uint8_t kTupletBroken = 0x04; // the bracket is erased behind the number
constexpr uint8_t kTupletRatio = 0x08;  // both numbers, as a ratio

// Bracket codes of a new tuplet.
enum ETupletBracket
{
    kBracketNone = 0,
    kBracketCurved = 1,
    kBracketCurvedBroken = 2,
    kBracketStraight = 3,
    kBracketStraightBroken = 4,
};

// What InitFromNotes gathers from the notes of a new tuplet (the caller supplies the numbers).
struct TTupletSetup
{
    bool stemUp = false; // of the first note
    int valueCode = 0;   // of the average plain duration of the entries
    int first = 3;       // notes played
    int second = 2;      // notes replaced
    int voice = 0;
    int16_t time = 0;         // of the first entry
    int16_t position = 0;     // of the first entry
    int startMark = -32767;   // the first note's upper mark position; -32767 without a note
    int startStaffOffset = 0; // of the first entry
    int16_t endPosition = 0;  // of the last entry
    int endMark = -32767;     // the last note's upper mark position
    int endStaffOffset = 0;   // of the last note
};

// Where and how a new tuplet is made (CTuplet::Setup).
struct TTupletPlacement
{
    int voice = 0;
    int16_t time = 0;
    int16_t position = 0;
    int16_t endPosition = 0;
    int16_t hook = 0; // layout units, see TTupletRec
    int startStaffOffset = 0;
    int endStaffOffset = 0;
    int16_t startLine = 0;
    int16_t endLine = 0;
    int bracket = kBracketNone; // ETupletBracket
    int first = 3;
    int second = 2;
    bool ratio = false;
};

// The placement of a tuplet over the notes a setup was gathered from: their voice, ends, staves,
// marks' heights and the setup's numbers, with the hook given (bracket and ratio left to the
// caller).
inline TTupletPlacement PlacementOfSetup(const TTupletSetup& setup, int16_t hook)
{
    TTupletPlacement placement;
    placement.voice = setup.voice;
    placement.time = setup.time;
    placement.position = setup.position;
    placement.endPosition = setup.endPosition;
    placement.hook = hook;
    placement.startStaffOffset = setup.startStaffOffset;
    placement.endStaffOffset = setup.endStaffOffset;
    placement.startLine = int16_t(setup.startMark);
    placement.endLine = int16_t(setup.endMark);
    placement.first = setup.first;
    placement.second = setup.second;
    return placement;
}

class CBarItem;

class CTuplet : public CTieType
{
public:
    static constexpr uint8_t kKind = 31;
    static constexpr int16_t kLength = sizeof(TTupletRec);
    // The music font's digit glyphs: 240 + digit.
    static constexpr int kDigitGlyph0 = 240;
    // Hit part of the number (0-3 are the bracket's points).
    static constexpr int16_t kNumberPart = 4;

    TTupletRec& Rec() { return *reinterpret_cast<TTupletRec*>(this); }
    const TTupletRec& Rec() const { return *reinterpret_cast<const TTupletRec*>(this); }

    // Fills the setup record from up to count entries (null entries skipped) and makes each of
    // them a member of the tuplet (in-tuplet bit, the record's numbers as its ratio); returns the
    // value code of the entries' average plain duration, also stored in the record.
    static int InitFromNotes(CBarItem* const* notes, int count, TTupletSetup& setup);
    // Fills a new tuplet record (bound to the tuplet class) from the placement.
    void Setup(const TTupletPlacement& placement);
    // The music-font text of a number: its digit glyphs.
    static void NumberGlyphs(int number, char (&text)[4]);
};
