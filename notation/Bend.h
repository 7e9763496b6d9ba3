#pragma once
// A guitar bend (kind 33): a bend, release, tremolo-bar dip or vibrato line from its start to its
// end, with amount labels ("1/4" ... "3") at its last point and at its segments. It is also the
// base of the barre (34), the pedal line (35) and the grouping sign (36), which keep the same
// record (a barre adds two bytes before the segments).
//
// What holds: the segment count describes segments that lie wholly inside the record (a record
// read from a file is refused otherwise); a curve of n segments has n + 2 points, the anchors
// first and last and the segments' points between them.
#include "notation/TieType.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct __attribute__((packed, may_alias)) TBendRec
{
    TTieTypeRec curve;    // link flags bit 0 set by every initialiser
    uint8_t type;         // the class's kind of mark (bend types 0-13, barre, pedal or group types)
    int8_t amount;        // label -12..12 (0 none); a barre's fraction, a group's size in points
    int16_t segmentCount; // 10-byte segments that follow the class's fixed part
    int16_t reserved;     // kept unchanged
    int16_t labelX;       // layout units from the last point
    int16_t labelY;       // layout units from the last point
};
static_assert(sizeof(TBendRec) == 42);
static_assert(offsetof(TBendRec, type) == 32);
static_assert(offsetof(TBendRec, segmentCount) == 34);
static_assert(offsetof(TBendRec, labelX) == 38);

// One inner point of a bend or pedal (10 bytes).
struct __attribute__((packed, may_alias)) TBendSegment
{
    uint8_t flags;    // file fields 2, 3, 3; kept
    int8_t amount;    // label as the item's
    int16_t position; // added to the item's position, 1/1024 of the bar
    int16_t y;        // layout units from the start point
    int16_t labelX;   // layout units from the segment's point
    int16_t labelY;
};
static_assert(sizeof(TBendSegment) == 10);

// Bend types.
enum EBendType : uint8_t
{
    kBendPre = 0,
    kBendUp = 1,
    kBendPreRelease = 2,
    kBendUpRelease = 3,
    kBendPreReleaseOverTime = 4,
    kBendUpReleaseOverTime = 5,
    kBendTremolo = 6,
    kBendVibrato = 7,
    kBendLastGlyphLine = 13,
};

class CBendHandler;

class CBend : public CTieType
{
public:
    static constexpr uint8_t kKind = 33;
    static constexpr int16_t kLength = sizeof(TBendRec);
    static constexpr int16_t kSegmentSize = sizeof(TBendSegment);
    // The largest label (strings 6100 + |amount|).
    static constexpr int kMaxAmount = 12;
    static constexpr int kLabelStrings = 6100;
    // Hit part of the item's own label; segment i's label is -(i + 2).
    static constexpr int16_t kLabelPart = -1;

    TBendRec& Rec() { return *reinterpret_cast<TBendRec*>(this); }
    const TBendRec& Rec() const { return *reinterpret_cast<const TBendRec*>(this); }

    // Where the segments begin: the class's fixed length.
    int GetSegmentsOffset() const;
    // The segments that lie inside the record (never more than the count, never below 0).
    int GetSegmentCount() const;
    // A copy of segment n and its store (an n outside the segments gives an empty segment and a
    // store that changes nothing).
    TBendSegment ReadSegment(int n) const;
    void WriteSegment(int n, const TBendSegment& segment);
    // The label text of an amount: "-" before a negative one; empty for 0.
    static std::string GetAmountLabel(int amount);

    // ---- the operations the bend adds, forwarded to the record's handler
    TBendSegment GetSegment(int n) const;
    int16_t GetSegmentValue(int n) const;
    void SetSegmentValue(int n, int16_t value);
    void AdjustHitSegment(CDragTask* task);

private:
    const CBendHandler& BendHandler() const;
};
