#pragma once
// A rest of one voice (kind 128, 20 bytes plus its marks): a head-base item (CRawHead) with the
// staff step of its glyph, link bits of its own (slur and line ends) and a staff offset that
// shows it on a neighbouring staff. It takes part in beams, tuplets, slurs and lines like a
// chord, carries only the fermata and pause marks, and moves vertically by staff steps.
//
// The rest's record keeps the four head bytes (tuplet ratio, rhythm flags, value byte) and then
// its line where a chord keeps its stem byte: a rest has no stem, so the head base's stem field
// means nothing for it. Its marks follow the 20 fixed bytes.
#include "notation/RawHead.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TRestRec
{
    TBarItemRec item;         // kind 128
    uint8_t tupletDivisor;    // notes of the tuplet group; 0 not in a tuplet
    uint8_t tupletMultiplier; // normal notes whose time the group fills
    uint8_t rhythm;           // kRhythm* bits; dots in bits 6-7
    uint8_t value;            // bit 0 halves; bits 1-3 mark count; bits 4-7 value code 0-8
    int8_t line;              // staff step of the glyph
    uint8_t linkStaff;        // bits 0-3 link bits; bit 4 kept; bits 5-7 staff offset (signed)
};
static_assert(sizeof(TRestRec) == 20);
static_assert(offsetof(TRestRec, tupletDivisor) == offsetof(TRawHeadRec, tupletDivisor));
static_assert(offsetof(TRestRec, rhythm) == offsetof(TRawHeadRec, rhythm));
static_assert(offsetof(TRestRec, value) == offsetof(TRawHeadRec, value));
static_assert(offsetof(TRestRec, line) == 18);
static_assert(offsetof(TRestRec, linkStaff) == 19);

constexpr int kRestStaffShift = 5;
constexpr uint8_t kRestLinkMask = 0x0F;
// The rest palette's values: 11 the whole bar ... 19 the hundred-twenty-eighth.
constexpr int kRestPaletteBase = 11;
// The part code of a hit on a head or rest.
constexpr int16_t kPartRest = 903;

// What note entry gives a new rest.
struct TRestEntry
{
    int paletteValue = kRestPaletteBase + 3; // 11-19
    int dots = 0;
    int tupletDivisor = 0;
    int tupletMultiplier = 0;
    bool ownStep = false; // the entry asks for its own staff step
    int step = 0;         // the entry's staff step
};

class CRest : public CRawHead
{
public:
    static constexpr uint8_t kKind = 128;
    static constexpr int16_t kLength = sizeof(TRestRec);
    static constexpr int kValueCount = 9;

    TRestRec& Rec() { return *reinterpret_cast<TRestRec*>(this); }
    const TRestRec& Rec() const { return *reinterpret_cast<const TRestRec*>(this); }
    CRawHead& Head() { return *this; }
    const CRawHead& Head() const { return *this; }

    int GetLine() const { return Rec().line; }
    int GetStaffOffset() const { return static_cast<int8_t>(Rec().linkStaff) >> kRestStaffShift; }
    void SetStaffOffset(int offset);
    uint8_t GetLinks() const { return Rec().linkStaff & kRestLinkMask; }
    void SetLink(uint8_t bit, bool on);

    // Per value code 0-8 (0 the whole bar): the glyph, the default line, and the dot's step
    // above the line. A code beyond the table reads as the quarter rest.
    static int GetGlyph(int valueCode);
    static int GetDefaultLine(int valueCode);
    static int GetDotOffset(int valueCode);

    // Fills a new rest from note entry: value, dots and tuplet ratio, the entry's own step or
    // the value's default line moved an octave out when the entry lies far above or below the
    // middle, and the item's new bit.
    void InitFromValues(const TRestEntry& entry);
    // A vertical drag moves the line one step per call, up when the drag goes up (dy < 0).
    void DragLine(int dy);
};
