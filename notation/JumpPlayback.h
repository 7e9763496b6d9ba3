#pragma once
// The play order of a score's bars: after a bar has been played, which bar comes next, following
// the repeat marks, jump instructions (D.S., D.C., To Coda, Fine) and ending brackets of the bars
// (CJumper, CTextJumper, CEnding). The performer calls it each time it has filled a bar; it needs
// no engine, only the score.
//
// What holds: the repeat marks' pass counters (kept in the marks, raised and cleared here) are 0
// again once their section has been played as often as it repeats. A repeat mark inside an ending
// always sends playback back and the endings choose what is played; such a mark sends playback
// back at most kMaxEndingPasses times in one run (then playback goes on past it), so an ending that
// no pass can reach (pass mask 0) cannot make playback loop for ever.
#include <cstdint>
#include <map>

class CScore;

// What playback keeps for one run through the score; a new run starts from a fresh one.
struct TPlayOrderState
{
    bool coda = false;  // a D.S. or D.C. al Coda was taken: To Coda jumps now
    bool fine = false;  // a D.S. or D.C. al Fine was taken: Fine ends now
    int endingPass = 0; // passes made through the endings of the current repeat
    // Jumps back made by each repeat mark inside an ending (key: bar index x 256 + the mark's
    // place among the bar's jump marks).
    std::map<int, int> endingRepeatJumps;
};

// Ending pass masks have 8 bits, so no ending can be chosen after 8 passes.
constexpr int kMaxEndingPasses = 8;

// The bar to play after the bar just played, or -1 when playback ends there. Repeats, endings
// and jumps are followed only while the score's play-repeats switch is on and no recording
// runs; otherwise playback goes on bar by bar and ends after the last.
int NextBarToPlay(CScore& score, int playedBar, TPlayOrderState& state, bool recording = false);
