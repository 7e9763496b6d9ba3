/*
 * Edits the caller's barre settings in place through radio buttons, a check box and a fret field.
 * InitControls brings the settings into range and shows them, OnControl maps a radio's id back to
 * a value by subtracting the group's first id, and the fret is stored at OK.
 */
#include "shell/dialogs/BarreDlg.h"

#include <algorithm>

CBarreDlg::CBarreDlg(TBarreSettings& settings) : m_settings(settings) {}

bool CBarreDlg::Run(TBarreSettings& settings)
{
    CBarreDlg dialog(settings);
    return dialog.RunModal(kTemplateId);
}

void CBarreDlg::InitControls()
{
    // The clamped values are written back, so each group has one button checked even when the
    // settings were out of range.
    m_settings.type = int16_t(std::clamp<int>(m_settings.type, 0, kTypes - 1));
    m_settings.lineStyle = int16_t(std::clamp<int>(m_settings.lineStyle, 0, kLines - 1));
    m_settings.amount = int16_t(std::clamp<int>(m_settings.amount, 0, kAmounts - 1));
    for (int n = 0; n < kTypes; ++n)
        SetCheck(int16_t(kFirstType + n), n == m_settings.type);
    for (int n = 0; n < kLines; ++n)
        SetCheck(int16_t(kFirstLine + n), n == m_settings.lineStyle);
    for (int n = 0; n < kAmounts; ++n)
        SetCheck(int16_t(kFirstAmount + n), n == m_settings.amount);
    SetCheck(kBrackets, m_settings.brackets ? 1 : 0);
    SetNumber(kFret, 0, int16_t(std::clamp<int>(m_settings.fret, 1, kMaxFret)), 1, kMaxFret, 0);
}

void CBarreDlg::OnControl(int16_t id)
{
    if (id >= kFirstType && id < kFirstType + kTypes) {
        m_settings.type = int16_t(id - kFirstType);
    } else if (id >= kFirstLine && id < kFirstLine + kLines) {
        m_settings.lineStyle = int16_t(id - kFirstLine);
    } else if (id >= kFirstAmount && id < kFirstAmount + kAmounts) {
        m_settings.amount = int16_t(id - kFirstAmount);
    } else if (id == kBrackets) {
        m_settings.brackets = IsChecked(kBrackets) ? 1 : 0;
    } else if (id == kFret) {
        bool ok = false;
        const int16_t fret = GetInt(kFret, &ok, false);
        // An unreadable, empty or out-of-range fret disables OK, so the read at OK gets a number
        // from 1 to 31.
        EnableItem(IDOK, ok && fret >= 1 && fret <= kMaxFret);
    } else if (id == IDOK) {
        m_settings.fret = GetNumber(kFret);
    }
    CStdDlg::OnControl(id);
}
