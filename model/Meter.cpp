/*
 * Turns a time signature into tick lengths, a pulse count and a display width, and fills in,
 * compares and stores signatures. SetStandard and SetDefaultBeams only set what a signature is
 * made of; Calculate then derives the lengths and the width from it, so it has to run after them.
 * Read is the exception: it takes the derived values from the stream as they were stored and
 * checks only that none of those used as divisors is 0.
 */
#include "model/Meter.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kWholeTicks = 1920;
constexpr int kPlusWidth = 4;   // half spaces of the plus sign between composite parts
constexpr int kParensWidth = 4; // half spaces of a pair of parentheses
constexpr int kSymbolWidth = 3; // half spaces of the common and cut time symbols

// The width of one row of composite parts (up to three, 0 ends the list).
int CompositeRowWidth(const uint8_t (&parts)[3])
{
    // Each part after the first also pays for the plus sign before it: 3+2+3 is 3 + (3 + 4) + (3 +
    // 4) = 17 half spaces.
    int width = 0;
    for (int i = 0; i < 3 && parts[i] != 0; ++i) {
        width += TMeter::NumberWidth(parts[i]);
        if (i > 0)
            width += kPlusWidth;
    }
    return width;
}

// The table below fills this by position, so the field order must match its rows.
struct TStandardMeter
{
    uint8_t numerator;
    uint8_t denominator;
    uint8_t symbol;
    uint8_t primary[4];
    uint8_t secondary;
};

// The row number is the n of SetStandard, so rows must keep their places. Rows 0 and 4 are both
// 4/4 and differ only in the symbol. The groups of 5/4, for example, are 4 + 4 + 2 eighths, a full
// bar.
const TStandardMeter kStandard[TMeter::kStandardCount] = {
    {4, 4, kMeterCommonTime, {4, 0, 0, 0}, 4},
    {2, 2, kMeterCutTime, {4, 0, 0, 0}, 2},
    {2, 4, 0, {4, 0, 0, 0}, 4},
    {3, 4, 0, {4, 0, 0, 0}, 4},
    {4, 4, 0, {4, 0, 0, 0}, 4},
    {5, 4, 0, {4, 4, 2, 0}, 4},
    {6, 4, 0, {4, 0, 0, 0}, 4},
    {3, 8, 0, {3, 0, 0, 0}, 6},
    {6, 8, 0, {3, 3, 0, 0}, 6},
    {9, 8, 0, {3, 3, 3, 0}, 6},
    {12, 8, 0, {3, 3, 3, 3}, 6},
};

} // namespace

int TMeter::NumberWidth(int n)
{
    int width = 0;
    // 12 is measured as 2 + 3 = 5 and 11 as 2 + 2 = 4.
    if (n > 9) {
        n -= 10;
        width += 2;
    }
    return width + (n == 1 ? 2 : 3);
}

// The steps depend on each other: zeros go first because the divisions follow, the numerator is
// limited before the bar length is stored in 16 bits, and pulses are completed before they divide
// it. For 6/8 with pulses 0: unit 240, bar 1440, pulses 2, pulse length 720.
int16_t TMeter::Calculate()
{
    // A signature without a length has no sound reading; the nearest one that has is x/1.
    if (numerator == 0)
        numerator = 1;
    if (denominator == 0)
        denominator = 1;
    // A bar holds at most 32767 ticks: a longer signature keeps as many units as fit.
    if (numerator * (kWholeTicks / denominator) > INT16_MAX)
        numerator = static_cast<uint8_t>(INT16_MAX / (kWholeTicks / denominator));
    int top = 0;
    int bottom = 0;
    if (displayFlags & kMeterShowMain) {
        // A symbol stands for both numbers, so its width is counted in the top row alone.
        if (symbolFlags & (kMeterCommonTime | kMeterCutTime)) {
            top = kSymbolWidth;
        } else {
            top = NumberWidth(numerator);
            bottom = NumberWidth(denominator);
        }
        if (displayFlags & kMeterMainParens) {
            top += kParensWidth;
            bottom += kParensWidth;
        }
    }
    // The composite signature stands beside the main one, so its widths are added to the same two
    // rows.
    if (displayFlags & kMeterShowComposite) {
        top += CompositeRowWidth(compositeNumerators);
        bottom += CompositeRowWidth(compositeDenominators);
        if (displayFlags & kMeterCompositeParens) {
            top += kParensWidth;
            bottom += kParensWidth;
        }
    }
    // A pulse count already set is kept. Derived ones cannot be 0, since the numerator is at least
    // 1 here and at least 3 when compound.
    if (pulses == 0)
        pulses = static_cast<uint8_t>(IsCompound() ? numerator / 3 : numerator);
    unitTicks = static_cast<int16_t>(kWholeTicks / denominator);
    barLength = static_cast<int16_t>(numerator * unitTicks);
    width = static_cast<uint8_t>(std::max(top, bottom));
    if (secondaryGroup == 0)
        secondaryGroup = primaryGroups[0];
    barLengthCopy = barLength;
    pulseLength = static_cast<int16_t>(barLength / pulses);
    return pulseLength;
}

