#pragma once
// One spacing column of a bar: one distinct note or rest time of all the bar's tracks (or a beat
// where the bar is not filled). CBar::Respace builds the bar's columns; each track-bar adds what
// its items need (CTrkBar::LayoutSpacing) and the beat chart is filled from the result. Widths
// are layout units (120 to the staff space); times are ticks from the bar's start.
#include <cstdint>

struct TSpacingColumn
{
    int16_t index;    // the column's own index
    int16_t time;     // ticks from the bar's start
    int16_t width;    // layout units allotted to the column
    int16_t lead;     // layout units needed before the column (accidentals, grace notes...)
    int16_t duration; // work field of the spacing pass: the note duration spread from here
    int16_t work;     // second work field of the spacing pass (the bar keeps the largest)
    int16_t trailing; // first column only: layout units after the last column
};

// The most columns a bar has.
constexpr int kMaxSpacingColumns = 1024;
