#pragma once
// A dialog that asks one whole number in an edit field and refuses OK, with the range message,
// while the text is not a number in its range.
#include "platform/ui/Dialog.h"

class CNumberDlg : public CDialog
{
public:
    CNumberDlg(UINT templateId, int editId, int lowest, int highest);

    // The number shown at opening and, after OK, the one given.
    int m_number = 0;

    INT_PTR DoModal() { return CDialog::DoModal(m_templateId); }
    bool OnInitDialog() override;
    void OnOK() override;

private:
    UINT m_templateId;
    int m_editId;
    int m_lowest;
    int m_highest;
};
