#pragma once
// A beam (kind 16): the bar item that joins the stems of a run of notes and rests of one voice
// with one or more beam lines. It lies in the track-bar of its first note at that note's time and
// may reach into later bars. The record is a 20-byte head and 1 to 62 segments of 16 bytes: the
// first segment is the primary line, the others are further lines, broken beams and stubs. The
// beaming engine (CBeamer) builds and re-fits it; the beam draws the stems of the notes it covers.
//
// What holds: the record's length is 20 + 16 x the segment count; the item's position is the
// first segment's start position, its end position and bar span those of the first segment.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

class CRawHead;
class CStaff;
class CTrkBar;

// One beam line (16 bytes).
struct __attribute__((packed, may_alias)) TBeamSegment
{
    uint8_t flags;        // kSegment* bits; level in bits 5-7 (1 the primary line)
    uint8_t tupletNumber; // tuplet number shown on the line; 0 none
    uint8_t startBar;     // bars after the beam's bar
    uint8_t endBar;       // bars after the beam's bar
    int16_t startPos;     // 1/1024 of the bar
    int16_t endPos;       // 1/1024 of the bar
    int16_t startInset;   // layout units (120 per staff space) added to the start x
    int16_t endInset;     // layout units added to the end x
    int16_t startOffset;  // layout units added to the start y
    int16_t endOffset;    // layout units added to the end y
};
static_assert(sizeof(TBeamSegment) == 16);
static_assert(offsetof(TBeamSegment, startPos) == 4);
static_assert(offsetof(TBeamSegment, startInset) == 8);
static_assert(offsetof(TBeamSegment, startOffset) == 12);

struct __attribute__((packed, may_alias)) TBeamRec
{
    TBarItemRec item;     // time: the first note's; position: the first segment's start
    uint8_t beamFlags;    // kBeam* bits
    uint8_t staffOffsets; // bits 0-2 start, 3-5 end staff offset (signed); kBeamHideNumber,
                          // kBeamFloating
    uint8_t segmentCount; // 1-62; on a tremolo beam also the stroke count
    uint8_t subdivision;  // tuplet subdivision (1, 2 or the group-beams value); on a tremolo
                          // beam the first floating stroke
    int8_t startLine;     // staff step of the primary line's start (0 the middle line, + up)
    int8_t endLine;       // staff step of its end, on the end staff
    TBeamSegment primary; // the first segment; further segments follow
};
static_assert(sizeof(TBeamRec) == 36);
static_assert(offsetof(TBeamRec, beamFlags) == 14);
static_assert(offsetof(TBeamRec, segmentCount) == 16);
static_assert(offsetof(TBeamRec, startLine) == 18);
static_assert(offsetof(TBeamRec, primary) == 20);

// Beam flags.
constexpr uint8_t kBeamByMeter = 0x01;
constexpr uint8_t kBeamGrace = 0x02;
constexpr uint8_t kBeamTremolo = 0x04;
constexpr uint8_t kBeamNoStems = 0x08;   // the first note is a whole note or lasts the bar
constexpr uint8_t kBeamRecompute = 0x20; // recompute direction and ends at the next rebuild
constexpr uint8_t kBeamFeatherStart = 0x40;
constexpr uint8_t kBeamFeatherEnd = 0x80;
// Staff-offset byte.
constexpr uint8_t kBeamHideNumber = 0x40;
constexpr uint8_t kBeamFloating = 0x80; // floating tremolo
// Segment flags.
constexpr uint8_t kSegmentBroken = 0x01; // a stub on one note
constexpr uint8_t kSegmentStubLeft = 0x02;
constexpr uint8_t kSegmentFirstUp = 0x04; // the first stem stands up (right of its head)
constexpr uint8_t kSegmentLastUp = 0x08;
constexpr uint8_t kSegmentFarSide = 0x10; // on the far side of the primary line
constexpr int kSegmentLevelShift = 5;

// Hit parts of a beam.
constexpr int16_t kBeamPartStart = 0;
constexpr int16_t kBeamPartLine = 1;
constexpr int16_t kBeamPartEnd = 2;

// The primary line's ends on the page (points), as drawing, bounds, hit tests and drags take them.
struct TBeamEnds
{
    int x1 = 0, y1 = 0;        // the start, on the first stem's side
    int x2 = 0, y2 = 0;        // the end, on the last stem's side
    int leftX = 0, rightX = 0; // the first stem's left side and the last stem's right side
    int headWidth = 0;         // points, at the beam's size
    int stemWidth = 1;         // points
    int endBar = 0;            // the end bar offset, cut back to the score's last bar
    int endPos = 0;
};

