/*
 * Drives the running editor from a script. BeforeStartUp loads it, AfterStartUp schedules RunNext,
 * and RunNext steps the runner once and schedules itself again, so the main loop works between
 * lines. The runner gets this object as its target for actions and facts, which look up the
 * application, frame and active document afresh when called. An action that cannot be done returns
 * false with the reason in why, and a runner that has failed ends the process in Stop.
 */
#include "shell/ScriptEditorTarget.h"

#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/SystemInput.h"
#include "shell/DebugWnd.h"
#include "shell/Desktop.h"
#include "shell/ScriptClock.h"
#include "shell/ScriptCmdUI.h"
#include "shell/ScriptPress.h"
#include "shell/ScriptScoreSteps.h"
#include "shell/ZinApp.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/graphic/PianoRollViewFrame.h"
#include "shell/ZinView.h"
#include "shell/dialogs/StepWnd.h"
#include "shell/panes/PagePane.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// What the main loop gets between two lines: posted events, short timers (a gesture samples the
// pointer every 15 ms) and an idle pass.
constexpr int kSettleMs = 30;
constexpr int kDragSteps = 8;

// Returned by reference so that BeforeStartUp can move the loaded script in; empty when there is
// no script to run. The timers hold plain pointers to the object, so it must stay here while they
// are pending.
std::unique_ptr<CScriptEditorTarget>& Script()
{
    static std::unique_ptr<CScriptEditorTarget> script;
    return script;
}

CDesktop* Frame()
{
    CZinApp* app = CZinApp::GetApp();
    return app ? app->GetDesktop() : nullptr;
}

QMainWindow* MainWindow()
{
    CDesktop* frame = Frame();
    return frame ? frame->GetMainWindow() : nullptr;
}

// The object name wins over the title, and spaces are dropped: "Tool Box" gives "ToolBox".
// Characters outside Latin-1 do not survive the conversion.
std::string WindowName(const QWidget& widget)
{
    QString name = widget.objectName();
    if (name.isEmpty())
        name = widget.windowTitle();
    name.remove(' ');
    return name.toLatin1().toStdString();
}

// %g drops trailing zeros and keeps six significant digits, so 12.50 reads "12.5".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// ---- the driver --------------------------------------------------------------------------------

void CScriptEditorTarget::BeforeStartUp()
{
    const char* path = std::getenv("ZIN_SCRIPT");
    // A script already held also ends it here, so a second call loads nothing.
    if (!IsMessageBoxTestMode() || !path || !*path || Script())
        return;
    auto script = std::make_unique<CScriptEditorTarget>();
    // Stop does not return, so the lines below can count on a loaded script.
    if (!script->m_runner.LoadFile(path))
        Stop(script->m_runner.GetError());
    script->m_runner.QueueLeadingAnswers();
    if (script->m_runner.HasFailed())
        Stop(script->m_runner.GetError());
    Script() = std::move(script);
    CScriptClock::UseVirtual(); // a wait moves the engine's clock: the MIDI engine is not open yet
}

void CScriptEditorTarget::AfterStartUp()
{
    CScriptEditorTarget* script = Script().get();
    if (!script || script->m_started)
        return;
    // Keeps a second call from starting another chain of timers, which would run the lines twice
    // as densely.
    script->m_started = true;
    // Even with a delay of 0 the first line waits until the event loop runs.
    QTimer::singleShot(0, [script] { script->RunNext(); });
}

void CScriptEditorTarget::RunNext()
{
    // The idle work (window titles, the active document) is done before the line looks.
    if (CWinApp* app = AfxGetApp())
        app->RunIdle();
    const bool more = m_runner.Step();
    // Failure is looked at before more, so that a script failing on its last line still ends the
    // editor with an error.
    if (m_runner.HasFailed())
        Stop(m_runner.GetError());
    if (!more)
        return;
    // A delay of 120 ms moves the virtual clock by 50, 50 and 20 ms, with an idle pass after each
    // step. The timer below then waits the same 120 ms on the system's clock; a line with no delay
    // still gets kSettleMs.
    CScriptClock::Pass(m_runner.GetDelayMs(), [] {
        if (CWinApp* app = AfxGetApp())
            app->RunIdle();
    });
    QTimer::singleShot(std::max(kSettleMs, m_runner.GetDelayMs()), [this] { RunNext(); });
}

