#pragma once
// "Modify Notes": the selected heads of one track, moved together in the piano roll by a time
// and a number of semitones. Every selected head of every selected note or performed note moves:
// its time offset from its item changes (it stays in its item and bar) and it is transposed
// chromatically, a head that would leave 0..127 keeping its pitch.
//
// What holds: when one head's new offset would not fit in a signed 16-bit offset the whole move
// is refused and nothing changes; every track-bar the move changes is kept for undo, wherever
// its notes lie.
#include "editing/ScoreTask.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CBarItem;

class CRollMoveNotesTask : public CScoreTask
{
public:
    // The task moving the selected heads of the track by `ticks` and `semitones`.
    static CRollMoveNotesTask* Create(CZinDoc& document, int16_t track, int32_t ticks,
                                      int semitones);

    bool Prepare() override;
    void Do() override;

private:
    // Calls the action for every selected head of every live selected note item of the track,
    // bar by bar; it returns false to stop the walk. False when the walk was stopped.
    template <class TAction> bool ForEachSelectedHead(TAction action);

    int16_t m_moveTrack = 0;
    int32_t m_ticks = 0;
    int m_semitones = 0;
};
