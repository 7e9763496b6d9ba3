#pragma once
// A raw MIDI event item (kinds 170-175): one channel event kept among a bar's items at its tick
// time - polyphonic key pressure, controller change, program change, channel pressure or pitch
// bend. It is never drawn in the notation; the performance views edit it and playback sends it
// unchanged to the current MIDI engine.
//
// What holds: the record is the bare bar-item header (14 bytes in memory); its position field is
// not a position but the event's two data bytes, first data byte at offset 12, second at 13, so
// nothing ever moves it. The kind gives the message: status byte = 16 x kind + channel (modulo
// 256), A0 key pressure, B0 controller, C0 program, D0 channel pressure, E0 pitch bend. Kind 175
// would give a system message (a SysEx start, or a System Reset on channel 15) and sends nothing.
#include "model/BarItem.h"

#include <cstdint>

class CData : public CBarItem
{
public:
    static constexpr uint8_t kKeyPressure = 170;
    static constexpr uint8_t kController = 171;
    static constexpr uint8_t kProgramChange = 172;
    static constexpr uint8_t kChannelPressure = 173;
    static constexpr uint8_t kPitchBend = 174;
    // Made by the factory; its status (F0 + channel) is no channel message, so it sends nothing.
    static constexpr uint8_t kLastKind = 175;
    static constexpr int kData1Offset = 12;
    static constexpr int kData2Offset = 13;
    // The longest message Perform builds: 6-byte header, status and two data bytes.
    static constexpr int kMaxMessage = 9;
    // The pitch-bend centre as a signed value.
    static constexpr int kBendCentre = 8192;

    uint8_t GetData1() const { return Bytes()[kData1Offset]; }
    uint8_t GetData2() const { return Bytes()[kData2Offset]; }
    void SetData1(uint8_t value) { Bytes()[kData1Offset] = value; }
    void SetBytes(uint8_t first, uint8_t second)
    {
        Bytes()[kData1Offset] = first;
        Bytes()[kData2Offset] = second;
    }

    // The status byte on a channel (its low four bits): 16 x kind + channel, modulo 256.
    uint8_t GetStatus(int channel) const;
    // True for the kinds that make a channel message (170-174).
    bool IsChannelMessage() const;
    // Builds the message CMidi::SendLongMessage takes: a 6-byte header whose byte 1 is the total
    // length, then the status and the data bytes (one for program change and channel pressure,
    // two otherwise), each data byte held to seven bits. Returns the total length, 8 or 9.
    int BuildMessage(int channel, uint8_t (&message)[kMaxMessage]) const;

    // What the playback walk asks before it sends the item: false when the item's
    // playback-disabled work flag is set (or it is deleted). Perform itself always sends.
    bool IsPlaybackEnabled() const;

    // The neutral value sent when playback stops, for the items that have one: modulation (1),
    // breath (2) and sustain (64) controllers go to 0, pan (10) to 64, channel pressure to 0 and
    // pitch bend to its centre. The item is performed with that value and then gets its own data
    // bytes back. False (nothing sent) for every other item; else the engine's result.
    bool HasNeutralValue() const;
    bool PerformNeutral(int16_t port, int16_t channel);
};
