#pragma once
// The time signature of a bar: how long the bar is in ticks (480 to the quarter note), how many
// pulses (beats) it has, how the signature is shown at the start of the bar, and how automatic
// beaming groups eighths, sixteenths and thirty-seconds in it. Every bar holds one by value inside
// its record, so the record is packed (it may lie at any byte address) and owns nothing.
//
// What holds after Calculate: unit ticks = 1920 / denominator, bar length and its copy =
// numerator x unit ticks (kept to 16 bits), pulses at least 1, pulse length = bar length / pulses,
// width = the larger of the two rows of the shown signature in half staff spaces.
#include <cstddef>
#include <cstdint>

class CChunkStream;

// Symbol flags.
constexpr uint8_t kMeterCommonTime = 0x01;
constexpr uint8_t kMeterCutTime = 0x02;
constexpr uint8_t kMeterAltFont = 0x04;
// Display flags.
constexpr uint8_t kMeterShowMain = 0x01;
constexpr uint8_t kMeterShowComposite = 0x02;
constexpr uint8_t kMeterMainParens = 0x04;
constexpr uint8_t kMeterCompositeParens = 0x08;
constexpr uint8_t kMeterCourtesy = 0x10;       // shown before system breaks
constexpr uint8_t kMeterSecondaryGiven = 0x20; // the sixteenth grouping is given
constexpr uint8_t kMeterThirtySecondGiven = 0x40;

struct __attribute__((packed)) TMeter
{
    static constexpr int kStoredSize = 36; // bytes of the stored form
    static constexpr int kStandardCount = 11;

    uint8_t numerator;
    uint8_t denominator;             // 1, 2, 4 ... 128
    int16_t unitTicks;               // ticks of one denominator note
    int16_t barLength;               // ticks of a full bar
    int16_t barLengthCopy;           // ticks; equal to the bar length
    int16_t pulseLength;             // ticks of one pulse
    uint8_t width;                   // half staff spaces of the shown signature
    uint8_t pulses;                  // beats per bar; 0: Calculate derives them
    uint8_t symbolFlags;             // kMeterCommonTime, kMeterCutTime, kMeterAltFont
    uint8_t displayFlags;            // kMeterShow... and the grouping bits
    uint8_t compositeNumerators[3];  // upper numbers of 3+2+3; 0 ends the list
    uint8_t compositeDenominators[3]; // lower numbers; 0 ends the list
    uint8_t primaryGroups[4];        // eighth groups, in primary units (eighths in x/8)
    uint8_t secondaryGroup;          // sixteenth group, in half primary units
    uint8_t thirtySecondGroup;       // thirty-second group, in quarter primary units

    // Derives unit ticks, the bar length and its copy, the pulse length and the width; completes
    // pulses and the secondary group. Returns the pulse length. A numerator or denominator of 0
    // is taken as 1 (the signature nearest to it that has a length).
    int16_t Calculate();
    // Display width of a number in half spaces: 1 is 2 wide, 2-9 are 3, two digits are measured
    // as if the first were a 1.
    static int NumberWidth(int n);
    // One of the eleven standard signatures (0 common time ... 10 12/8) with its groups and
    // pulses; any other n keeps numerator and denominator. Calculate is the caller's to run.
    void SetStandard(int n);
    // Primary and secondary groups from the numerator and denominator.
    void SetDefaultBeams();
    // Same signature as shown: numerator, denominator, common and cut symbols, composite parts.
    bool IsEqual(const TMeter& other) const;
    // True when every number that time calculations divide by is there.
    bool HasLength() const
    {
        return numerator != 0 && denominator != 0 && pulses != 0 && unitTicks != 0 &&
               barLength != 0 && pulseLength != 0;
    }
    bool IsCompound() const { return denominator >= 8 && numerator % 3 == 0; }

    // The stored form inside a bar's "COND" chunk (36 bytes). Reading refuses, with the
    // bad-format error, a meter that has no length or no pulses (a numerator, denominator,
    // pulse count, unit, bar or pulse length of 0): every time calculation divides by them.
    void Read(CChunkStream& stream);
    void Write(CChunkStream& stream) const;
};
static_assert(sizeof(TMeter) == 26);
static_assert(offsetof(TMeter, unitTicks) == 2);
static_assert(offsetof(TMeter, width) == 10);
static_assert(offsetof(TMeter, pulses) == 11);
static_assert(offsetof(TMeter, symbolFlags) == 12);
static_assert(offsetof(TMeter, displayFlags) == 13);
static_assert(offsetof(TMeter, compositeNumerators) == 14);
static_assert(offsetof(TMeter, primaryGroups) == 20);
static_assert(offsetof(TMeter, thirtySecondGroup) == 25);
