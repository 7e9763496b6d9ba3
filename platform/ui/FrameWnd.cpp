/*
 * Ties a Qt main window to the program's menus, accelerators, bars and command route. LoadFrame
 * attaches the window first, then loads the menu and keys that the Qt menus and shortcuts are made
 * from. User actions end in OnCommand with a command id, while state requests travel as CCmdUI
 * objects through OnCmdMsg, which stops at the first taker. The bars are kept as plain pointers
 * that the frame never deletes, so a bar has to be removed before it goes away.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/ResourceStrings.h"
#include "platform/Text1252.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DockState.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusTipEvent>

#include <algorithm>

CFrameWnd::CFrameWnd() = default;

QMainWindow* CFrameWnd::GetMainWindow() const
{
    // Null before a window is attached, and also when the attached widget is of another kind, such
    // as an MDI child's sub-window. RebuildMenuBar then does nothing.
    return qobject_cast<QMainWindow*>(m_widget);
}

// Turns a table entry into a Qt key sequence, or an empty one when the key has no counterpart
// here. For example, 'S' with modifier 0x08 gives Ctrl+S, and VK_F1 + 4 gives F5.
static QKeySequence KeyOfAccel(const CAccelTable::TEntry& entry)
{
    int key = 0;
    if (entry.key >= 'A' && entry.key <= 'Z')
        key = Qt::Key_A + int(entry.key - 'A');
    else if (entry.key >= '0' && entry.key <= '9')
        key = Qt::Key_0 + int(entry.key - '0');
    else if (entry.key >= VK_F1 && entry.key < VK_F1 + 24)
        key = Qt::Key_F1 + int(entry.key - VK_F1);
    else {
        // VirtualKeyOfQtKey only maps from Qt to virtual keys, so the reverse is found by trying
        // each candidate. A key to be supported here has to be in this list as well as in that
        // mapping.
        for (int k : {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,
                      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left,
                      Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Insert, Qt::Key_Delete})
            if (CWnd::VirtualKeyOfQtKey(k) == entry.key)
                key = k;
    }
    if (!key)
        return {};
    int mods = 0;
    if (entry.modifiers & 0x04)
        mods |= Qt::SHIFT;
    if (entry.modifiers & 0x08)
        mods |= Qt::CTRL;
    if (entry.modifiers & 0x10)
        mods |= Qt::ALT;
    return QKeySequence(key | mods);
}

bool CFrameWnd::LoadFrame(UINT resourceId)
{
    auto* window = new QMainWindow;
    Attach(window);
    m_menu.LoadMenu(resourceId);
    m_accels.Load(resourceId);
    for (const CAccelTable::TEntry& entry : m_accels.Entries()) {
        QKeySequence keys = KeyOfAccel(entry);
        // An entry without a Qt key gets no shortcut, but it stays in m_accels, where
        // TranslateAccelerator can still find it.
        if (keys.isEmpty())
            continue;
        auto* shortcut = new QShortcut(keys, window);
        UINT command = entry.command;
        // The command is captured by value since the entry reference ends with the loop. Going
        // through OnAccelerator rather than OnCommand keeps a disabled command from running by
        // key.
        QObject::connect(shortcut, &QShortcut::activated,
                         [this, command] { OnAccelerator(command); });
    }
    RebuildMenuBar();
    return true;
}

void CFrameWnd::RebuildMenuBar()
{
    QMainWindow* window = GetMainWindow();
    if (!window)
        return;
    QMenuBar* bar = window->menuBar();
    bar->clear();
    for (int pos = 0; pos < m_menu.GetMenuItemCount(); ++pos) {
        CMenu* sub = m_menu.GetSubMenu(pos);
        if (!sub)
            continue;
        QMenu* menu =
            bar->addMenu(QString::fromLatin1(m_menu.GetMenuText(pos, MF_BYPOSITION).c_str()));
        // The states are brought up to date first, so that the Qt menu is filled from the new
        // ones. The lambda holds the bare sub pointer: after a sub-menu of m_menu is replaced or
        // removed, RebuildMenuBar must run before the menu can open again.
        QObject::connect(menu, &QMenu::aboutToShow, [this, sub, menu] {
            OnInitMenuPopup(sub);
            sub->FillQMenu(menu);
        });
        // Qt also emits this signal for actions chosen in nested sub-menus, so one connection per
        // top-level menu serves them all. An action without data carries no command and is
        // ignored.
        QObject::connect(menu, &QMenu::triggered, [this](QAction* action) {
            if (action->data().isValid())
                OnCommand(action->data().toUInt());
        });
        // The status bar's message line shows the prompt of the item under the pointer.
        QObject::connect(menu, &QMenu::hovered, [this](QAction* action) {
            OnSetMessageString(action->data().isValid() ? action->data().toUInt() : 0);
        });
        QObject::connect(menu, &QMenu::aboutToHide, [this] { OnSetMessageString(0); });
        // Gives the menu its entries before it is first opened; their states are asked for only
        // when it opens.
        sub->FillQMenu(menu);
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* menu)
{
    CCmdUI state;
    state.m_pMenu = menu;
    // An update handler may put several items in the place of its own (the recent files): it
    // then leaves the request's index on the last of them, and the walk goes on after it.
    for (state.m_nIndex = 0; int(state.m_nIndex) < menu->GetMenuItemCount(); ++state.m_nIndex) {
        const int pos = int(state.m_nIndex);
        // Read again on each pass, because a handler may have added or removed items since the
        // last one.
        state.m_nIndexMax = UINT(menu->GetMenuItemCount());
        UINT id = menu->GetMenuItemID(pos);
        if (id == 0)
            continue; // separator
        if (id == kMenuNotFound) {
            CMenu* sub = menu->GetSubMenu(pos);
            if (!sub)
                continue;
            // A sub-menu has no id of its own, so the id of its first item stands for it in the
            // request. If that item is a separator or another sub-menu, no request is made for
            // this one, but its items are still walked below.
            UINT first = sub->GetMenuItemID(0);
            if (first != 0 && first != kMenuNotFound) {
                state.m_nID = first;
                state.m_pSubMenu = sub;
                state.DoUpdate(this, false);
            }
            // A sub-menu opens from here: its items are brought up to date too.
            OnInitMenuPopup(sub);
        } else {
            state.m_nID = id;
            // The same request object serves the whole walk, so the sub-menu set by an earlier
            // item has to be cleared before a plain item is asked for.
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, true);
        }
    }
}

void CFrameWnd::AddToolAction(QAction* action, UINT id, bool keepInStep)
{
    // Without keepInStep the action still sends its command, but its state is left to the caller.
    if (keepInStep)
        m_toolActions.emplace_back(action, id);
    QObject::connect(action, &QAction::triggered, [this, id] { OnCommand(id); });
}

void CFrameWnd::UpdateToolActions()
{
    // Actions deleted with their buttons have turned null; they are dropped before the loop, so
    // each request below gets a live action.
    std::erase_if(m_toolActions, [](const auto& entry) { return entry.first.isNull(); });
    for (auto& [action, id] : m_toolActions) {
        CCmdUI state;
        state.m_nID = id;
        state.m_pOther = action;
        state.DoUpdate(this, true);
    }
    for (CControlBar* bar : m_bars)
        bar->OnUpdateCmdUI(this, true);
}

namespace {

// A command-state request that only keeps whether the route enabled the command.
class CEnabledProbe : public CCmdUI
{
public:
    void Enable(bool on) override
    {
        enabled = on;
        m_bEnableChanged = true;
    }
    // Check marks and texts are swallowed, so asking whether a command is enabled changes nothing
    // on screen.
    void SetCheck(int) override {}
    void SetText(const char*) override {}
    // Starts as true, so a route that never calls Enable leaves the command enabled.
    bool enabled = true;
};

} // namespace

bool CFrameWnd::IsCommandEnabled(UINT id)
{
    CEnabledProbe probe;
    probe.m_nID = id;
    probe.DoUpdate(this, true);
    return probe.enabled;
}

bool CFrameWnd::OnAccelerator(UINT id)
{
    if (!IsCommandEnabled(id))
        return false;
    OnCommand(id);
    return true;
}

bool CFrameWnd::TranslateAccelerator(UINT vk, unsigned modifiers)
{
    // Command 0 means that the table has no such key, so 0 cannot serve as an accelerator's
    // command.
    const UINT command = m_accels.Translate(vk, modifiers);
    if (command == 0)
        return false;
    OnAccelerator(command);
    return true;
}

bool CFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    // The view comes first, so it can take over a command that the frame or the application also
    // handles. GetActiveView is virtual, which lets a derived frame choose the view.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, cmdUI))
        return true;
    if (DispatchOwn(id, code, cmdUI))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, cmdUI);
}

// ---- bars --------------------------------------------------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    // A bar is listed once even if added twice; otherwise UpdateToolActions would update it twice
    // in each pass.
    if (bar && std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end())
        m_bars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
    // The message function may refer to the bar, so it goes with it. From then on SetMessageText
    // does nothing, and status tips fall through to the base class.
    if (m_messageBar == bar) {
        m_messageBar = nullptr;
        m_showMessage = nullptr;
    }
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_bars)
        if (bar->GetDlgCtrlID() == id)
            return bar;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show, bool)
{
    if (bar)
        bar->ShowBar(show);
}

bool CFrameWnd::DockControlBar(CControlBar* bar, int side)
{
    return bar && bar->Dock(CControlBar::EPlace(side));
}

void CFrameWnd::FloatControlBar(CControlBar* bar, QPoint screenPoint)
{
    if (bar)
        bar->Float(screenPoint);
}

void CFrameWnd::SaveBarState(const std::string& keyPath) const
{
    CDockState state;
    state.GetState(*this);
    state.Save(keyPath);
}

bool CFrameWnd::LoadBarState(const std::string& keyPath)
{
    // Works in two passes over the stored bars: the first only checks, the second moves. Any
    // return of false must stay ahead of the second pass, or a refused state would leave the bars
    // half moved.
    CDockState state;
    if (!state.Load(keyPath))
        return false;
    // A state of other bars (another version of the program) is not applied at all, nor one in
    // which a bar stands where it may not.
    for (const CDockState::TBarInfo& info : state.m_bars) {
        CControlBar* bar = GetControlBar(info.id);
        if (!bar)
            return false;
        if (info.place == CControlBar::kFloating ? !bar->CanFloat()
                                                 : !bar->CanDockAt(CControlBar::EPlace(info.place)))
            return false;
    }
    // Docked bars go to their sides in the stored order; then the floating ones float.
    for (const CDockState::TBarInfo& info : state.m_bars) {
        // Cannot be null here, since the first pass has looked up every id.
        CControlBar* bar = GetControlBar(info.id);
        if (info.place == CControlBar::kFloating)
            bar->Float(info.floatPoint);
        else
            bar->Dock(CControlBar::EPlace(info.place));
        bar->ShowBar(info.shown);
    }
    return true;
}

// ---- the message line --------------------------------------------------------------------------

void CFrameWnd::SetMessageBar(CControlBar* bar, std::function<void(const std::string&)> show)
{
    m_messageBar = bar;
    // The function is kept until it is replaced or its bar is removed, so whatever it captures has
    // to live that long.
    m_showMessage = std::move(show);
}

void CFrameWnd::SetMessageText(const std::string& text)
{
    if (m_showMessage)
        m_showMessage(text);
}

bool CFrameWnd::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    // Returning true keeps the tip from QMainWindow, which would otherwise show it in its own
    // status bar. Without a message function the event takes the usual way.
    if (widget == m_widget && event->type() == QEvent::StatusTip && m_showMessage) {
        SetMessageText(ToWin1252(static_cast<QStatusTipEvent*>(event)->tip()));
        return true;
    }
    return CWnd::HandleWidgetEvent(widget, event);
}

void CFrameWnd::OnSetMessageString(UINT id)
{
    std::string text;
    // Id 0 and an id without a string both leave the text empty, which clears the line.
    if (id != 0)
        if (const char* whole = FindResourceString(id)) {
            text = whole;
            // "Open a file\nOpen" becomes "Open a file". Without a line break find gives npos, and
            // the whole string is kept.
            text = text.substr(0, text.find('\n'));
        }
    SetMessageText(text);
}
