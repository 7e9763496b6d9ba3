/*
 * Picks a key on a scroll bar and edits the options of gKeySigSettings. Option buttons write to
 * the settings at once, and FillButtons then shows them again from there. The key takes another
 * path: SetScrollPos turns the bar's position into m_picked and updates name and preview, and Run
 * stores it in the settings after OK.
 */
#include "shell/dialogs/KeySigDlg.h"

#include "shell/controls/KeySigPreview.h"

namespace {

constexpr int16_t kAllStavesBox = 3;
constexpr int16_t kTranspose = 4;
constexpr int16_t kUp = 5;
constexpr int16_t kDown = 6;
constexpr int16_t kCancelNone = 7; // 7-9: none, all, only changed
constexpr int16_t kCancelChanged = 9;
constexpr int16_t kBefore = 10;
constexpr int16_t kAfter = 11;
constexpr int16_t kWarning = 12;
constexpr int16_t kPreview = 13;
constexpr int16_t kName = 15;
constexpr int16_t kMiddle = 7; // the position of C major
constexpr int16_t kFlats = 7;

} // namespace

bool CKeySigDlg::Run(int16_t key, int16_t cancel)
{
    // A key outside 0-14 leaves the last one in force, and a cancel of -1 keeps the last choice.
    if (key >= 0 && key < kPositions)
        gKeySigSettings.key = key;
    if (cancel >= 0 && cancel <= 2)
        gKeySigSettings.cancel = cancel;
    CKeySigDlg dialog;
    dialog.m_shown = gKeySigSettings.key;
    dialog.m_picked = gKeySigSettings.key;
    if (!dialog.RunModal(kTemplateId))
        return false;
    gKeySigSettings.key = dialog.m_picked;
    return true;
}

// Keys 1-7 are the flats and 8-14 the sharps, so the two halves run in opposite directions:
// position 14 gives key 7, 8 gives 1, 6 gives 8 and 0 gives 14.
int16_t CKeySigDlg::KeyOfPosition(int16_t position)
{
    if (position == kMiddle)
        return 0;
    return position > kMiddle ? int16_t(position - kFlats) : int16_t(14 - position);
}

// The inverse of KeyOfPosition: key 10 gives position 4, which gives 10 again. Key 0 and keys out
// of range land in the middle.
int16_t CKeySigDlg::PositionOfKey(int16_t key)
{
    if (key <= 0 || key >= kPositions)
        return kMiddle;
    return key <= kFlats ? int16_t(key + kFlats) : int16_t(14 - key);
}

void CKeySigDlg::InitControls()
{
    AttachScrollBar(kPreview, kScroll, 0);
    SetScrollRange(kScroll, 0, int16_t(kPositions - 1));
    // Goes past the override, which handles changes of key; the name is set here directly.
    CStdDlg::SetScrollPos(kScroll, PositionOfKey(m_picked));
    SetText(kName, GetKeyName(m_picked).c_str());
    FillButtons();
}

void CKeySigDlg::FillButtons()
{
    const TKeySigSettings& s = gKeySigSettings;
    SetCheck(kAllStavesBox, s.allStaves);
    SetCheck(kTranspose, s.transpose ? 1 : 0);
    SetCheck(kUp, s.transposeUp ? 1 : 0);
    SetCheck(kDown, s.transposeUp ? 0 : 1);
    for (int16_t id = kCancelNone; id <= kCancelChanged; ++id)
        SetCheck(id, id - kCancelNone == s.cancel);
    SetCheck(kBefore, s.beforeBarline);
    SetCheck(kAfter, !s.beforeBarline);
    SetCheck(kWarning, s.warning);
    // The direction has a meaning only while transposing is on.
    EnableItem(kUp, s.transpose != 0);
    EnableItem(kDown, s.transpose != 0);
}

void CKeySigDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CStdDlg::SetScrollPos(id, pos);
    if (id != kScroll)
        return;
    // Read back from the bar instead of using pos, so the key matches the position the bar really
    // holds.
    const int16_t key = KeyOfPosition(GetScrollPos(kScroll));
    if (key != m_picked) {
        m_picked = key;
        SetText(kName, GetKeyName(key).c_str());
        RedrawPanel(kPreview);
    }
}

void CKeySigDlg::DrawPanel(int16_t id)
{
    if (id == kPreview)
        DrawKeySigPreview(*this, kPreview, kName, m_picked);
}

void CKeySigDlg::OnControl(int16_t id)
{
    TKeySigSettings& s = gKeySigSettings;
    switch (id) {
    case kAllStavesBox:
        s.allStaves = s.allStaves ? 0 : 1;
        break;
    case kTranspose:
        s.transpose = s.transpose ? 0 : 1;
        break;
    case kUp:
    case kDown:
        s.transposeUp = id == kUp ? 1 : 0;
        break;
    case kBefore:
    case kAfter:
        s.beforeBarline = id == kBefore ? 1 : 0;
        break;
    case kWarning:
        s.warning = s.warning ? 0 : 1;
        break;
    default:
        // The three cancel buttons share this branch: button 8 stores 1.
        if (id >= kCancelNone && id <= kCancelChanged)
            s.cancel = int16_t(id - kCancelNone);
        break;
    }
    // Needed after a toggle to set the check marks and to enable or gray the up and down buttons.
    if (id >= kAllStavesBox && id <= kWarning)
        FillButtons();
    CStdDlg::OnControl(id);
}
