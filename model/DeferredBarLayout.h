#pragma once
// A run of bars added to a score without laying it out after each: while an object of this class
// lives, CScore::InsertBar on its score puts the bar into the last system and renumbers and lays
// out only when that system is full (the next system is placed under it); the object renumbers
// the score, lays out the systems that received bars and sets the current bar once when it ends.
// A long run of appended bars (a MIDI file's) then costs one pass per system instead of one per
// bar.
//
// What holds: at the end the systems hold the same bars as if the bars had been inserted one at
// a time. Runs do not nest; one score at a time.
#include <cstdint>

class CScore;

class CDeferredBarLayout
{
public:
    explicit CDeferredBarLayout(CScore& score);
    ~CDeferredBarLayout();
    CDeferredBarLayout(const CDeferredBarLayout&) = delete;
    CDeferredBarLayout& operator=(const CDeferredBarLayout&) = delete;

    // Whether a run is open on the score; when it is, the inserted bar's index is remembered.
    static bool Defers(const CScore& score, int16_t insertedIndex);

private:
    CScore& m_score;
    int16_t m_firstInserted = -1; // lowest bar index inserted during the run; -1 none
};
