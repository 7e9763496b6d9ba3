#pragma once
// An octave line (kind 25: 8va, 8vb, 15ma): one linked item per bar of the line's span in the
// same track, sharing a link number; the first carries the label, the last the end hook, and
// each draws the part of the line in its bar. Playback transposes the track's notes from the
// first item's position to the last item's end position.
//
// What holds: the items of one line carry the same link number, unique among the lines of their
// track-bar; exactly one has the first flag and one the last flag (the same item for a line
// within one bar). Walks along a chain stop at the last item, at the score's end, and after
// kMaxBars bars.
#include "model/BarItem.h"
#include "resources/CommandIds.h"

#include <cstddef>
#include <cstdint>

class CTrkBar;

struct __attribute__((packed, may_alias)) TOttavaRec
{
    TBarItemRec item;      // kind 25; time: where the line's part in this bar starts
    uint8_t flags;         // kOttava* bits; kind in bits 6-7
    uint8_t link;          // shared by the items of one line
    int16_t y;             // layout units from the staff's middle line
    int16_t extraY;        // layout units added at the start of a later system
    int16_t transposition; // semitones played: 12, -12 or 24
    int16_t endPosition;   // 1/1024 of the bar: where the line's part in this bar ends
    int16_t endTime;       // ticks: the end position's time in the last bar, else the bar's length
};
static_assert(sizeof(TOttavaRec) == 26);
static_assert(offsetof(TOttavaRec, flags) == 14);
static_assert(offsetof(TOttavaRec, y) == 16);
static_assert(offsetof(TOttavaRec, endPosition) == 22);

constexpr uint8_t kOttavaDashed = 0x01;   // clear: dotted
constexpr uint8_t kOttavaVariant = 0x02;  // the label's other form
constexpr uint8_t kOttavaLine = 0x04;     // the line is shown
constexpr uint8_t kOttavaBrackets = 0x08; // the label repeats in brackets at each system start
constexpr uint8_t kOttavaFirst = 0x10;
constexpr uint8_t kOttavaLast = 0x20;
constexpr int kOttavaKindShift = 6;

// Hit parts.
constexpr int16_t kOttavaLabel = 1;
constexpr int16_t kOttavaEnd = 2;
constexpr int16_t kOttavaBody = -32767;

class COttava : public CBarItem
{
public:
    static constexpr uint8_t kKind = 25;
    static constexpr int16_t kLength = sizeof(TOttavaRec);
    static constexpr int kMaxBars = 1024;

    TOttavaRec& Rec() { return *reinterpret_cast<TOttavaRec*>(this); }
    const TOttavaRec& Rec() const { return *reinterpret_cast<const TOttavaRec*>(this); }

    // 0 one octave up, 1 one octave down, 2 two octaves up.
    int GetOttavaKind() const { return Rec().flags >> kOttavaKindShift; }
    bool IsFirst() const { return (Rec().flags & kOttavaFirst) != 0; }
    bool IsLast() const { return (Rec().flags & kOttavaLast) != 0; }
    bool IsDashed() const { return (Rec().flags & kOttavaDashed) != 0; }
    bool ShowsLine() const { return (Rec().flags & kOttavaLine) != 0; }
    // The semitones a kind plays: 12, -12, 24.
    static int16_t TranspositionOf(int kind) { return kind == 0 ? 12 : kind == 1 ? -12 : 24; }
    // The label's music-font glyph.
    int GetLabelGlyph() const;
    // The end hook points up (-1) or down (1): down for the lines above the notes (kinds 0, 2).
    int GetHookDirection() const { return GetOttavaKind() == 1 ? -1 : 1; }

    // The item of the line in the track-bar (live, or this very record), or null.
    COttava* FindLinked(CTrkBar& trkBar) const;
    // The line's item in the bar `offset` bars after the track-bar's (before it when negative) of
    // the same track, or null.
    COttava* FindLinkedIn(const CTrkBar& trkBar, int offset, CTrkBar** found = nullptr) const;
    // True when the line began on an earlier system than the current bar's (the current track-bar
    // holds this item).
    bool StartedOnEarlierSystem() const;
};