void CScriptEditorTarget::Stop(const std::string& error)
{
    std::fprintf(stderr, "zinfonia: %s\n", error.c_str());
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, so no document is asked about saving; the
    // message is flushed first for the same reason.
    std::_Exit(kExitScriptFailed);
}

// The runner is given a reference to this object, so the object must not be moved; it is handed
// around by unique_ptr, which leaves its address alone.
CScriptEditorTarget::CScriptEditorTarget() : m_runner(*this) {}

CScriptEditorTarget::~CScriptEditorTarget() = default;

// ---- actions -----------------------------------------------------------------------------------

bool CScriptEditorTarget::Open(const std::string& path, std::string& why)
{
    CZinApp* app = CZinApp::GetApp();
    if (!app) {
        why = "the editor is not running";
        return false;
    }
    app->OpenDocumentFile(path.c_str()); // a file it cannot open shows why
    // True says that the open was asked for, not that a document came up.
    return true;
}

bool CScriptEditorTarget::RunCommand(unsigned id, std::string& why)
{
    CDesktop* frame = Frame();
    if (!frame) {
        why = "the main window is gone";
        return false;
    }
    CScriptCmdUI state(id);
    // The update handlers are asked first, so a disabled command is refused here and does not
    // reach OnCommand.
    state.Update(*frame);
    if (!state.IsEnabled()) {
        why = ScriptRefusal("command " + std::to_string(id) + " is disabled");
        return false;
    }
    frame->OnCommand(id);
    return true;
}

bool CScriptEditorTarget::TypeKey(const TScriptLine::TKey& key, std::string& why)
{
    Qt::KeyboardModifiers modifiers;
    if (key.shift)
        modifiers |= Qt::ShiftModifier;
    if (key.ctrl)
        modifiers |= Qt::ControlModifier;
    if (key.alt)
        modifiers |= Qt::AltModifier;
    if (key.qtKey == Qt::Key_Enter)
        modifiers |= Qt::KeypadModifier; // the numeric pad's Enter
    const QString text = QString::fromUtf8(key.text.data(), qsizetype(key.text.size()));
    if (!CSystemInput::Key(key.qtKey, modifiers, text,
                           MainWindow() ? MainWindow()->windowHandle() : nullptr)) {
        why = "no window takes keys";
        return false;
    }
    return true;
}

// Turns a page point into a screen point, refusing one the user could not reach with the mouse.
// The output global is set only on success.
bool CScriptEditorTarget::PagePoint(const TScriptLine& line, double x, double y, QPoint& global,
                                    std::string& why)
{
    CZinDoc* doc = GetActiveDocument();
    if (!doc) {
        why = "no score is open";
        return false;
    }
    const int pages = int(doc->GetScore().GetPageCount());
    if (line.page > pages) {
        why =
            "the score has " + std::to_string(pages) + " page(s), not " + std::to_string(line.page);
        return false;
    }
    CZinView* view = CZinView::FromDocument(*doc);
    // Script pages count from 1 and panes from 0: page 3 is pane index 2.
    CPagePane* pane = view ? view->GetVisiblePagePane(int16_t(line.page - 1)) : nullptr;
    QWidget* widget = pane ? pane->GetWidget() : nullptr;
    if (!widget || !widget->isVisible()) {
        why = "page " + std::to_string(line.page) + " is not shown in the score window";
        return false;
    }
    // Page points become pane pixels at the document's zoom, as its pages are drawn.
    const double zoom = doc->GetZoom() / 100.0;
    // At zoom 150 the page point 100.5, 40 becomes 150.75, 60 and is rounded to the pixel 151, 60.
    const QPoint local(int(std::lround(x * zoom)), int(std::lround(y * zoom)));
    // The visible region leaves out what is scrolled away or covered by other widgets, where the
    // click would land on something else.
    if (!widget->visibleRegion().contains(local)) {
        why = "the point " + Number(x) + " " + Number(y) + " of page " + std::to_string(line.page) +
              " is not in view at zoom " + std::to_string(doc->GetZoom()) + "%";
        return false;
    }
    global = widget->mapToGlobal(local);
    return true;
}

