#pragma once
// A hairpin (kind 19): a crescendo or decrescendo wedge, or its "cresc." / "decresc." text form,
// from its own position to an end position that may lie several bars later. It carries its own
// playback: four levels that become channel-volume messages or the points of the track's
// velocity curve.
//
// What holds: the top of the open end lies at the y offset less the upper opening, its bottom at
// the y offset plus the lower opening; drags that cross the two put them back in order. A span
// that reaches past the score's last bar is cut back to end at that bar's end when the hairpin is
// laid out.
#include "model/BarItem.h"
#include "notation/DynamicPlayback.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TCrescRec
{
    TBarItemRec item;    // kind 19
    uint8_t shape;       // bits 0-1 direction (0 crescendo); kCresc* bits; bits 6-7 carried
    uint8_t carried;     // kept unchanged
    int16_t y;           // layout units: the middle line from the staff's middle line
    int16_t upper;       // layout units: the open end's top above the middle line
    int16_t lower;       // layout units: the open end's bottom below the middle line
    int16_t barSpan;     // bars from the start bar to the end bar
    int16_t endPosition; // 1/1024 of the end bar
    int16_t startX;      // layout units from the x of the start position
    int16_t endX;        // layout units from the x of the end position
    uint8_t levels[4];   // playback levels 1-127, start to end
};
static_assert(sizeof(TCrescRec) == 34);
static_assert(offsetof(TCrescRec, shape) == 14);
static_assert(offsetof(TCrescRec, y) == 16);
static_assert(offsetof(TCrescRec, barSpan) == 22);
static_assert(offsetof(TCrescRec, endX) == 28);
static_assert(offsetof(TCrescRec, levels) == 30);

constexpr uint8_t kCrescDirection = 0x03; // 0 crescendo, otherwise decrescendo
constexpr uint8_t kCrescText = 0x04;      // drawn as "cresc." / "decresc."
constexpr uint8_t kCrescDashes = 0x08;    // dashes after the text, as made or read; drawing goes
                                          // by the span and leaves the bit alone
constexpr uint8_t kCrescDouble = 0x10;    // opening and closing wedge
constexpr uint8_t kCrescVelocity = 0x20;  // played by velocity (clear: by channel volume)

class CCresc : public CBarItem
{
public:
    static constexpr uint8_t kKind = 19;
    static constexpr int16_t kLength = sizeof(TCrescRec);
    static constexpr int kTextCresc = 6630;   // "cresc."
    static constexpr int kTextDecresc = 6631; // "decresc."
    static constexpr int kTextSize = 14;      // points, bold italic, the text face
    static constexpr int kLastPosition = 1023;

    TCrescRec& Rec() { return *reinterpret_cast<TCrescRec*>(this); }
    const TCrescRec& Rec() const { return *reinterpret_cast<const TCrescRec*>(this); }

    bool IsDecrescendo() const { return (Rec().shape & kCrescDirection) != 0; }
    bool IsTextForm() const { return (Rec().shape & kCrescText) != 0; }
    bool IsDouble() const { return (Rec().shape & kCrescDouble) != 0; }
    bool HasDashes() const { return (Rec().shape & kCrescDashes) != 0; }
    bool PlaysByVelocity() const { return (Rec().shape & kCrescVelocity) != 0; }

    // The x of the start and of the end in the current bar; a span that reaches past the score's
    // last bar is cut back first (bar span to that bar, end position 1023, end x offset 0).
    void GetSpanX(int& startX, int& endX);
    // The three y values: the middle line, the open end's top and its bottom.
    void GetSpanY(int& middle, int& top, int& bottom) const;
    // Text form: selects the text style in the current artist and gives the text's end x when
    // drawn at startX. Dashes follow a text that ends left of the span's end; the record's dashes
    // bit is left as it is, so that neither drawing nor a layout that measures the hairpin
    // changes what the score saves.
    int MeasureText(int startX, const char*& text) const;

    // Channel-volume playback: with s the start tick and d the end tick less s (ticks from the
    // score's start), level i + 1 at s + i x d / 4 - 10 (not below 0) for i = 0 to 3; quarters
    // that lie wholly before the fill tick (playback started inside the hairpin) are left out.
    // Returns the number of events written.
    int GetVolumeEvents(int channel, int32_t startTick, int32_t endTick, int32_t fillTick,
                        TVolumeEvent (&events)[4]) const;
    // Velocity playback: from the start (bar, position, first level) to the end (start bar + bar
    // span, end position, fourth level), the second and third levels between.
    TVelocityCurve GetVelocityCurve(int16_t barIndex) const;
};
