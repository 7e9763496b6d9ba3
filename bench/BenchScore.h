#pragma once
// The benchmarks' large score: tracks of bars in 4/4, each track-bar filled by the benchmark,
// laid out a fixed number of bars to a system and of systems to a page, numbered, its running
// attributes propagated and every system laid out.
#include <cstdint>
#include <functional>

class CScore;
class CTrkBar;

struct TBenchScoreShape
{
    int tracks = 16;
    int bars = 1000;
    int barsPerLine = 4;
    int linesPerPage = 4;
    bool letterPaper = false;  // US Letter with half-inch margins on every page
    bool respacePages = false; // each page's staves spaced before the systems are laid out
};

// Fills one track-bar (track and bar count from 0).
using TBenchBarFill = std::function<void(CScore& score, CTrkBar& trkBar, int track, int bar)>;

void BuildBenchScore(CScore& score, const TBenchScoreShape& shape, const TBenchBarFill& fill);

// A quarter note of one head at the time, in voice 0, its staff step taken from the pitch as on
// a treble staff without spelling.
void AddBenchQuarter(CTrkBar& trkBar, int16_t time, int pitch);