// A note or rest under a beam, with the track-bar that holds it.
struct TCoveredItem
{
    CRawHead* item = nullptr;
    CTrkBar* trkBar = nullptr;
    int barOffset = 0; // bars after the beam's bar
};

class CBeam : public CBarItem
{
public:
    static constexpr uint8_t kKind = 16;
    static constexpr int16_t kHeadLength = 20;
    static constexpr int16_t kSegmentLength = sizeof(TBeamSegment);
    static constexpr int kMaxSegments = 62;
    // The work buffer a beam is built in.
    static constexpr int kBuildBufferSize = 1024;

    static constexpr int16_t LengthFor(int segments)
    {
        return static_cast<int16_t>(kHeadLength + kSegmentLength * segments);
    }

    TBeamRec& Rec() { return *reinterpret_cast<TBeamRec*>(this); }
    const TBeamRec& Rec() const { return *reinterpret_cast<const TBeamRec*>(this); }

    // ---- fields
    // The segment count as far as the record's length holds the segments (at least 0).
    int GetSegmentCount() const;
    // Segment n; the caller keeps n below GetSegmentCount (segment 0 is always there).
    TBeamSegment& Segment(int n)
    {
        return *reinterpret_cast<TBeamSegment*>(Bytes() + kHeadLength + kSegmentLength * n);
    }
    const TBeamSegment& Segment(int n) const
    {
        return *reinterpret_cast<const TBeamSegment*>(Bytes() + kHeadLength + kSegmentLength * n);
    }
    static int GetLevel(const TBeamSegment& segment) { return segment.flags >> kSegmentLevelShift; }
    static void SetLevel(TBeamSegment& segment, int level);

    bool IsByMeter() const { return (Rec().beamFlags & kBeamByMeter) != 0; }
    bool IsGraceBeam() const { return (Rec().beamFlags & kBeamGrace) != 0; }
    bool IsTremolo() const { return (Rec().beamFlags & kBeamTremolo) != 0; }
    bool HasNoStems() const { return (Rec().beamFlags & kBeamNoStems) != 0; }
    bool IsNumberHidden() const { return (Rec().staffOffsets & kBeamHideNumber) != 0; }
    bool IsFloating() const { return (Rec().staffOffsets & kBeamFloating) != 0; }
    int GetStartStaff() const;
    int GetEndStaff() const;
    void SetStartStaff(int offset);
    void SetEndStaff(int offset);

    // True when the item is a live note or rest of the beam's voice, beamed, as grace as the
    // beam, and not before the first segment's start in the beam's bar nor after its end in the
    // beam's last bar. The item lies in itemTrkBar (the beam's own track-bar when null).
    bool Covers(const CBarItem& item, const CTrkBar& beamTrkBar,
                const CTrkBar* itemTrkBar = nullptr) const;

    // The staff of the current track moved by a staff offset in the current system (the current
    // staff without a system).
    static CStaff* StaffAt(int offset);
    // The primary line's ends in the current bar, system and staff (Note metrics at the staff's
    // size, or the font's current size for grace beams). A span past the score's last bar ends
    // at position 1023 of the beam's own bar.
    void GetLineEnds(TBeamEnds& ends) const;
    // The y of the primary line at x, on the line through the ends.
    static int LineYAt(const TBeamEnds& ends, int x);

    // The track-bar that holds the beam: the current one when the record lies in it, else the
    // track-bar of the current track (or of any track) whose run holds it; null when none does.
    CTrkBar* FindOwner() const;
    // The notes and rests the beam covers (Covers) over its bar and the bars its span reaches,
    // stopping after the score's last bar; at most capacity of them, in order. Their number.
    int CollectCovered(CTrkBar& beamTrkBar, TCoveredItem* out, int capacity) const;
    // Marks the beam deleted and gives its notes back what it took from them: a tremolo's notes
    // their whole values, and the later bars it reaches are retimed, all but `held`: a caller
    // deleting a note of that bar holds its records by address, and retimes the bar itself.
    void TakeApart(const CTrkBar* held);
    // True when the earlier segment starts at or before the later one and ends at or after its
    // start.
    static bool Overlaps(const TBeamSegment& earlier, const TBeamSegment& later);

    // ---- the beam's own drag operations (the drag task supplies the hit part and the deltas in
    // layout units; Ctrl and Alt as ReadModifierKeys found them at the drag)
    // A drag starts: Ctrl may toggle feathering once during it.
    static void StartDrag();
    void DragPart(int part, int dx, int dy);
    // Ends a drag: shows the beam again and, when it moved, makes it exactly flat when its ends
    // came out level on one staff and turns each end's y back into a step and an offset.
    void FinishDrag(bool moved);
};