bool CScriptEditorTarget::Click(const TScriptLine& line, std::string& why)
{
    QPoint at;
    if (!PagePoint(line, line.x, line.y, at, why))
        return false;
    Qt::KeyboardModifiers modifiers;
    if (line.shift)
        modifiers |= Qt::ShiftModifier;
    if (line.ctrl)
        modifiers |= Qt::ControlModifier;
    std::vector<CSystemInput::TMouseStep> steps =
        CSystemInput::ClickSteps(at, Qt::LeftButton, modifiers, line.doubleClick);
    // The modifiers are let go again.
    steps.push_back({QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier, 0});
    CSystemInput::Play(steps);
    return true;
}

bool CScriptEditorTarget::Drag(const TScriptLine& line, std::string& why)
{
    QPoint from, to;
    // Both ends are worked out before any event is played, so a bad end point leaves no button
    // held down. They lie on the same page, as the line has only one.
    if (!PagePoint(line, line.x, line.y, from, why) ||
        !PagePoint(line, line.toX, line.toY, to, why))
        return false;
    CSystemInput::Play(CSystemInput::DragSteps(from, to, Qt::NoModifier, kDragSteps));
    return true;
}

// Here press.page counts from 0, unlike the page of a click line, hence the + 1 in the message.
bool CScriptEditorTarget::Press(const TScriptPress& press, std::string& why)
{
    CZinDoc* doc = GetActiveDocument();
    if (!doc) {
        why = "no score is open";
        return false;
    }
    CZinView* view = CZinView::FromDocument(*doc);
    CPagePane* pane = view ? view->GetVisiblePagePane(press.page) : nullptr;
    if (view && (!pane || !pane->GetWidget() || !pane->GetWidget()->isVisible())) {
        // The page the press lands on comes into view.
        doc->SetCurrentPage(press.page);
        // The pane is looked up again because the page change may have given the page a pane it
        // did not have. Without a view there is no pane, and the test below refuses the press.
        pane = view->GetVisiblePagePane(press.page);
    }
    if (!pane || !pane->GetWidget() || !pane->GetWidget()->isVisible()) {
        why = "page " + std::to_string(press.page + 1) + " is not shown in the score window";
        return false;
    }
    CScriptPress::Run(*pane, press);
    return true;
}

// Returns false only when no score is open; the recent files are touched only after a save that
// succeeded.
bool CScriptEditorTarget::SaveAs(const std::string& path, std::string& why)
{
    CZinDoc* doc = GetActiveDocument();
    if (!doc) {
        why = "no score is open";
        return false;
    }
    // As Save As: the file heads the recent files; a failed save shows why.
    if (doc->OnSaveDocument(path.c_str()))
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(doc->GetPathName());
    return true;
}

