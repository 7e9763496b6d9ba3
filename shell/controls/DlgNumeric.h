#pragma once
// A number field drawn inside a dialog (a grid cell, a drawn list) and owned by that dialog: while
// it edits it is the dialog's field editor, and when it closes it reports its value through the
// dialog's OnNumberChanged and frees itself. Always allocated with new.
#include "shell/controls/Numeric.h"

class CStdDlg;

class CDlgNumeric : public CNumeric
{
public:
    ~CDlgNumeric() override;
    // Makes this field the field editor of dialog for control id.
    void Attach(CStdDlg* dialog, int16_t id);
    void Close() override;

    int16_t m_id = 0;
    CStdDlg* m_dialog = nullptr;
};
