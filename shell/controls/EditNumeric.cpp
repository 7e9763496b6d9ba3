/*
 * Writes each value a drag produces into its dialog's edit control.
 */
#include "shell/controls/EditNumeric.h"

#include "shell/controls/StdDlg.h"

#include <QWidget>

void CEditNumeric::Draw()
{
    char text[32];
    FormatValue(text);
    if (!m_dialog)
        return;
    m_dialog->SetText(m_id, text);
    m_dialog->SelectItemText(m_id);
    if (QWidget* edit = m_dialog->GetDlgItem(m_id))
        edit->repaint();
}

void CEditNumeric::Close()
{
    if (m_dialog && m_dialog->m_fieldEditor == this)
        m_dialog->m_fieldEditor = nullptr;
    // Skips CDlgNumeric::Close, which would report the value and delete this object.
    CNumeric::Close();
}
