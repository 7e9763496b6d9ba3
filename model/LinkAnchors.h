#pragma once
// The anchor fields that every tie-type item (ties, slurs, glissandi, bends and lines, tuplets)
// keeps right after its bar-item header, as the track-bar's link searches and the beaming engine
// read them: the link flags (bit 0 curve up, bits 2-4 start and 5-7 end staff offset, signed),
// the anchor flags (a tie: bit 0 the start note's rhythm slash, bits 1-7 the tied head's MIDI
// key), the start and end staff steps, the end's bar offset and position. A tuplet adds its two
// numbers at bytes 36 and 37.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TLinkAnchorsRec
{
    TBarItemRec item;
    uint8_t linkFlags;   // bit 0 curve up; bits 2-4 start, 5-7 end staff offset (signed)
    uint8_t anchorFlags; // per class; a tie: bit 0 rhythm slash, bits 1-7 MIDI key
    int16_t startLine;   // staff steps
    int16_t endLine;     // staff steps
    int16_t endBar;      // bars after the item's bar
    int16_t endPos;      // 1/1024 of the end's bar
};
static_assert(sizeof(TLinkAnchorsRec) == 24);
static_assert(offsetof(TLinkAnchorsRec, linkFlags) == 14);
static_assert(offsetof(TLinkAnchorsRec, endPos) == 22);

constexpr uint8_t kLinkCurveUp = 0x01;
constexpr int kTupletFirstNumberOffset = 36;

// The anchors of a tie-type record (the caller knows the record is one).
inline TLinkAnchorsRec& LinkAnchors(CBarItem& item)
{
    return *reinterpret_cast<TLinkAnchorsRec*>(&item);
}
inline const TLinkAnchorsRec& LinkAnchors(const CBarItem& item)
{
    return *reinterpret_cast<const TLinkAnchorsRec*>(&item);
}
inline int LinkStartStaff(const TLinkAnchorsRec& rec)
{
    const int bits = (rec.linkFlags >> 2) & 7;
    return (bits & 4) ? bits - 8 : bits;
}
inline int LinkEndStaff(const TLinkAnchorsRec& rec)
{
    const int bits = (rec.linkFlags >> 5) & 7;
    return (bits & 4) ? bits - 8 : bits;
}
