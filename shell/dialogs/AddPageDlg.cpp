/*
 * Asks for a number of pages and, when inserting, a side. Both stay in the object, where the
 * caller reads them through the getters once Run has returned true.
 */
#include "shell/dialogs/AddPageDlg.h"

#include "foundation/Messages.h"

#include <algorithm>

// A largest below 1 is raised to 1, so the allowed range is never empty.
CAddPageDlg::CAddPageDlg(bool insert, int16_t largest)
    : m_insert(insert ? 1 : 0), m_largest(std::max<int16_t>(largest, 1))
{
}

bool CAddPageDlg::Run()
{
    return RunModal(m_insert ? kInsertTemplate : kDeleteTemplate);
}

void CAddPageDlg::InitControls()
{
    SetNumber(kCount, 0, m_count, 1, m_largest, 0);
    GotoItem(kCount);
    SelectItemText(kCount);
    if (m_insert) {
        SetCheck(kBefore, m_after ? 0 : 1);
        SetCheck(kAfter, m_after ? 1 : 0);
    }
}

void CAddPageDlg::OnControl(int16_t id)
{
    if (m_insert && (id == kBefore || id == kAfter)) {
        m_after = id == kAfter ? 1 : 0;
        SetCheck(kBefore, m_after ? 0 : 1);
        SetCheck(kAfter, m_after ? 1 : 0);
    } else if (id == IDOK) {
        // The typed count as it stands: a number field would clamp it into the range.
        bool ok = false;
        const int typed = GetInt(kCount, &ok, false);
        // With m_largest 10, a typed 12 is refused and m_count keeps its earlier value. Passing on
        // kCount instead of IDOK makes the field the current control.
        if (!ok || typed < 1 || typed > m_largest) {
            Beep();
            GotoItem(kCount);
            SelectItemText(kCount);
            CStdDlg::OnControl(kCount); // the dialog stays open
            return;
        }
        m_count = int16_t(typed);
    }
    CStdDlg::OnControl(id);
}
