#pragma once
// The curve base: the bar items that join two points of the music, usually two notes - ties
// (kind 30), slurs (27), glissandi (21), bends and the marks built on them (33-36) and tuplets
// (31). It owns the two anchors (position, staff, staff step and offsets of the start and of the
// end), turns them into points on the page, and gives every class its handles, hit parts, bounds
// and the drop onto notes after a drag. Each class adds its own control points (ComputePoints)
// and its shape (DrawShape).
//
// What holds: the item lies in the track-bar of its start and its position is the start's; the
// end lies endBarOffset bars later at endPosition. An end past the score's last bar is drawn and
// hit as if it ended at position 1023 of the item's own bar. A curve has at most kMaxCurvePoints
// points.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TTieTypeRec
{
    TBarItemRec item;     // position: the start's
    uint8_t linkFlags;    // kCurveUp, kCurveDotted; bits 2-4 start, 5-7 end staff offset (signed)
    uint8_t anchorFlags;  // kAnchorFollowsNotes; bits 1-7 belong to the class
    int16_t startLine;    // staff step of the start (0 the middle line, up positive)
    int16_t endLine;      // staff step of the end
    int16_t endBarOffset; // bars from the item's bar to the end's bar
    int16_t endPosition;  // 1/1024 of the end's bar
    int16_t startX;       // layout units (120 a staff space) from the start position's x
    int16_t startY;       // layout units from the start line's y
    int16_t endX;         // layout units from the end position's x
    int16_t endY;         // layout units from the end line's y
};
static_assert(sizeof(TTieTypeRec) == 32);
static_assert(offsetof(TTieTypeRec, linkFlags) == 14);
static_assert(offsetof(TTieTypeRec, anchorFlags) == 15);
static_assert(offsetof(TTieTypeRec, startLine) == 16);
static_assert(offsetof(TTieTypeRec, endBarOffset) == 20);
static_assert(offsetof(TTieTypeRec, endPosition) == 22);
static_assert(offsetof(TTieTypeRec, startX) == 24);
static_assert(offsetof(TTieTypeRec, endY) == 30);

// Link flags.
constexpr uint8_t kCurveUp = 0x01;
constexpr uint8_t kCurveDotted = 0x02;
constexpr int kStartStaffShift = 2;
constexpr int kEndStaffShift = 5;
// Anchor flags.
constexpr uint8_t kAnchorFollowsNotes = 0x01;
// The hit part of the whole item.
constexpr int16_t kCurveBodyPart = -32767;
// The most points a curve computes.
constexpr int kMaxCurvePoints = 256;

class CTieTypeHandler;
class CStaff;

class CTieType : public CBarItem
{
public:
    static constexpr int16_t kBaseLength = sizeof(TTieTypeRec);
    static constexpr int kLastPosition = 1023;

    TTieTypeRec& Rec() { return *reinterpret_cast<TTieTypeRec*>(this); }
    const TTieTypeRec& Rec() const { return *reinterpret_cast<const TTieTypeRec*>(this); }

    // The signed 3-bit staff offsets of the link flags.
    int GetStartStaffField() const;
    int GetEndStaffField() const;
    void SetStartStaffField(int offset);
    void SetEndStaffField(int offset);
    bool IsDotted() const { return (Rec().linkFlags & kCurveDotted) != 0; }
    void SetDotted(bool dotted);
    bool FollowsNotes() const { return (Rec().anchorFlags & kAnchorFollowsNotes) != 0; }

    // The staff of the start (end 0) or of the end (end 1) in the current system: the current
    // track's staff moved by the staff offset; the current staff without a system.
    CStaff* GetAnchorStaff(int end) const;
    // The range the item covers in the current track-bar: from its position to its end
    // position, the end counted in positions of this bar (plus 1024 per bar of the offset).
    int GetRangeEnd() const;
    // Whether the item is a slur made over one note: it ends a little on from its start in its
    // own bar, on its start's line and with no end offsets, bound to no note; its end moves with
    // its start.
    bool EndsInTheAir() const;

    // ---- the operations the curve base adds, forwarded to the record's handler
    void DrawShape(POINT* points, int count);
    // Fills points (room for kMaxCurvePoints) and gives their number.
    int ComputePoints(POINT* points);
    bool DeleteIfDangling(bool markDeleted);
    bool IsCurveUp() const;
    bool AttachesEndToNote() const;
    bool KeepsEndHeightOnDrop() const;

private:
    const CTieTypeHandler& CurveHandler() const;
};
