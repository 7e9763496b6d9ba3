/*
 * Decodes the bank-select method packed into a patch word and shows it in a combo box. The
 * constructor fills m_method through MethodOf, InitControls selects that entry, and OK copies the
 * combo's choice back into m_method.
 */
#include "shell/dialogs/BankDlg.h"

namespace {
const char* const kBankDlgMethods[] = {"Normal", "Controller  0", "Controller 32", "Patch 100..."};
} // namespace

bool CBankDlg::Run(int16_t port, int16_t, int32_t patch)
{
    CBankDlg dlg(port, patch);
    return dlg.RunModal(kTemplateId);
}

int CBankDlg::MethodOf(int32_t patch)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(uint32_t(patch) >> (8 * i));
    if (patch == -1 || bytes[0] != 255)
        return 0;
    const bool msb = bytes[1] != 255;
    const bool lsb = bytes[2] != 255;
    const bool page = bytes[3] != 255;
    // Both controller bytes present also count as Normal. For 0xFFFF05FF just byte 1 is present,
    // so the result is 1.
    if (msb)
        return lsb ? 0 : 1;
    if (lsb)
        return 2;
    return page ? 3 : 0;
}

void CBankDlg::InitControls()
{
    for (const char* method : kBankDlgMethods)
        AddComboString(kMethodList, method);
    SetComboSel(kMethodList, int16_t(m_method));
    EnableItem(kBankList, false);
    EnableItem(kInstruments, false);
}

void CBankDlg::OnControl(int16_t id)
{
    if (id == IDOK && GetComboSel(kMethodList) >= 0)
        m_method = GetComboSel(kMethodList);
    CStdDlg::OnControl(id);
}
