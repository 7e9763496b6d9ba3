/*
 * Runs a dialog for one bounded integer: m_number fills the field at opening and is overwritten
 * only when OnOK accepts the text, so a refused entry or a cancel leaves it as it was.
 */
#include "InstrMgr/NumberDlg.h"

#include "foundation/Messages.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

CNumberDlg::CNumberDlg(UINT templateId, int editId, int lowest, int highest)
    : m_templateId(templateId), m_editId(editId), m_lowest(lowest), m_highest(highest)
{
}

bool CNumberDlg::OnInitDialog()
{
    SetDlgItemText(m_editId, std::to_string(m_number).c_str());
    return true;
}

void CNumberDlg::OnOK()
{
    const std::string text = GetDlgItemText(m_editId);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Trailing blanks are tolerated: "12 " passes, "12a" does not.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (text.empty() || errno != 0 || !end || *end != 0 || value < m_lowest || value > m_highest) {
        char message[96];
        std::snprintf(message, sizeof message, "Please enter an integer between %d and %d.",
                      m_lowest, m_highest);
        ShowMessage(kSeverityCaution, message, MB_OK);
        return; // stays open
    }
    m_number = static_cast<int>(value);
    EndDialog(IDOK);
}
