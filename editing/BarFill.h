#pragma once
// Music written as a line of text, put into a track-bar: what test scripts (`fill T B: ITEMS`) and
// the task tests build scores from. The items follow one another from time 0:
//   n60        a quarter note of MIDI pitch 60
//   n60/4      the same with note-value code 4 (an eighth)
//   n60+64+67  a chord of those pitches (the value code after the last, n60+64/2)
//   r, r/2     a quarter rest, a half rest
//   v3         the following items go to voice 3 (a line starts in voice 0)
//   @960       the next item starts at time 960
// Notes are spelled in the clef and key in force at their place and stemmed by their voice's
// setting, as entered; on a tablature track each head goes to a string and shows its fret, the
// chord without a stem, as entry on tablature makes it; they are not beamed; every head has velocity 64 and plays the value's
// length.
#include <string>

class CTrkBar;

// "T B: ITEMS": the track, the bar and the items; false (with why) when the head is malformed.
bool ParseBarFillLine(const std::string& line, int& track, int& bar, std::string& items,
                      std::string& why);
// Adds the items to the track-bar (its track's context is made current); false (with why) at
// the first word it cannot read or place, the words before it placed. Unless asEntered, the
// notes are left as written: on the middle line, their stems not set (what the task tests'
// scores are built from).
bool FillTrkBar(CTrkBar& trkBar, const std::string& items, std::string& why, bool asEntered = true);
