#pragma once
// The "Record Options" dialog (261, command 36400): the split point that sends the lower keys
// to the track below (typed as a note name, or played: a chord on the MIDI input sets it to its
// lowest key), AutoTranscribe with one voice per staff, and the record mode with its fourteen
// filters. It edits copies of the preferences' recording settings; OK stores them, Cancel leaves
// the preferences as they were.
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CRecordDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 261;

    // Runs the dialog on the preferences; true after OK.
    static bool RunRecordOptions();

    void InitControls() override;
    void OnControl(int16_t id) override;
    void OnPoll() override;

    // The working copies.
    bool m_splitOn = false;
    int16_t m_splitKey = 60;
    bool m_autoTranscribe = false;
    bool m_oneVoicePerStaff = false;
    uint8_t m_mode = 0;

private:
    void EnableFilters();
};
