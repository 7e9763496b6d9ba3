#pragma once
// "Modify Notes": one head of a note or performed note, dragged or resized in the piano roll,
// given the start, length and pitch of the note description. The head stays in its item and bar
// (its time offset from the item changes); a pitch change is a chromatic transposition of that
// head alone, which spells it again and carries a tie along.
//
// What holds: a start whose offset from the item's time would not fit in a head's signed 16-bit
// offset is refused and nothing changes; so is a head or item that is not there.
#include "editing/NoteSpec.h"
#include "editing/ScoreTask.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CBarItem;

class CRollModifyNoteTask : public CScoreTask
{
public:
    // The task for head `head` of the item, which lies in the live track-bar of the track and
    // bar given.
    static CRollModifyNoteTask* Create(CZinDoc& document, int16_t track, int16_t bar,
                                       CBarItem* item, int head, const TNoteSpec& spec);

    bool Prepare() override;
    void Do() override;

private:
    // Ticks from the score's start to the start of the task's bar.
    int64_t BarStart() const;

    int16_t m_noteTrack = 0;
    int16_t m_noteBar = 0;
    CBarItem* m_noteItem = nullptr;
    int m_head = 0;
    TNoteSpec m_spec;
};
