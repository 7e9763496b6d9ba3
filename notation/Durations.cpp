/*
 * Converts between note-value indexes, palette cells and tick counts using one table of halving
 * durations. The searches depend on its descending order, and the palette functions reach it by
 * arithmetic on the cell number.
 */
#include "notation/Durations.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

const int16_t kTicks[CDurations::kValueCount] = {3840, 1920, 960, 480, 240, 120, 60, 30, 15};

// Clamps instead of wrapping, so an oversized duration stays at the 16-bit limit and keeps its
// sign.
int16_t Narrow(long long value)
{
    return static_cast<int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

} // namespace

int16_t CDurations::GetTicks(int16_t index)
{
    return (index >= 0 && index < kValueCount) ? kTicks[index] : 0;
}

int16_t CDurations::GetDuration(int16_t index, int16_t dots, int16_t divisor, int16_t multiplier)
{
    long long duration = GetTicks(index);
    long long increment = duration / 2;
    // Once the increment has halved to nothing further dots add nothing, so a damaged dot count
    // costs at most a dozen turns.
    for (int dot = 0; dot < dots && increment > 0; ++dot) {
        duration += increment;
        increment /= 2;
    }
    // Multiplying before dividing keeps precision: a dotted quarter in a 3:2 triplet is 480 + 240
    // = 720, then 720 * 2 / 3 = 480.
    if (divisor != 0)
        duration = duration * multiplier / divisor;
    return Narrow(duration);
}

int16_t CDurations::GetValueIndex(int16_t ticks)
{
    // The first entry that fits is the largest: 700 ticks skips 960 and stops at 480, index 3.
    for (int16_t index = 0; index < kSearchCount; ++index) {
        if (kTicks[index] <= ticks)
            return index;
    }
    return kSearchCount - 1;
}

void CDurations::ValueOfTicks(int16_t ticks, int16_t& index, bool& dotted)
{
    index = GetValueIndex(ticks);
    int value = kTicks[index];
    dotted = ticks != value && ticks == value + value / 2;
}

int16_t CDurations::ValueFromDigitKey(char key)
{
    switch (key) {
    case '0':
        return 0;
    case '1':
        return 1;
    case '2':
        return 2;
    case '4':
        return 3;
    case '8':
        return 4;
    case '6':
        return 5;
    case '5':
        return 6;
    default:
        return -1;
    }
}

int16_t CDurations::PaletteSizeToTicks(int16_t cell)
{
    if (cell < 0 || cell >= kPaletteCells)
        return 0;
    // The column picks the value, offset by one because the palette has no breve. Cell 8 is column
    // 1, a half note, so dotted it gives 960 + 480 = 1440; cell 16 is a triplet quarter, 480 * 2 /
    // 3 = 320.
    int value = kTicks[cell % 7 + 1];
    if (cell >= 14)
        return static_cast<int16_t>(value * 2 / 3);
    if (cell >= 7)
        return static_cast<int16_t>(value + value / 2);
    return static_cast<int16_t>(value);
}

int16_t CDurations::NearestPaletteSize(int16_t ticks)
{
    int16_t nearest = 0;
    int nearestDistance = INT_MAX;
    for (int16_t cell = 0; cell < kPaletteCells; ++cell) {
        int distance = std::abs(PaletteSizeToTicks(cell) - ticks);
        // The strict comparison keeps the earlier cell on a tie: 420 ticks is 60 away from both
        // 480 and 360, and the plain quarter wins.
        if (distance < nearestDistance) {
            nearest = cell;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool CDurations::IsNoteValue(int ticks)
{
    for (int16_t index = 0; index < kValueCount; ++index) {
        const int plain = GetTicks(index);
        // Halves truncate, so a dotted hundred-twenty-eighth counts as 15 + 7 = 22 ticks.
        if (plain > 0 && (ticks == plain || ticks == plain + plain / 2))
            return true;
    }
    return false;
}
