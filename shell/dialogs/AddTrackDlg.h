#pragma once
// The "Insert Track" dialog (303): the kind of track to add - a single staff (a treble or bass
// staff, or an instrument of the library), a piano pair, percussion or tablature - and whether it
// goes before or after the current track.
#include "editing/TaskDialogs.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CAddTrackDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 303;
    // The list's first two entries; library instruments follow from index 2.
    static constexpr int kTrebleStaff = TAddTrackChoice::kTrebleStaff;
    static constexpr int kBassStaff = TAddTrackChoice::kBassStaff;
    static constexpr int kFirstInstrument = TAddTrackChoice::kFirstInstrument;

    void InitControls() override;
    void OnControl(int16_t id) override;

    // What OK chose: the track type (0 single staff, 1 bass staff, 4 percussion, 5 tablature,
    // 6 piano), the list entry and whether the track goes after the current one.
    int32_t GetType() const { return m_type; }
    int32_t GetListChoice() const { return m_listChoice; }
    bool IsAfter() const { return m_after != 0; }

private:
    uint8_t m_after = 0;
    int32_t m_type = 0;
    int32_t m_listChoice = 0;
};
