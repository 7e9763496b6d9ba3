#include "shell/ScriptCmdUI.h"

#include "platform/ui/CmdTarget.h"

void CScriptCmdUI::Enable(bool on)
{
    m_enabled = on;
    m_bEnableChanged = true;
}

void CScriptCmdUI::SetCheck(int check)
{
    m_checked = check != 0;
}

void CScriptCmdUI::SetText(const char* text)
{
    m_text = text ? text : "";
}

void CScriptCmdUI::Update(CCmdTarget& route)
{
    // An item whose handler says nothing about it stays enabled, as a menu item does.
    m_enabled = true;
    DoUpdate(&route, true);
}
