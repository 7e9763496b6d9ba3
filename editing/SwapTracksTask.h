#pragma once
// The undo step of moving a track to another index of the track list ("Swap Tracks"). The move
// changes the score's track, page, system and bar arrays (kept whole by the task) and the order
// of the score's per-track bar stores, whose table the task keeps as it was before the move.
//
// What holds: the kept table and the score's table hold the same bar stores in two orders; Undo
// exchanges them, so the same call redoes the move. The score owns every bar store throughout.
#include "editing/ScoreTask.h"

#include <array>

class CTrkBarArray;

class CSwapTracksTask : public CScoreTask
{
public:
    // Keeps the score's table of bar stores as it is now (before the move).
    void KeepTrkBarTable();
    // Exchanges the kept table with the score's, the saved arrays with the live ones, and has
    // the track list window show every row again.
    void Undo() override;

private:
    std::array<CTrkBarArray*, CScore::kMaxTracks> m_keptTrkBars{}; // not owned
};
