#include "notation/JumpPlayback.h"

#include "model/Bar.h"
#include "model/Score.h"
#include "notation/Ending.h"
#include "notation/Jumper.h"

#include <algorithm>

namespace {

// The first live ending of the bar (a kind-50 bracket, or an older first or second ending kept
// as a plain jump mark), or null.
CJumper* FindEnding(const CBar& bar)
{
    const int count = bar.CountJumpers();
    for (int n = 0; n < count; ++n) {
        CBarItem* item = bar.GetJumper(n);
        if (item && item->Header().length >= CJumper::kLength && item->As<CJumper>().IsEnding())
            return &item->As<CJumper>();
    }
    return nullptr;
}

// Whether the last bar of the ending (its bar + span - 1, held to the score) ends with an end
// repeat.
bool EndsWithRepeat(CScore& score, int endingBar, const CJumper& ending)
{
    const int last = std::min(endingBar + ending.GetSpan() - 1, score.GetBarCount() - 1);
    const CBar* bar = score.GetBar(int16_t(last));
    return bar && bar->GetEndBarline() == kBarlineEndRepeat;
}

// Playback has come to bar b: its endings decide whether it is played or skipped. Returns the bar
// that is played.
int ArriveAt(CScore& score, int b, TPlayOrderState& state)
{
    const int barCount = score.GetBarCount();
    // Every step moves on by at least one bar, so the walk ends.
    while (b >= 0 && b < barCount) {
        const CBar* bar = score.GetBar(int16_t(b));
        const CJumper* ending = bar ? FindEnding(*bar) : nullptr;
        if (!ending)
            return b;
        const uint8_t mask = ending->Rec().count;
        if (mask == 0) {
            state.endingPass = 0;
            return b;
        }
        const bool repeats = EndsWithRepeat(score, b, *ending);
        const int pass = state.endingPass;
        if (pass < 8 && (mask >> pass) & 1) {
            state.endingPass = repeats ? pass + 1 : 0;
            return b;
        }
        const int after = b + ending->GetSpan();
        if (!repeats || after >= barCount) {
            // The last ending, or one that runs to the end: played all the same.
            state.endingPass = 0;
            return b;
        }
        const CBar* next = score.GetBar(int16_t(after));
        if (!next || !FindEnding(*next)) {
            state.endingPass = 0;
            return after;
        }
        b = after;
    }
    return b;
}

bool InScore(const CScore& score, int bar)
{
    return bar >= 0 && bar < score.GetBarCount();
}

} // namespace

int NextBarToPlay(CScore& score, int playedBar, TPlayOrderState& state, bool recording)
{
    const int barCount = score.GetBarCount();
    if (playedBar < 0 || playedBar >= barCount)
        return -1;
    if (!score.Switches().playRepeats || recording)
        return playedBar + 1 < barCount ? playedBar + 1 : -1;

    CBar* bar = score.GetBar(int16_t(playedBar));
    int next = playedBar + 1;
    bool jumped = false;
    const int marks = bar ? bar->CountJumpers() : 0;
    for (int n = 0; n < marks && !jumped; ++n) {
        CBarItem* item = bar->GetJumper(n);
        if (!item || item->Header().length < CJumper::kLength)
            continue;
        TJumperRec& mark = item->As<CJumper>().Rec();
        switch (mark.subtype) {
        case kJumpRepeatCount:
            if (!bar->GetEnding() && bar->Rec().endingSource < 0) {
                if (mark.passCount < mark.count) {
                    ++mark.passCount;
                    next = mark.target;
                    jumped = true;
                } else {
                    mark.passCount = 0;
                }
            } else {
                int& jumps = state.endingRepeatJumps[playedBar * 256 + n];
                if (jumps < kMaxEndingPasses) {
                    ++jumps;
                    next = mark.target;
                    jumped = true;
                }
            }
            break;
        case kJumpDalSegnoCoda:
        case kJumpDaCapoCoda:
            if (!state.coda) {
                state.coda = true;
                next = mark.target;
                jumped = true;
            } else {
                state.coda = false;
            }
            break;
        case kJumpDalSegnoFine:
        case kJumpDaCapoFine:
            if (!state.fine) {
                state.fine = true;
                next = mark.target;
                jumped = true;
            } else {
                state.fine = false;
            }
            break;
        case kJumpFine:
            if (state.fine) {
                state.fine = false;
                return -1;
            }
            break;
        case kJumpToCoda:
            if (state.coda) {
                state.coda = false;
                next = mark.target;
                jumped = true;
            }
            break;
        default: // segnos and codas are only targets; endings are met on arrival
            break;
        }
    }
    if (!InScore(score, next))
        return -1;
    return ArriveAt(score, next, state);
}
