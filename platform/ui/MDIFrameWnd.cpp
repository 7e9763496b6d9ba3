/*
 * Runs the main frame of an MDI program: it owns the child windows, finds the active one and
 * answers the help commands. LoadFrame puts an MDI area into the main window, and children add and
 * remove themselves through AddChild and RemoveChild. Commands go to the active child, then the
 * frame, then the application. Help requests are turned into a topic number, from the frame's
 * resource, a dialog's template or a button's command, and end in the application's WinHelp.
 */
#include "platform/ui/MDIFrameWnd.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace {

// Context help mode: the next press anywhere asks for the topic of what it meets instead of
// acting; Escape leaves the mode without help.
class CContextHelpCatcher : public QObject
{
public:
    // The cursor and the event filter are set here and undone in the destructor, so the mode lasts
    // as long as the object. Override cursors stack, so each set needs its own restore.
    explicit CContextHelpCatcher(CMDIFrameWnd* frame) : m_frame(frame)
    {
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        qApp->installEventFilter(this);
    }
    ~CContextHelpCatcher() override
    {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Deletion is deferred because Qt is still inside this object's filter call. Returning
            // true keeps the Escape from also closing or cancelling something.
            deleteLater();
            return true;
        }
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        // Qt offers a press to the native window object before the widget under the pointer. That
        // first offer is let through, so that the same press comes back with the widget as its
        // target.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        const DWORD context = m_frame->GetHelpContextAt(widget);
        deleteLater();
        qApp->removeEventFilter(this); // the press that asked is the mode's last
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(context, HELP_CONTEXT);
        return true;
    }

private:
    CMDIFrameWnd* m_frame;
};

} // namespace

CMDIFrameWnd::CMDIFrameWnd()
{
    AddCommand(kCmdHelpFinder, [this] { OnHelpFinder(); });
    AddCommand(kCmdDefaultHelp, [this] { OnHelpFinder(); });
    AddCommand(kCmdHelp, [this] { OnHelp(); });
    AddCommand(kCmdContextHelp, [this] { OnContextHelp(); });
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    // Each child's destructor calls RemoveChild, which would erase from the list while it is being
    // walked. After the swap that call finds an empty list and does nothing.
    std::vector<CMDIChildWnd*> children;
    children.swap(m_children);
    for (CMDIChildWnd* child : children)
        delete child;
}

bool CMDIFrameWnd::LoadFrame(UINT resourceId)
{
    CFrameWnd::LoadFrame(resourceId);
    m_helpId = resourceId;
    // Made after the base call, which creates the main window. setCentralWidget then hands the
    // area over to that window, so it is not deleted here.
    m_area = new QMdiArea;
    GetMainWindow()->setCentralWidget(m_area);
    // F1 asks for help on what is active, as the system's help key does.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), GetMainWindow());
    help->setContext(Qt::ApplicationShortcut);
    QObject::connect(help, &QShortcut::activated, [this] { OnCommand(kCmdHelp); });
    return true;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    // Qt reports no active sub-window while a window outside the area has the focus;
    // currentSubWindow still names the one that was in use. A sub-window whose child has already
    // left m_children, as one being closed has, matches nothing and gives null.
    QMdiSubWindow* active = m_area ? m_area->activeSubWindow() : nullptr;
    if (!active && m_area && !m_area->subWindowList().isEmpty())
        active = m_area->currentSubWindow();
    for (CMDIChildWnd* child : m_children)
        if (child->GetSubWindow() == active && active)
            return child;
    // Offscreen or before the first activation: the newest child counts as active.
    return m_children.empty() || active ? nullptr : m_children.back();
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child)
{
    m_children.push_back(child);
}

void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

bool CMDIFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    // The child's own route covers its view and itself but stops short of the application, so the
    // application is asked once, at the end.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, cmdUI))
        return true;
    if (DispatchOwn(id, code, cmdUI))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, cmdUI);
}

// ---- help --------------------------------------------------------------------------------------

void CMDIFrameWnd::OnHelpFinder()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(0, HELP_FINDER);
}

void CMDIFrameWnd::OnHelp()
{
    // While a modal dialog is open, help is about that dialog, not the frame behind it.
    if (CDialog* dialog = CDialog::GetActiveModal()) {
        dialog->OnHelp();
        return;
    }
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HID_BASE_RESOURCE + m_helpId, HELP_CONTEXT);
}

void CMDIFrameWnd::OnContextHelp()
{
    // One catcher at a time: a second would stack another cursor and filter on the first.
    if (!m_contextHelp)
        m_contextHelp = new CContextHelpCatcher(this);
}

// Tries the most specific answer first: the button's command, then the nearest dialog among the
// widget and its parents, then the frame itself. A button whose action holds 57 gives
// HID_BASE_COMMAND + 57; one without a command is treated like any other widget.
DWORD CMDIFrameWnd::GetHelpContextAt(QWidget* widget) const
{
    // A tool-bar button stands for its command.
    if (auto* button = qobject_cast<QToolButton*>(widget))
        if (QAction* action = button->defaultAction(); action && action->data().isValid())
            return HID_BASE_COMMAND + action->data().toUInt();
    // A dialog, or a control of one, stands for the dialog.
    for (QWidget* up = widget; up; up = up->parentWidget())
        if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(up)))
            return HID_BASE_RESOURCE + dialog->GetTemplateId();
    return HID_BASE_RESOURCE + m_helpId;
}