void TMeter::SetStandard(int n)
{
    // Only the alternate font choice survives; a common or cut symbol comes back only from the
    // table row.
    symbolFlags &= kMeterAltFont;
    primaryGroups[0] = 4;
    primaryGroups[1] = primaryGroups[2] = primaryGroups[3] = 0;
    // The courtesy and grouping bits are left as they were.
    displayFlags = static_cast<uint8_t>(
        (displayFlags | kMeterShowMain) &
        ~(kMeterShowComposite | kMeterMainParens | kMeterCompositeParens));
    std::memset(compositeNumerators, 0, sizeof(compositeNumerators));
    std::memset(compositeDenominators, 0, sizeof(compositeDenominators));
    if (n >= 0 && n < kStandardCount) {
        const TStandardMeter& standard = kStandard[n];
        numerator = standard.numerator;
        denominator = standard.denominator;
        symbolFlags |= standard.symbol;
        std::memcpy(primaryGroups, standard.primary, sizeof(primaryGroups));
        secondaryGroup = standard.secondary;
    }
    // Runs for any n, so a signature that keeps its own numbers gets fresh pulses too.
    pulses = numerator;
    if (denominator >= 8 && numerator != 0) {
        bool divided = false;
        // The first divisor that fits wins, and 2 is tried last: 6/8 gives 2 pulses, 10/8 gives 10
        // / 5 = 2, and 8/8 falls through to 8 / 2 = 4.
        for (int divisor : {3, 5, 7, 11, 13}) {
            if (numerator % divisor == 0) {
                pulses = static_cast<uint8_t>(numerator / divisor);
                divided = true;
                break;
            }
        }
        if (!divided && numerator % 2 == 0)
            pulses = static_cast<uint8_t>(numerator / 2);
    }
}

void TMeter::SetDefaultBeams()
{
    uint8_t group = 2;
    uint8_t secondary = 4;
    if (denominator == 1 || denominator == 2 || denominator == 4) {
        group = 4;
    } else if (denominator == 8 && numerator % 3 == 0) {
        // 6/8 gets groups of 3 and 6, while 7/8 and 6/16 keep 2 and 4.
        group = 3;
        secondary = 6;
    }
    std::memset(primaryGroups, group, sizeof(primaryGroups));
    secondaryGroup = secondary;
}

// Composite parts count even when they are not displayed; font, pulses and beam groups do not
// count.
bool TMeter::IsEqual(const TMeter& other) const
{
    constexpr uint8_t kSymbols = kMeterCommonTime | kMeterCutTime;
    return numerator == other.numerator && denominator == other.denominator &&
           (symbolFlags & kSymbols) == (other.symbolFlags & kSymbols) &&
           std::memcmp(compositeNumerators, other.compositeNumerators, 3) == 0 &&
           std::memcmp(compositeDenominators, other.compositeDenominators, 3) == 0;
}

void TMeter::Read(CChunkStream& stream)
{
    // Filled as a copy and assigned only after the length check at the end.
    TMeter meter = *this;
    meter.numerator = stream.ReadByte();
    meter.denominator = stream.ReadByte();
    meter.width = stream.ReadByte();
    meter.pulses = stream.ReadByte();
    meter.unitTicks = stream.ReadShort();
    meter.barLength = stream.ReadShort();
    meter.barLengthCopy = stream.ReadShort();
    meter.pulseLength = stream.ReadShort();
    uint8_t symbols = stream.ReadByte() & 1;
    symbols |= static_cast<uint8_t>((stream.ReadByte() & 1) << 1);
    if (stream.ReadByte() != 0)
        symbols |= kMeterAltFont;
    stream.ReadByte();
    uint8_t display = 0;
    // One byte per display flag, lowest bit first; any nonzero byte sets its flag.
    for (int bit = 0; bit < 7; ++bit) {
        if (stream.ReadByte() != 0)
            display |= static_cast<uint8_t>(1 << bit);
    }
    stream.ReadByte();
    meter.symbolFlags = symbols;
    meter.displayFlags = display;
    stream.ReadBytes(meter.compositeNumerators, 3);
    stream.ReadBytes(meter.compositeDenominators, 3);
    stream.ReadBytes(meter.primaryGroups, 4);
    meter.secondaryGroup = stream.ReadByte();
    meter.thirtySecondGroup = stream.ReadByte();
    if (!meter.HasLength())
        RaiseError(kErrBadFormat);
    *this = meter;
}

// Must mirror Read byte for byte. Width and pulses come before the tick values here, unlike in the
// record, and the two zero bytes fill the places Read skips.
void TMeter::Write(CChunkStream& stream) const
{
    stream.WriteByte(numerator);
    stream.WriteByte(denominator);
    stream.WriteByte(width);
    stream.WriteByte(pulses);
    stream.WriteShort(unitTicks);
    stream.WriteShort(barLength);
    stream.WriteShort(barLengthCopy);
    stream.WriteShort(pulseLength);
    stream.WriteByte(symbolFlags & kMeterCommonTime);
    stream.WriteByte((symbolFlags & kMeterCutTime) ? 1 : 0);
    stream.WriteByte((symbolFlags & kMeterAltFont) ? 1 : 0);
    stream.WriteByte(0);
    for (int bit = 0; bit < 7; ++bit)
        stream.WriteByte((displayFlags >> bit) & 1);
    stream.WriteByte(0);
    stream.WriteBytes(compositeNumerators, 3);
    stream.WriteBytes(compositeDenominators, 3);
    stream.WriteBytes(primaryGroups, 4);
    stream.WriteByte(secondaryGroup);
    stream.WriteByte(thirtySecondGroup);
}