bool CScriptEditorTarget::Screenshot(const std::string& path, std::string& why)
{
    QMainWindow* window = MainWindow();
    if (!window) {
        why = "the main window is gone";
        return false;
    }
    // The main window with the tool windows floating over it (palettes, floating bars), each
    // where it stands on the screen; the picture grows to hold them.
    const QPixmap main = window->grab();
    // Positions are kept in screen coordinates until painting, so that the main window and the
    // floating ones can be compared.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    QRect area(origin, main.size());
    std::vector<std::pair<QPoint, QPixmap>> floating;
    for (QObject* child : window->children()) {
        auto* tool = qobject_cast<QWidget*>(child);
        // Child widgets laid out inside the main window are already in its own picture; only
        // visible children that are windows themselves are added.
        if (!tool || !tool->isWindow() || !tool->isVisible())
            continue;
        const QPoint at = tool->mapToGlobal(QPoint(0, 0));
        floating.emplace_back(at, tool->grab());
        // With the main window at 100, 100 sized 800 x 600 and a tool at 850, 120 sized 200 x 100,
        // the area becomes 950 x 600 from 100, 100, and the tool is painted at 750, 20.
        area |= QRect(at, floating.back().second.size());
    }
    QImage shot(area.size(), QImage::Format_RGB32);
    // Shows where the grown area is covered by no window.
    shot.fill(Qt::darkGray);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&shot);
        painter.drawPixmap(origin - area.topLeft(), main);
        for (const auto& [at, picture] : floating)
            painter.drawPixmap(at - area.topLeft(), picture);
    }
    // Written as PNG whatever the extension of the path.
    if (!shot.save(QFile::decodeName(QByteArray::fromStdString(path)), "PNG")) {
        why = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

// A frame that is already gone counts as closed; otherwise OnClose decides, and false means that
// the editor stays open.
bool CScriptEditorTarget::Quit()
{
    CDesktop* frame = Frame();
    return !frame || frame->OnClose();
}

// ---- facts -------------------------------------------------------------------------------------

std::vector<CZinDoc*> CScriptEditorTarget::GetDocuments()
{
    CZinApp* app = CZinApp::GetApp();
    return app ? app->GetDocuments() : std::vector<CZinDoc*>();
}

CZinDoc* CScriptEditorTarget::GetActiveDocument()
{
    CZinApp* app = CZinApp::GetApp();
    return app ? app->GetActiveDoc() : nullptr;
}

// Item states are brought up to date when a popup is about to open, so each direct submenu of the
// menu bar is put through that step before the caller reads it. This loop does not go into deeper
// submenus.
CMenu* CScriptEditorTarget::UpdateMenu()
{
    CDesktop* frame = Frame();
    if (!frame)
        return nullptr;
    CMenu* menu = frame->GetMenu();
    for (int pos = 0; pos < menu->GetMenuItemCount(); ++pos)
        if (CMenu* sub = menu->GetSubMenu(pos))
            frame->OnInitMenuPopup(sub);
    return menu;
}

std::vector<std::pair<std::string, bool>> CScriptEditorTarget::GetWindows()
{
    // The main window, its bars and docked windows, and every other window that has a name.
    std::vector<std::pair<std::string, bool>> windows;
    QMainWindow* main = MainWindow();
    if (!main)
        return windows;
    windows.emplace_back("frame", main->isVisible());
    // The frame's bars under their titles; docked windows that are no bar of the frame by name.
    CDesktop* frame = Frame();
    // The frame needs no null test: MainWindow gets its window through Frame, so a main window
    // means a frame.
    for (const CControlBar* bar : frame->GetControlBars())
        windows.emplace_back(bar->GetTitle(), bar->IsBarShown());
    // A bar's widget can turn up again among the docked or top-level windows; this test keeps it
    // from being listed a second time.
    auto isBar = [frame](const QWidget* widget) {
        for (const CControlBar* bar : frame->GetControlBars())
            if (bar->GetBarWidget() == widget)
                return true;
        return false;
    };
    if (const CDebugWnd* debug = frame->GetDebugWnd())
        windows.emplace_back("Debug Bar", debug->IsWindowVisible());
    if (const CStepWnd* step = CZinApp::GetApp() ? CZinApp::GetApp()->GetStepWnd() : nullptr)
        windows.emplace_back("Step Input", step->IsVisible());
    if (const CGraphicWndMgr* graphic =
            CZinApp::GetApp() ? CZinApp::GetApp()->GetGraphicWnd() : nullptr)
        windows.emplace_back("Graphic", graphic->IsVisible());
    // Every sub-window of the MDI area but the graphic window's, by its title: a score window
    // that was closed but stayed behind is seen here.
    if (QMdiArea* area = frame->GetMdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (!dynamic_cast<CPianoRollViewFrame*>(CWnd::FromWidget(sub)))
                windows.emplace_back(sub->windowTitle().toLatin1().toStdString(), sub->isVisible());
    // The search goes through all descendants, not just direct children. A dock without an object
    // name is listed by its title.
    for (QDockWidget* dock : main->findChildren<QDockWidget*>())
        if (!isBar(dock))
            windows.emplace_back(WindowName(*dock), dock->isVisible());
    // Dialogs and windows without an object name are left out, so the fall-back to the title in
    // WindowName is not used here.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != main && !qobject_cast<QDialog*>(top) && !top->objectName().isEmpty() &&
            !isBar(top))
            windows.emplace_back(WindowName(*top), top->isVisible());
    return windows;
}
