/*
 * Edits the tablature settings through a pointer to the caller's record and, for finger span,
 * links and stems, the program-wide options. InitControls fills the fields and fits the dialog to
 * the number of strings; OnControl switches the fixed position field and, on OK, stores everything
 * before the base class handles the button. Until then neither the settings nor the options are
 * touched.
 */
#include "shell/dialogs/TabDlg.h"

#include <algorithm>

namespace {

constexpr int16_t kTabPitchField = 1; // number field kind: a pitch
constexpr int16_t kTabWhole = 0;

} // namespace

bool CTabDlg::Run(TTablatureSettings& settings)
{
    CTabDlg dlg(settings);
    return dlg.RunModal(kTemplateId);
}

void CTabDlg::InitControls()
{
    TTablatureSettings& s = *m_settings;
    int hidden = 0;
    for (int n = 0; n < TTablatureSettings::kMaxStrings; ++n) {
        const auto id = int16_t(kFirstString + n);
        if (n < s.stringCount) {
            SetNumber(id, kTabPitchField, s.pitches[n], 0, 127, 0);
        } else {
            HideItem(id);
            HideItem(int16_t(id + 100)); // the row's label
            ++hidden;
        }
    }
    if (hidden > 0) {
        // The group box loses the rows it no longer holds; the dialog gets one row shorter.
        const int rowHeight = GetItemRect(kFirstString + 1).top() - GetItemRect(kFirstString).top();
        const QRect group = GetItemRect(kTuningGroup);
        SetItemRect(kTuningGroup, QRect(group.left(), group.top(), group.width(),
                                        std::max(0, group.height() - hidden * rowHeight)));
        const QSize size = GetDialogSize();
        SetDialogSize(QSize(size.width(), std::max(0, size.height() - rowHeight)));
    }
    // The dialog opens on the floating choice, so the position field starts disabled.
    SetCheck(kFloating, 1);
    // Positions are stored from 0 and shown from 1: a stored 4 appears as 5, and OK takes the 1
    // off again.
    SetNumber(kPosition, kTabWhole, int16_t(s.fretPosition + 1), 1, int16_t(s.highestPosition + 1),
              0);
    EnableItem(kPosition, false);
    SetNumber(kSpan, kTabWhole, gTablatureOptions.fingerSpan, 3, 31, 0);
    SetNumber(kCapo, kTabWhole, s.capo, 0, 15, 0);
    SetCheck(kCopyLinks, gTablatureOptions.copyLinks);
    SetCheck(kShowStems, gTablatureOptions.showStems);
    if (s.stringCount > 0)
        GotoItem(kFirstString);
}

void CTabDlg::OnControl(int16_t id)
{
    TTablatureSettings& s = *m_settings;
    switch (id) {
    case kFloating:
        EnableItem(kPosition, false);
        break;
    case kFixed:
        EnableItem(kPosition, true);
        GotoItem(kPosition);
        break;
    case IDOK:
        // The position is stored under either radio button; the floating flag tells which one was
        // chosen.
        s.fretPosition = int16_t(std::max(0, GetNumber(kPosition) - 1));
        s.floating = IsChecked(kFloating) ? 1 : 0;
        gTablatureOptions.fingerSpan = std::clamp<int16_t>(GetNumber(kSpan), 3, 31);
        s.capo = std::clamp<int16_t>(GetNumber(kCapo), 0, 15);
        gTablatureOptions.copyLinks = IsChecked(kCopyLinks) ? 1 : 0;
        gTablatureOptions.showStems = IsChecked(kShowStems) ? 1 : 0;
        // Strings past the count have hidden fields, so their stored pitches are left alone.
        for (int n = 0; n < s.stringCount && n < TTablatureSettings::kMaxStrings; ++n)
            s.pitches[n] = std::clamp<int16_t>(GetNumber(int16_t(kFirstString + n)), 0, 127);
        break;
    default:
        break;
    }
    CStdDlg::OnControl(id);
}
