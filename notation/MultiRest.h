#pragma once
// A multi-measure rest (kind 39, 20 bytes): drawn in the bar that stands for several empty bars
// (the bar's multi-rest span) as a thick bar between the barlines, with the count of bars - or
// the first and last bar numbers - above or below the staff. Its ends stay inside the bar: the
// inset shrinks until the bar between them is at least one staff space long.
#include "model/BarItem.h"
#include "notation/FontSpec.h"
#include "resources/CommandIds.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TMultiRestRec
{
    TBarItemRec item;     // kind 39
    uint8_t style;        // kMultiRest* bits; end strokes in bits 3-4; bits 5-7 kept
    uint8_t spare;        // kept and stored
    int16_t inset;        // 1/20 point: the ends' distance from the bar's edges
    int16_t numberOffset; // 1/20 point: extra distance of the number from the staff
};
static_assert(sizeof(TMultiRestRec) == 20);
static_assert(offsetof(TMultiRestRec, style) == 14);
static_assert(offsetof(TMultiRestRec, inset) == 16);
static_assert(offsetof(TMultiRestRec, numberOffset) == 18);

// Style bits.
constexpr uint8_t kMultiRestSlanted = 0x01;   // left end a space low, right end a space high
constexpr uint8_t kMultiRestShowRange = 0x02; // first and last bar numbers instead of the count
constexpr uint8_t kMultiRestNumberBelow = 0x04;
constexpr int kMultiRestStrokeShift = 3; // 2 bits: 0 thin, 1 or 3 thick, 2 none
constexpr int kMultiRestNoStrokes = 2;

// Hit parts.
constexpr int16_t kMultiRestLeftEnd = 0;
constexpr int16_t kMultiRestNumber = 1;
constexpr int16_t kMultiRestRightEnd = 2;

// The text style of multi-measure rest numbers (the preferences' Fonts page may change it).
extern TFontSpec gMultiRestFont;
// Start-up: the text font, made bold.
void InitMultiRestFont();

class CMultiRest : public CBarItem
{
public:
    static constexpr uint8_t kKind = 39;
    static constexpr int16_t kLength = sizeof(TMultiRestRec);

    TMultiRestRec& Rec() { return *reinterpret_cast<TMultiRestRec*>(this); }
    const TMultiRestRec& Rec() const { return *reinterpret_cast<const TMultiRestRec*>(this); }

    bool IsSlanted() const { return (Rec().style & kMultiRestSlanted) != 0; }
    bool ShowsRange() const { return (Rec().style & kMultiRestShowRange) != 0; }
    bool IsNumberBelow() const { return (Rec().style & kMultiRestNumberBelow) != 0; }
    int GetStrokeStyle() const { return (Rec().style >> kMultiRestStrokeShift) & 3; }

    // What a drag of a part does (deltas in 1/20 point, y down): the number moves away from or
    // towards the staff, an end moves inwards or outwards; the inset never goes below 0.
    void DragPart(int16_t part, int dx, int dy);

    // The middle of a range of bar numbers: m moves left by half a spacing when the last number
    // has a digit more than the first (below 10 to above 10, below 100 to above 100).
    static int GetRangeMiddle(int middle, int spacing, int first, int last);
};
