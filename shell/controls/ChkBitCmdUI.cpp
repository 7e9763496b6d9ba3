/*
 * Passes a command handler's enable, check and title requests straight to a picture button, under
 * whose id the request is made; a null button is tolerated.
 */
#include "shell/controls/ChkBitCmdUI.h"

#include "shell/controls/ChkBit.h"

CChkBitCmdUI::CChkBitCmdUI(CChkBit* button) : m_button(button)
{
    if (button)
        m_nID = button->GetId();
}

void CChkBitCmdUI::Enable(bool on)
{
    m_bEnableChanged = true;
    if (m_button)
        m_button->EnableWindow(on);
}

void CChkBitCmdUI::SetCheck(int check)
{
    if (m_button)
        m_button->SetCheck(check != 0);
}

void CChkBitCmdUI::SetText(const char* text)
{
    if (m_button)
        m_button->SetWindowText(text);
}
