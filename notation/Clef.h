#pragma once
// A clef change (kind 18, 18 bytes): from its position on, the staff reads its notes under a new
// clef. The glyph ends at the clef's position (it stands just before the notes it governs) and
// sits on the clef's line; for the movable C clefs that line is the one that is middle C, and the
// code follows the line (SnapCClef). A clef belongs to voice 0.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TClefRec
{
    TBarItemRec item; // kind 18
    uint8_t clef;     // clef code 0-13
    int8_t line;      // staff step of the glyph (a C clef's: the line that is middle C)
    int16_t xOffset;  // 1/20 point
};
static_assert(sizeof(TClefRec) == 18);
static_assert(offsetof(TClefRec, clef) == 14);
static_assert(offsetof(TClefRec, line) == 15);
static_assert(offsetof(TClefRec, xOffset) == 16);

// Clef codes the item treats specially.
constexpr int kClefTreble = 0;
constexpr int kClefSoprano = 4;
constexpr int kClefMezzoSoprano = 5;
constexpr int kClefAlto = 2;
constexpr int kClefTenor = 3;
constexpr int kClefBaritone = 6;

class CClef : public CBarItem
{
public:
    static constexpr uint8_t kKind = 18;
    static constexpr int16_t kLength = sizeof(TClefRec);

    TClefRec& Rec() { return *reinterpret_cast<TClefRec*>(this); }
    const TClefRec& Rec() const { return *reinterpret_cast<const TClefRec*>(this); }

    int GetClef() const { return Rec().clef; }
    int GetClefLine() const { return Rec().line; }

    // The C clefs, in the order of their lines -4, -2, 0, 2, 4: soprano, mezzo-soprano, alto,
    // tenor, baritone.
    static bool IsCClefCode(int clef);
    bool IsCClef() const { return IsCClefCode(Rec().clef); }
    // Sets the C-clef code that puts middle C on the clef's line (lines beyond the staff take the
    // outermost C clef).
    void SnapCClef();

    // What a drag does to the record: a horizontal drag moves the glyph by dx (staff units); a
    // vertical one moves only a C clef, to the staff line at or below d = step - grabOffset when
    // d lies within two spaces of the middle line (-4..4). step is the staff step under the
    // pointer and grabOffset how far above the clef's line the drag took hold of it, so the
    // line follows the pointer.
    void DragHorizontally(int dx);
    void DragVertically(int step, int grabOffset);
};
