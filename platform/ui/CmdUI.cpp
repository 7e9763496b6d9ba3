/*
 * Sends a state request for one item along the command route and lets the handlers write their
 * answer straight to the menu or action. Update handlers go first; a probe for a command handler
 * decides only if none of them settled the enabled state.
 */
#include "platform/ui/CmdUI.h"

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Menu.h"

#include <QAction>

void CCmdUI::Enable(bool on)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return; // popup entries are not enabled through the request
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        m_pOther->setEnabled(on);
    }
    // Tells DoUpdate that the state is settled. Popup entries return earlier and leave the flag
    // false.
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        // An action shows a check mark only when it is checkable.
        m_pOther->setCheckable(true);
        m_pOther->setChecked(check != 0);
    }
}

void CCmdUI::SetText(const char* text)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        m_pMenu->SetMenuText(m_nIndex, MF_BYPOSITION, text ? text : "");
    } else if (m_pOther) {
        m_pOther->setText(QString::fromLatin1(text ? text : ""));
    }
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler)
{
    if (m_nID == 0 || !target)
        return true;
    m_bEnableChanged = false;
    bool handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
        Enable(target->OnCmdMsg(m_nID, CN_PROBE, nullptr));
    return handled;
}
