#pragma once
// The program's tuplet setting: the numbers, bracket and options the Tuplet commands give a new
// tuplet and the Notes palette's tuplet button takes. One record that lasts while the program
// runs; the "Set Tuplet" dialog edits it. The lower half is filled from the notes of each new
// tuplet.
#include <cstddef>
#include <cstdint>

struct __attribute__((packed)) TTupletSpec
{
    uint8_t changeDurations = 1; // the notes' played durations are scaled by second / first
    uint8_t showSecond = 0;      // the number shows as a ratio
    uint8_t bracketSide = 1;     // 1: the first note's stem stands up
    uint8_t valueIndex = 0;      // the group's note value, 0 breve ... 7 sixty-fourth
    int16_t filled = 120;        // 120 once filled from notes
    int16_t bracketStyle = 3;    // 0-4, ETupletBracket
    int16_t first = 3;           // notes played, 1-99
    int16_t second = 2;          // notes replaced, 1-99
    int16_t unused = 0;
    int16_t voice = 0;
    int16_t time = 0;           // ticks: the first note's
    int16_t position = 0;       // 1/1024 of the bar: the first note's
    int16_t startLine = -32767; // staff step: the mark place above the first note
    int16_t startStaffOffset = 0;
    int16_t endPosition = 0;  // 1/1024 of the bar: the last item's
    int16_t endLine = -32767; // staff step: the mark place above the last note
    int16_t endStaffOffset = 0;
};
static_assert(sizeof(TTupletSpec) == 30);
static_assert(offsetof(TTupletSpec, bracketStyle) == 6);
static_assert(offsetof(TTupletSpec, voice) == 14);
static_assert(offsetof(TTupletSpec, endStaffOffset) == 28);

extern TTupletSpec gTupletSpec;
