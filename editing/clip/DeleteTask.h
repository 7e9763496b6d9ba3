#pragma once
// Clear, Cut and the Notes menu's three deletions, on the selection: Clear and Cut delete what is
// selected (of a chord only its selected heads; the note goes when no head is left); "Delete
// Articulations and Ornaments" takes every mark off the selected notes and rests; "delete Beam"
// removes the beams of the selected notes and the selected beams; "Delete duplicate notes"
// removes from each selected chord every head that repeats an earlier head's pitch and start.
// Each voice touched is compacted, retimed, given its accidentals and re-beamed.
//
// What holds: the undo copy reaches one track and one bar beyond the selection on every side
// (clamped to the score), so that beams and ties reaching out of the selection come back too;
// selected page texts are kept for undo and deleted with the rest.
#include "editing/Cruise.h"

#include <cstdint>
#include <vector>

class CDeleteTask : public CCruise
{
public:
    static constexpr int kDeleteMarks = 35100;
    static constexpr int kDeleteBeam = 35101;
    static constexpr int kDeleteDuplicates = 35102;

    // The task of the command (Clear, Cut or one of the three above), initialised with the
    // command as name and value; null for another command.
    static CDeleteTask* Create(CZinDoc& document, int command);

    bool SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override;
    void Do() override;
    void DoItem() override;
    void EndVoice() override;

private:
    // The attached items of the note are redrawn (kept for undo when another bar holds them);
    // with "delete Beam" its beams are deleted.
    void TouchAttached();
    // Keeps for refitting the earlier bar's beam that the current rest, cut or cleared, ends.
    void KeepBeamOfRest();
    void DeleteDuplicateHeads();

    uint8_t m_tempoDeleted = 0;
};
