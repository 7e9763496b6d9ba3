#pragma once
// "Note": a performed note drawn (or copied) in the piano roll put into one track at its time.
// When the time lies past the end of the score, bars are appended (keeping the last bar's meter)
// until one holds it, all in the same undo step.
//
// What holds: nothing changes unless the track exists and the note has a pitch of 0-127, a time
// of 0 or more and a length above 0; the note goes into the voice of the document's cursor with
// the cursor's release velocity.
#include "editing/NoteSpec.h"
#include "editing/ScoreTask.h"

#include <cstdint>

class CRollAddNoteTask : public CScoreTask
{
public:
    static constexpr int kNameNote = 6620;

    // The task initialised for the document, the track the note goes to and the note.
    static CRollAddNoteTask* Create(CZinDoc& document, int16_t track, const TNoteSpec& spec);

    bool Prepare() override;
    void Do() override;

    // The bar that took the note (valid after Do).
    int16_t GetNoteBar() const { return m_noteBar; }

private:
    int16_t m_noteTrack = 0;
    int16_t m_noteBar = 0;
    TNoteSpec m_spec;
};
