#pragma once
// A key-signature change (kind 23, 24 bytes): from its place in the bar on, the staff reads its
// notes in a new key. The score's attribute pass fills the running fields (previous key, clef in
// force, symbol count, the start-of-system flag); the staff draws the glyphs
// (CStaff::DrawKeySignature); the item decides where and whether to draw and how much room it
// takes. A key signature always belongs to voice 0, is never dragged and never selected by a
// click.
#include "model/BarItem.h"
#include "resources/CommandIds.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TKeySigRec
{
    TBarItemRec item;     // kind 23
    uint8_t key;          // key shown, 0-14 (0 C, 1-7 flats, 8-14 sharps)
    uint8_t previousKey;  // key in force before the change; set by the attribute pass
    uint8_t concertKey;   // key as entered (the shown key is this one transposed for the track)
    uint8_t flags;        // kKeySig* bits; cancel mode in bits 3-4
    uint8_t clef;         // clef in force on the staff; set by the attribute pass
    uint8_t symbolCount;  // glyph positions taken; set by the attribute pass
    int16_t xOffset;      // 1/20 point
    int16_t secondOffset; // 1/20 point; kept and stored, not drawn
};
static_assert(sizeof(TKeySigRec) == 24);
static_assert(offsetof(TKeySigRec, key) == 14);
static_assert(offsetof(TKeySigRec, flags) == 17);
static_assert(offsetof(TKeySigRec, clef) == 18);
static_assert(offsetof(TKeySigRec, symbolCount) == 19);
static_assert(offsetof(TKeySigRec, xOffset) == 20);
static_assert(offsetof(TKeySigRec, secondOffset) == 22);

// Flag bits.
constexpr uint8_t kKeySigSystemStart = 0x01;   // the staff shows the key at the system start
constexpr uint8_t kKeySigAnnounce = 0x02;      // announced at the end of the preceding bar
constexpr uint8_t kKeySigNaturalsApart = 0x04; // the bar draws the naturals before its barline
constexpr int kKeySigCancelShift = 3;          // 2 bits: cancel mode
constexpr uint8_t kKeySigCancelMask = 0x18;
constexpr uint8_t kKeySigAlwaysErase = 0x20; // erase behind it even while handles don't erase

// Cancel modes.
constexpr int kCancelNone = 0;    // no naturals
constexpr int kCancelAll = 1;     // cancel every accidental of the previous key
constexpr int kCancelChanged = 2; // cancel only what the new key does not keep
constexpr int kCancelMixed = 3;   // count like 1, place like 2

class CKeySig : public CBarItem
{
public:
    static constexpr uint8_t kKind = 23;
    static constexpr int16_t kLength = sizeof(TKeySigRec);

    TKeySigRec& Rec() { return *reinterpret_cast<TKeySigRec*>(this); }
    const TKeySigRec& Rec() const { return *reinterpret_cast<const TKeySigRec*>(this); }

    int GetKey() const { return Rec().key; }
    int GetCancelMode() const { return (Rec().flags & kKeySigCancelMask) >> kKeySigCancelShift; }
    void SetCancelMode(int mode);
    bool HasNaturalsApart() const { return (Rec().flags & kKeySigNaturalsApart) != 0; }

    // Glyph positions the signature needs: naturals and the new key's accidentals.
    int CountSymbols() const;
    // Cancelling naturals it draws.
    int CountNaturals() const;
    // What the attribute pass stores as the symbol count: CountSymbols, less the naturals when
    // they stand apart before the barline.
    int GetOwnSymbolCount() const;

private:
    // The previous key as the counting sees it: C when nothing is cancelled or the key stays.
    int CountedPreviousKey() const;
};
