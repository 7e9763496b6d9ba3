/*
 * Shows an ottava's settings and lets clicks change them. Run lends the caller's struct to the
 * dialog through m_settings, so it must outlive the modal run; OnControl writes straight into it.
 */
#include "shell/dialogs/AddOttavaDlg.h"

#include <algorithm>

bool CAddOttavaDlg::Run(TOttavaSettings& settings)
{
    CAddOttavaDlg dlg;
    dlg.m_settings = &settings;
    return dlg.RunModal(kTemplateId);
}

void CAddOttavaDlg::InitControls()
{
    const TOttavaSettings& s = *m_settings;
    // Clamping keeps the id on one of the three radio buttons: type 2 gives 3 + 2 = 5, and a
    // stored 7 would check 5 too.
    SetCheck(int16_t(k8va + std::clamp<int>(s.type, 0, 2)), 1);
    SetCheck(kCourtesies, s.courtesies ? 1 : 0);
    SetCheck(kSuffix, s.suffix ? 1 : 0);
    SetCheck(kBrackets, s.brackets ? 1 : 0);
    SetCheck(s.dashed ? kDashed : kDotted, 1);
    EnableItem(kDashed, s.brackets != 0);
    EnableItem(kDotted, s.brackets != 0);
}

void CAddOttavaDlg::OnControl(int16_t id)
{
    TOttavaSettings& s = *m_settings;
    auto toggle = [&](int16_t& setting) {
        setting = setting ? 0 : 1;
        SetCheck(id, setting);
    };
    if (id >= k8va && id <= k15ma) {
        // Clear the old button before s.type changes, since its id is worked out from the old
        // type.
        SetCheck(int16_t(k8va + std::clamp<int>(s.type, 0, 2)), 0);
        s.type = int16_t(id - k8va);
        SetCheck(id, 1);
    } else if (id == kCourtesies) {
        toggle(s.courtesies);
    } else if (id == kSuffix) {
        toggle(s.suffix);
    } else if (id == kBrackets) {
        toggle(s.brackets);
        EnableItem(kDashed, s.brackets != 0);
        EnableItem(kDotted, s.brackets != 0);
    } else if (id == kDashed || id == kDotted) {
        s.dashed = id == kDashed ? 1 : 0;
    }
    CStdDlg::OnControl(id);
}
