#pragma once
// TItemWalk: walks the live items of one track, or the bars' own item lists (tempo marks and the
// other bar-level items), from a bar on to the end of the score, bar after bar in time order.
// Deleted items are stepped over. The controller lane's tools, its hit test and the piano roll's
// selection move use it.
//
// What holds: barStart is the start time in ticks of the bar of the item Next handed out last;
// after Next answered none, the walk stays at its end until Begin or SeekTo starts it again.
#include <cstdint>

class CBar;
class CBarItem;
class CScore;
class CTrkBar;

struct TItemWalk
{
    static constexpr int kBarLists = -1; // the track of a walk over the bars' own item lists

    int track = kBarLists;
    int16_t counter = 0;  // position within a bar's own item list
    int32_t barStart = 0; // ticks
    CScore* score = nullptr;
    CBarItem* item = nullptr; // the next item to hand out
    CTrkBar* trackBar = nullptr;
    CBar* bar = nullptr;
    int16_t barIndex = 0;

    // Forgets the walk: no item, counter 0.
    void Reset();
    // Starts at bar barIndex of the score, on track (kBarLists: the bars' own lists); answers the
    // bar's start time, or -1 (and nothing to hand out) for a bar or track the score does not
    // have.
    int32_t Begin(CScore* walkScore, int walkTrack, int walkBar);
    // The next live item, or null at the end of the score.
    CBarItem* Next();
    // With a track: starts again at bar 0 and moves on until the next item to hand out is the
    // first live item at or after time (ticks, barStart + the item's time).
    void SeekTo(int32_t time);
    // The track-bar of the item handed out last.
    CTrkBar* GetTrackBar() const { return trackBar; }

private:
    // Moves to the next bar; false at the last bar of the score.
    bool NextBar();
};
