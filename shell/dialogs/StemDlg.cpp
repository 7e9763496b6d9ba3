/*
 * Converts a stem length from quarter spaces to the field's hundredths and back; the caller's
 * value changes only after OK.
 */
#include "shell/dialogs/StemDlg.h"

#include "platform/MulDiv.h"

namespace {

constexpr int16_t kStemDlgHundredths = 4; // number field kind: hundredths
constexpr int16_t kStemDlgMax = 1200;     // 12.00 spaces

} // namespace

bool CStemDlg::Run(int16_t& quarterSpaces)
{
    CStemDlg dlg;
    dlg.m_height = quarterSpaces;
    if (!dlg.RunModal(kTemplateId))
        return false;
    quarterSpaces = dlg.m_height;
    return true;
}

void CStemDlg::InitControls()
{
    // A length of 14 quarter spaces becomes 350, shown as 3.50.
    SetNumber(kHeight, kStemDlgHundredths, int16_t(MulDiv(m_height, 100, 4)), 0, kStemDlgMax, 0);
    SelectItemText(kHeight);
}

void CStemDlg::OnControl(int16_t id)
{
    // The result is whole quarter spaces: 3.60 is 360 * 4 / 100 = 14.4, kept as 14.
    if (id == IDOK)
        m_height = int16_t(MulDiv(GetNumber(kHeight), 4, 100));
    CStdDlg::OnControl(id);
}
