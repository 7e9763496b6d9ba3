/*
 * Copies the recording preferences into members, lets the controls change those, and writes them
 * back when OK arrives. The split field, the mode radios and the check boxes enable one another as
 * they change. The fourteen filter boxes have no member copy: their state stays in the controls
 * until OK reads them. OnPoll lets a chord on the current input queue replace the typed split key.
 */
#include "shell/dialogs/RecordDlg.h"

#include "sequencer/Queue.h"
#include "shell/ZinApp.h"
#include "editing/Preferences.h"

#include <algorithm>

namespace {

constexpr int16_t kSplitOn = 3;
constexpr int16_t kSplitKey = 4;
constexpr int16_t kAutoTranscribe = 5;
constexpr int16_t kOneVoice = 6;
constexpr int16_t kModeAll = 7; // 7-9: modes 0-2
constexpr int16_t kModeAllExcept = 9;
constexpr int16_t kFirstFilter = 10; // 10-23: the fourteen filters in the preferences' order
constexpr int16_t kLastFilter = 23;
constexpr int16_t kNoteNumberKind = 1;

} // namespace

bool CRecordDlg::RunRecordOptions()
{
    CRecordDlg dialog;
    if (!dialog.RunModal(kTemplateId))
        return false;
    // OnControl has already stored the new values in gPreferences by the time RunModal returns
    // true; after Cancel there is nothing to pass on.
    CZinApp::SyncMidiPreferences(true);
    return true;
}

void CRecordDlg::InitControls()
{
    const TPreferences& prefs = gPreferences;
    m_splitOn = prefs.recordSplit != 0;
    // A stored split point outside the field's range is pulled in, so 0 is shown as 1.
    m_splitKey = int16_t(std::clamp<int>(prefs.splitPoint, 1, 127));
    m_autoTranscribe = prefs.autoTranscribe != 0;
    m_oneVoicePerStaff = prefs.oneVoicePerStaff != 0;
    // An unknown stored mode falls back to 0, which keeps kModeAll + m_mode on one of the radios
    // 7-9.
    m_mode = prefs.recordFilterMode <= 2 ? prefs.recordFilterMode : 0;
    SetCheck(kSplitOn, m_splitOn);
    SetCheck(kAutoTranscribe, m_autoTranscribe);
    SetCheck(kOneVoice, m_oneVoicePerStaff);
    SetCheck(int16_t(kModeAll + m_mode), 1);
    for (int16_t id = kFirstFilter; id <= kLastFilter; ++id)
        SetCheck(id, prefs.recordFilter[id - kFirstFilter] ? 1 : 0);
    EnableFilters();
    EnableItem(kSplitKey, m_splitOn);
    EnableItem(kOneVoice, m_autoTranscribe);
    SetNumber(kSplitKey, kNoteNumberKind, m_splitKey, 1, 127, 0);
    SelectItemText(kSplitKey);
}

void CRecordDlg::EnableFilters()
{
    // Mode 0 only disables the boxes; their checks stay, and OK stores them in that mode too.
    for (int16_t id = kFirstFilter; id <= kLastFilter; ++id)
        EnableItem(id, m_mode != 0);
}

void CRecordDlg::OnControl(int16_t id)
{
    switch (id) {
    case IDOK: {
        TPreferences& prefs = gPreferences;
        prefs.recordSplit = m_splitOn ? 1 : 0;
        prefs.splitPoint = uint8_t(m_splitKey);
        prefs.autoTranscribe = m_autoTranscribe ? 1 : 0;
        prefs.oneVoicePerStaff = m_oneVoicePerStaff ? 1 : 0;
        prefs.recordFilterMode = m_mode;
        for (int16_t filter = kFirstFilter; filter <= kLastFilter; ++filter)
            prefs.recordFilter[filter - kFirstFilter] = IsChecked(filter) ? 1 : 0;
        break;
    }
    case kSplitOn:
        m_splitOn = IsChecked(kSplitOn);
        EnableItem(kSplitKey, m_splitOn);
        if (m_splitOn)
            GotoItem(kSplitKey);
        break;
    case kSplitKey: {
        const int16_t key = GetNumber(kSplitKey);
        // A key outside 1-127 is ignored, so the last valid one is what OK stores.
        if (key >= 1 && key <= 127)
            m_splitKey = key;
        break;
    }
    case kAutoTranscribe:
        m_autoTranscribe = IsChecked(kAutoTranscribe);
        EnableItem(kOneVoice, m_autoTranscribe);
        break;
    case kOneVoice:
        m_oneVoicePerStaff = IsChecked(kOneVoice);
        m_autoTranscribe = true; // one voice per staff is a transcription setting
        SetCheck(kAutoTranscribe, 1);
        EnableItem(kOneVoice, true);
        break;
    default:
        if (id >= kModeAll && id <= kModeAllExcept) {
            m_mode = uint8_t(id - kModeAll);
            EnableFilters();
        }
        break;
    }
    // Runs last, so that OK's values are stored before the base class handles the button.
    CStdDlg::OnControl(id);
}

void CRecordDlg::OnPoll()
{
    TChordNote chord[kMaxChordNotes];
    if (!gCurrentInputQueue || gCurrentInputQueue->GetChord(chord) <= 0)
        return;
    // MIDI key 0 lies below the field's range and becomes 1.
    m_splitKey = int16_t(std::clamp<int>(chord[0].key, 1, 127));
    SetNumber(kSplitKey, kNoteNumberKind, m_splitKey, 1, 127, 0);
    SelectItemText(kSplitKey);
}
