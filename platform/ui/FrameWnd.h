#pragma once
// A frame window: a main window with a menu bar built from a menu resource and keys from an
// accelerator table. Commands travel from its active view, to the frame itself, to the
// application. Before a menu opens, every item asks the route for its state; a key of the
// accelerator table asks the same before its command runs, so a key never does what its greyed
// menu item would not.
#include "platform/ui/AccelTable.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

#include <QAction>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class CControlBar;
class CView;
class QMainWindow;
class QAction;

class CFrameWnd : public CWnd
{
public:
    CFrameWnd();
    // Creates the main window with menu and accelerators resourceId (either may be missing).
    virtual bool LoadFrame(UINT resourceId);
    QMainWindow* GetMainWindow() const;

    CMenu* GetMenu() { return &m_menu; }
    // Rebuilds the Qt menu bar from GetMenu (after the program changed the menu).
    void RebuildMenuBar();
    // Asks the route for the state of every item of menu (as before it opens).
    virtual void OnInitMenuPopup(CMenu* menu);

    virtual CView* GetActiveView() const { return m_activeView; }
    void SetActiveView(CView* view) { m_activeView = view; }

    // A tool-bar action that sends its command along the route and, with keepInStep, is kept in
    // step with it by UpdateToolActions (idle time).
    void AddToolAction(QAction* action, UINT id, bool keepInStep = true);
    // The idle update of the tool-bar actions, then of every bar (CControlBar::OnUpdateCmdUI).
    void UpdateToolActions();

    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

    // ---- the bars: tool bars, the status bar and tool windows, in the order they were made
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    const std::vector<CControlBar*>& GetControlBars() const { return m_bars; }
    // The bar with the id, or null.
    CControlBar* GetControlBar(UINT id) const;
    void ShowControlBar(CControlBar* bar, bool show, bool delay);
    // Docks the bar at the side (CControlBar::EPlace), after the bars there; false when it may
    // not dock there.
    bool DockControlBar(CControlBar* bar, int side);
    void FloatControlBar(CControlBar* bar, QPoint screenPoint);
    // The bars' places and whether they are shown, kept under the settings key (a path below
    // HKEY_CURRENT_USER).
    void SaveBarState(const std::string& keyPath) const;
    // Applies a stored state; false, changing nothing, when none is stored, it is damaged or it
    // names a bar the frame does not have.
    bool LoadBarState(const std::string& keyPath);

    // ---- the message line of the status bar: a menu item's or a button's prompt (the first
    // line of its command's string), or the idle message when id is 0
    void SetMessageBar(CControlBar* bar, std::function<void(const std::string&)> show);
    void SetMessageText(const std::string& text);
    void OnSetMessageString(UINT id);

    // A key of the accelerator table (virtual key vk with kAccel* modifiers): true when the table
    // has it, whether or not its command ran.
    bool TranslateAccelerator(UINT vk, unsigned modifiers);
    // The command of an accelerator key: it runs only when the route's update handler leaves it
    // enabled; true when it ran.
    bool OnAccelerator(UINT id);
    // Whether the route leaves the command enabled (a command without an update handler is
    // enabled when some command handler on the route takes it).
    bool IsCommandEnabled(UINT id);

protected:
    // A widget's status tip (a tool-bar button's prompt as the pointer comes, none as it goes)
    // goes to the message line, in place of the window's own status message, which would hide
    // the status bar's panes while it stands.
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

    CMenu m_menu;
    CAccelTable m_accels;
    CView* m_activeView = nullptr;
    // An action goes with its button: the pointer follows it to null.
    std::vector<std::pair<QPointer<QAction>, UINT>> m_toolActions;
    std::vector<CControlBar*> m_bars;
    CControlBar* m_messageBar = nullptr;
    std::function<void(const std::string&)> m_showMessage;
};
