/*
 * Gives a number field its dialog's field-editor slot and clears the slot only while it still
 * names this field.
 */
#include "shell/controls/DlgNumeric.h"

#include "shell/controls/StdDlg.h"

CDlgNumeric::~CDlgNumeric()
{
    if (m_dialog && m_dialog->m_fieldEditor == this)
        m_dialog->m_fieldEditor = nullptr;
}

void CDlgNumeric::Attach(CStdDlg* dialog, int16_t id)
{
    m_dialog = dialog;
    m_id = id;
    if (dialog)
        dialog->m_fieldEditor = this;
}

void CDlgNumeric::Close()
{
    if (m_dialog) {
        m_dialog->OnNumberChanged(GetValue());
        if (m_dialog->m_fieldEditor == this)
            m_dialog->m_fieldEditor = nullptr;
    }
    CNumeric::Close();
    // No member may be touched after this.
    delete this;
}
