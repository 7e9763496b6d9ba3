/*
 * Works on a copy of the percentage, so the caller's value changes only when RunModal returns
 * true.
 */
#include "shell/dialogs/PctDlg.h"

bool CPctDlg::Run(int16_t& percent)
{
    CPctDlg dlg;
    dlg.m_percent = percent;
    if (!dlg.RunModal(kTemplateId))
        return false;
    percent = dlg.m_percent;
    return true;
}

void CPctDlg::InitControls()
{
    SetNumber(kPercent, 0, m_percent, kLowest, kHighest, 0);
    SelectItemText(kPercent);
}

void CPctDlg::OnControl(int16_t id)
{
    if (id == IDOK) {
        if (IsOutOfRange(kPercent, kLowest, kHighest)) {
            // Taken as a use of the field: the dialog stays open there.
            GotoItem(kPercent);
            CStdDlg::OnControl(kPercent);
            return;
        }
        // Read before the base class gets IDOK, so that Run finds the new value in m_percent
        // afterwards.
        m_percent = GetNumber(kPercent);
    }
    CStdDlg::OnControl(id);
}
