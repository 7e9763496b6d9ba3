#pragma once
// Conversions between note values and durations in ticks (480 to the quarter note). Notes and
// rests keep their note value as a small index into the duration table: 0 double whole (breve),
// 1 whole, 2 half, 3 quarter, 4 eighth, 5 sixteenth, 6 thirty-second, 7 sixty-fourth,
// 8 hundred-twenty-eighth. Searches by duration stop at the sixty-fourth; the
// hundred-twenty-eighth is reached only by its index.
//
// The note-value palette has 21 cells in three rows of seven: the plain values whole to
// sixty-fourth (cells 0-6), the same dotted (7-13) and as triplets (14-20).
//
// Stateless. Indexes, dots and tuplet numbers come from records that may be damaged: an index
// outside the table counts 0 ticks, and results are kept inside 16 bits.
#include <cstdint>

class CDurations
{
public:
    static constexpr int kValueCount = 9;  // table indexes 0-8
    static constexpr int kSearchCount = 8; // indexes searched by duration: 0-7
    static constexpr int kPaletteCells = 21;

    // Ticks of note-value index 0-8; 0 outside the table.
    static int16_t GetTicks(int16_t index);
    // Ticks of a note value with its dots (each dot adds half of what the previous one added,
    // truncating) in a tuplet of `divisor` notes in the time of `multiplier` (divisor 0: none).
    static int16_t GetDuration(int16_t index, int16_t dots, int16_t divisor, int16_t multiplier);
    // Whether ticks are a plain or once-dotted note value.
    static bool IsNoteValue(int ticks);
    // The largest value 0-7 that fits in ticks; 7 (sixty-fourth) when none does.
    static int16_t GetValueIndex(int16_t ticks);
    // The value that fits in ticks, dotted when ticks is exactly that value and a half.
    static void ValueOfTicks(int16_t ticks, int16_t& index, bool& dotted);
    // The value typed with a digit key ('0' breve, '1' whole, '2' half, '4' quarter, '8' eighth,
    // '6' sixteenth, '5' thirty-second); -1 for every other character.
    static int16_t ValueFromDigitKey(char key);
    // Ticks of palette cell 0-20; 0 outside the palette.
    static int16_t PaletteSizeToTicks(int16_t cell);
    // The cell whose ticks are nearest; of equally near cells the lowest-numbered.
    static int16_t NearestPaletteSize(int16_t ticks);
};
