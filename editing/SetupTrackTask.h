#pragma once
// "Setup Track": the Setup Track dialog edits the score's tracks live; afterwards the staves,
// clefs, transposed display and drum maps of the whole score are brought into line with the new
// settings. The task's copy of the track array, taken before the dialog opens, is both what
// Cancel puts back and the undo copy.
//
// What holds: after Cancel every track is as it was before the dialog; after OK every staff of
// every system shows its track's lines, size, clef and display options.
#include "editing/Cruise.h"
#include "model/Score.h"
#include "model/Track.h"
#include "resources/CommandIds.h"

#include <array>
#include <cstdint>
#include <vector>

class CSetupTrackTask : public CCruise
{
public:
    static CSetupTrackTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;

private:
    // Whether the notes must be transposed again: the score shows transposed parts and a track's
    // written transposition changed, or its clef at the same transposition.
    bool MustRetranspose() const;
    bool MustRespellAStaff() const;
    // Swaps the live track records with the ones kept before the dialog.
    void SwapTrackRecords();
    void UpdateClefs();
    void UpdateStaffAttributes();

    std::vector<TTrackRec> m_before;                         // the tracks before the dialog
    std::array<uint8_t, CScore::kMaxTracks> m_kindChanged{}; // became percussion or tablature
};
