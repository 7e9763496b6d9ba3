#pragma once
// A dynamic sign (kind 20) such as p or ff: one music-font glyph placed by its bar position and
// offsets, carrying the playback value that the performer turns into a channel volume or the
// start of the track's velocity curve.
//
// What holds: the sign is 0-15 (four bits); signs 14 and 15 name no glyph and draw nothing.
#include "model/BarItem.h"
#include "notation/DynamicPlayback.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TDynamicRec
{
    TBarItemRec item; // kind 20
    int16_t y;        // layout units from the staff's middle line
    uint8_t sign;     // bits 4-7 the sign (0-13); kDynamicVelocity; bits 0, 1, 3 carried
    uint8_t value;    // playback value, 0-127
    int16_t x;        // layout units from the x of the item's bar position
};
static_assert(sizeof(TDynamicRec) == 20);
static_assert(offsetof(TDynamicRec, y) == 14);
static_assert(offsetof(TDynamicRec, sign) == 16);
static_assert(offsetof(TDynamicRec, value) == 17);
static_assert(offsetof(TDynamicRec, x) == 18);

constexpr uint8_t kDynamicVelocity = 0x04; // played by velocity (clear: by channel volume)
constexpr int kDynamicSignShift = 4;

// A sign's glyph and extent (quarter staff spaces above and below the baseline).
struct TDynamicSign
{
    uint8_t glyph;
    uint8_t ascent;
    uint8_t descent;
};

class CDynamic : public CBarItem
{
public:
    static constexpr uint8_t kKind = 20;
    static constexpr int16_t kLength = sizeof(TDynamicRec);
    static constexpr int kSignCount = 14;
    static constexpr int kFortePiano = 13;
    // Names of the signs: string kSignNameBase + sign.
    static constexpr int kSignNameBase = 1800;
    // A forte-piano's second volume message follows the first by this many ticks.
    static constexpr int kFortePianoDelay = 130;

    TDynamicRec& Rec() { return *reinterpret_cast<TDynamicRec*>(this); }
    const TDynamicRec& Rec() const { return *reinterpret_cast<const TDynamicRec*>(this); }

    int GetSign() const { return Rec().sign >> kDynamicSignShift; }
    void SetSign(int sign);
    bool PlaysByVelocity() const { return (Rec().sign & kDynamicVelocity) != 0; }
    // The sign's glyph and extent; null for a sign without one.
    static const TDynamicSign* GetSignInfo(int sign);

    // Channel-volume playback: one message at the item's tick less 10, not before the fill tick
    // (the performer's current fill time); a forte-piano adds a second one 130 ticks later with
    // the performer's piano level. itemTick is the item's time from the score's start. Returns
    // the number of events written (1 or 2).
    int GetVolumeEvents(int channel, int32_t itemTick, int32_t fillTick, uint8_t pianoLevel,
                        TVolumeEvent (&events)[2]) const;
    // Velocity playback: the curve starts at the item's bar and position with the playback
    // value and runs open to the end.
    TVelocityCurve GetVelocityCurve(int16_t barIndex) const;
};
