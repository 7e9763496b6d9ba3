#pragma once
// Gives the selected notes and rests a new note value (the note-value buttons 1000-1008), turns
// selected notes into rests ("Notes to Rest", 4908) or gives them a 3:2 tuplet ratio ("Notes to
// Tuplet", 4909). A new value sets the dots and the tuplet ratio as well (a palette value takes
// a tuplet ratio away) and gives the selected heads a played duration of 80 % of the value,
// unless the note keeps its played timing; a beamed note loses its beam, and each voice is
// beamed again when it ends.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CRawNote;

class CDurationTask : public CCruise
{
public:
    // The task's values.
    static constexpr int kToRest = -2;
    static constexpr int kToTuplet = -1;

    // The task of one of the commands, or null for another id.
    static CDurationTask* Create(CZinDoc& document, int command);

    // The value index (-1: each item keeps its own), the dots, and the tuplet ratio (high byte
    // the first tuplet number, low byte the second; 0 none); computes the played ticks.
    void SetDuration(int index, int dots, int ratio);
    int GetPlayedTicks() const { return m_playedTicks; }

    void DoItem() override;
    void EndVoice() override;

private:
    void SetNoteValue(CRawNote& note);
    void NoteToRest();
    // Takes away the ties from the voice's last note into the next bar when the note no longer
    // reaches the barline (the next bar kept for undo).
    void DropTiesOverSilence();
    // Keeps for undo the later bars that the beams of the bar marked for layout reach, in every
    // track: rebeaming the bar lays those beams out, and they set their notes there too.
    void KeepBarsOfMarkedBeams();

    int16_t m_index = -1;
    uint8_t m_dots = 0;
    uint16_t m_ratio = 0;
    int16_t m_playedTicks = 1;
};
