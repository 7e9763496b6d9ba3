/*
 * Asks how many bars to insert or delete and, for inserting, on which side of the current bar. Run
 * writes its out parameters only after OK, and each control event rereads the count.
 */
#include "shell/dialogs/AddBarDlg.h"

namespace {

constexpr int16_t kCount = 3;
constexpr int16_t kBefore = 4;
constexpr int16_t kAfter = 5;
constexpr int kPlainNumber = 0;

} // namespace

bool CAddBarDlg::Run(bool insert, int16_t largest, int16_t& count, bool& after)
{
    CAddBarDlg dialog;
    dialog.m_insert = insert;
    dialog.m_largest = largest;
    if (!dialog.RunModal(insert ? kInsertTemplate : kDeleteTemplate))
        return false;
    count = dialog.m_count;
    after = dialog.m_after != 0;
    return true;
}

void CAddBarDlg::InitControls()
{
    SetNumber(kCount, kPlainNumber, 1, 1, m_largest, 0);
    if (m_insert)
        SetCheck(kBefore, 1);
    SelectItemText(kCount);
    EnableItem(IDOK, m_largest >= 1);
}

void CAddBarDlg::OnControl(int16_t id)
{
    if (m_insert && (id == kBefore || id == kAfter)) {
        m_after = id == kAfter ? 1 : 0;
        SetCheck(kBefore, id == kBefore);
        SetCheck(kAfter, id == kAfter);
    }
    bool ok = false;
    const int16_t count = GetInt(kCount, &ok, true);
    // With m_largest 4, a count of 5 turns OK off and 4 turns it on again. An unreadable field
    // leaves ok false, which also disables OK.
    const bool allowed = ok && count >= 1 && count <= m_largest;
    EnableItem(IDOK, allowed);
    if (id == IDOK && allowed)
        m_count = count; // OK takes the count
    CStdDlg::OnControl(id);
}
