#pragma once
// Ties after a bar was retimed: once a task gave the notes of a track-bar new times (a sideways
// drop, new note values), its voices run in the order of their new places, and a tie that no
// longer joins a note to the next one of its voice (in the bar, on into the next one, or in from
// the one before) goes. A grace note's tie stays: it leads to the note it ornaments.
//
// What holds: the bars whose heads lose a tie mark are saved through the task first.
class CScore;
class CScoreTask;
class CTrkBar;

void DropTiesOutOfOrder(CScoreTask& task, CScore& score, CTrkBar& trkBar);
// After heads of the track-bar moved up or down without the notes they are tied to, a tie held
// there or reaching it from the bar before whose two heads no longer share a pitch goes.
void DropTiesJoiningTwoPitches(CScoreTask& task, CScore& score, CTrkBar& trkBar);
