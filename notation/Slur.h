#pragma once
// A slur (kind 27): a cubic Bezier curve from a start note to an end note of one voice, possibly
// across bars, solid or dotted, over or under the notes. The curve base's anchors are its ends;
// two inner control points are kept relative to them: across as a fraction of the slur's width,
// up and down as a height above the start.
#include "notation/TieType.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TSlurRec
{
    TTieTypeRec curve;
    int16_t controlPosition[2]; // x of the inner control points in 1/1024 of the slur's width
    int16_t controlHeight[2];   // y of the inner control points from the start, layout units
};
static_assert(sizeof(TSlurRec) == 40);
static_assert(offsetof(TSlurRec, controlPosition) == 32);
static_assert(offsetof(TSlurRec, controlHeight) == 36);

class CSlur : public CTieType
{
public:
    static constexpr uint8_t kKind = 27;
    static constexpr int16_t kLength = sizeof(TSlurRec);
    // Hit part of the curve itself (0-3 are its points).
    static constexpr int16_t kCurvePart = 4;

    TSlurRec& Rec() { return *reinterpret_cast<TSlurRec*>(this); }
    const TSlurRec& Rec() const { return *reinterpret_cast<const TSlurRec*>(this); }
};

class CTrkBar;

// Moves the slur's inner control points away from the notes of its voice that it spans, where
// the curve through its points would pass nearer than their mark anchors (heads, stems, beams)
// or their accidentals; a slur that clears them is left as it is. `trkBar` holds the slur.
void KeepSlurClearOfNotes(CSlur& slur, CTrkBar& trkBar);
