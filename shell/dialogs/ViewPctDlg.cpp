/*
 * Edits a percentage through a reference that is written on OK, after clamping.
 */
#include "shell/dialogs/ViewPctDlg.h"

#include <algorithm>

CViewPctDlg::CViewPctDlg(int16_t& percent) : m_percent(percent) {}

bool CViewPctDlg::Run(int16_t& percent)
{
    CViewPctDlg dialog(percent);
    return dialog.RunModal(kTemplateId);
}

void CViewPctDlg::InitControls()
{
    // A starting value outside the range is clamped for display: 5 shows as 10, while m_percent
    // itself stays.
    SetNumber(kPercent, 0, std::clamp(m_percent, kMinPercent, kMaxPercent), kMinPercent,
              kMaxPercent, 0);
    GotoItem(kPercent);
    SelectItemText(kPercent);
}

void CViewPctDlg::OnControl(int16_t id)
{
    if (id == IDOK)
        m_percent = std::clamp(GetNumber(kPercent), kMinPercent, kMaxPercent);
    CStdDlg::OnControl(id);
}
