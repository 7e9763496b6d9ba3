#pragma once
// A command-state request: one menu item or tool-bar action asks the command route whether it is
// enabled, checked and what it says. Popup entries (m_pSubMenu set) carry the id of their first
// item and are left alone by Enable, SetCheck and SetText.
#include "platform/ui/UiDefs.h"

class CCmdTarget;
class CMenu;
class QAction;

class CCmdUI
{
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0; // the item's position in m_pMenu
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;    // the menu holding the item; null for a tool-bar action
    CMenu* m_pSubMenu = nullptr; // set when the request stands for a popup entry
    QAction* m_pOther = nullptr; // the tool-bar action, when not a menu item
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;

    virtual ~CCmdUI() = default;
    virtual void Enable(bool on = true);
    virtual void SetCheck(int check = 1);
    virtual void SetText(const char* text);

    // Routes the request to target; when nothing answers it and disableIfNoHandler is set, the
    // item is enabled exactly when some command handler on the route takes its id.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);
};
