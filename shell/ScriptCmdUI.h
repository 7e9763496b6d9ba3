#pragma once
// A command-state request that belongs to no menu item or bar: it keeps what the update handler
// said (enabled, checked, text), so that a script can ask whether a command may run.
#include "platform/ui/CmdUI.h"

#include <string>

class CCmdTarget;

class CScriptCmdUI : public CCmdUI
{
public:
    explicit CScriptCmdUI(unsigned id) { m_nID = id; }

    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const char* text) override;

    // Asks the route, as a menu item does before its menu opens; the answer is IsEnabled.
    void Update(CCmdTarget& route);

    bool IsEnabled() const { return m_enabled; }
    bool IsChecked() const { return m_checked; }
    const std::string& GetText() const { return m_text; }

private:
    bool m_enabled = false;
    bool m_checked = false;
    std::string m_text;
};
