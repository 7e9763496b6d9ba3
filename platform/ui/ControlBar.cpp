/*
 * Moves a bar's holder between the main window and a floating window of its own, carrying its
 * shown state across each move. m_place records the last move made here and decides which window
 * IsBarShown and ShowBar work on. The floating window is made once, then hidden and reused. A
 * subclass makes its surface and holder before calling Register, since the guard that the
 * destructor relies on is taken there.
 */
#include "platform/ui/ControlBar.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/WindowPlacement.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

Qt::ToolBarArea ToolBarArea(CControlBar::EPlace side)
{
    switch (side) {
    case CControlBar::kDockBottom:
        return Qt::BottomToolBarArea;
    case CControlBar::kDockLeft:
        return Qt::LeftToolBarArea;
    case CControlBar::kDockRight:
        return Qt::RightToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

Qt::DockWidgetArea DockArea(CControlBar::EPlace side)
{
    switch (side) {
    case CControlBar::kDockTop:
        return Qt::TopDockWidgetArea;
    case CControlBar::kDockLeft:
        return Qt::LeftDockWidgetArea;
    case CControlBar::kDockRight:
        return Qt::RightDockWidgetArea;
    default:
        return Qt::BottomDockWidgetArea;
    }
}

DWORD SideBit(CControlBar::EPlace side)
{
    switch (side) {
    case CControlBar::kDockTop:
        return CBRS_ALIGN_TOP;
    case CControlBar::kDockBottom:
        return CBRS_ALIGN_BOTTOM;
    case CControlBar::kDockLeft:
        return CBRS_ALIGN_LEFT;
    case CControlBar::kDockRight:
        return CBRS_ALIGN_RIGHT;
    // No bit for floating, so a test against the allowed sides fails.
    default:
        return 0;
    }
}

} // namespace

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    if (m_frame)
        m_frame->RemoveControlBar(this);
    // The guard turns null when Qt deletes the surface; m_widget would still hold the old address.
    if (!m_surfaceGuard)
        m_widget = nullptr; // the main window took it down already
    if (m_floatWindow) {
        // The floating window holds the bar: both go, and the surface with them.
        m_widget = nullptr;
        delete m_floatWindow.data();
    }
}

void CControlBar::Register(CFrameWnd* frame, UINT id)
{
    m_frame = frame;
    m_id = id;
    // Copied once, so m_widget must be set by now: with a null guard the destructor takes the
    // surface for deleted.
    m_surfaceGuard = m_widget;
    if (frame)
        frame->AddControlBar(this);
}

void CControlBar::SetWindowText(const char* title)
{
    m_title = title ? title : "";
    if (QWidget* holder = GetBarWidget())
        holder->setWindowTitle(QString::fromLatin1(m_title.c_str()));
    if (m_floatWindow)
        m_floatWindow->setWindowTitle(QString::fromLatin1(m_title.c_str()));
}

const char* CControlBar::PlaceName(int place)
{
    // Indexed by EPlace, so the order must match the enum; a number out of range reads as "float".
    static const char* const kNames[] = {"top", "bottom", "left", "right", "float"};
    return place >= 0 && place <= kFloating ? kNames[place] : "float";
}

bool CControlBar::IsBarShown() const
{
    if (m_place == kFloating)
        return m_floatWindow && m_floatWindow->isVisible();
    QWidget* holder = GetBarWidget();
    return holder && !holder->isHidden();
}

void CControlBar::ShowBar(bool show)
{
    if (m_place == kFloating && m_floatWindow) {
        m_floatWindow->setVisible(show);
        return;
    }
    if (QWidget* holder = GetBarWidget())
        holder->setVisible(show);
}

void CControlBar::PlaceDocked(QMainWindow* window, EPlace side)
{
    QWidget* holder = GetBarWidget();
    if (auto* bar = qobject_cast<QToolBar*>(holder)) {
        window->addToolBar(ToolBarArea(side), bar);
    } else if (auto* dock = qobject_cast<QDockWidget*>(holder)) {
        dock->setFloating(false);
        window->addDockWidget(DockArea(side), dock);
    }
}

void CControlBar::TakeFromMainWindow(QMainWindow* window)
{
    QWidget* holder = GetBarWidget();
    if (auto* bar = qobject_cast<QToolBar*>(holder))
        window->removeToolBar(bar);
    else if (auto* dock = qobject_cast<QDockWidget*>(holder))
        window->removeDockWidget(dock);
}

CControlBar::EPlace CControlBar::GetPlace() const
{
    QMainWindow* window = m_frame ? m_frame->GetMainWindow() : nullptr;
    auto* bar = qobject_cast<QToolBar*>(GetBarWidget());
    // Only a tool bar standing in the main window can have been dragged to another side without
    // m_place knowing; then Qt is asked for its area.
    if (m_place == kFloating || !window || !bar || bar->parentWidget() != window)
        return m_place;
    switch (window->toolBarArea(bar)) {
    case Qt::BottomToolBarArea:
        return kDockBottom;
    case Qt::LeftToolBarArea:
        return kDockLeft;
    case Qt::RightToolBarArea:
        return kDockRight;
    case Qt::TopToolBarArea:
        return kDockTop;
    default:
        return m_place;
    }
}

bool CControlBar::CanDockAt(EPlace side) const
{
    // With sides 0x3000 (left and top), kDockTop gives 0x2000 and passes, while kDockRight gives
    // 0x4000 and is refused.
    return side != kFloating && (m_dockSides & SideBit(side)) != 0;
}

bool CControlBar::Dock(EPlace side)
{
    QMainWindow* window = m_frame ? m_frame->GetMainWindow() : nullptr;
    QWidget* holder = GetBarWidget();
    if (!window || !holder || !CanDockAt(side))
        return false;
    // Read before anything moves: the answer depends on m_place and the current window, and both
    // removal and reparenting hide the holder.
    const bool shown = IsBarShown();
    // Taking a docked bar out first puts it after the others when it is added again, even on the
    // same side.
    if (GetPlace() != kFloating)
        TakeFromMainWindow(window);
    if (holder->parentWidget() != window)
        holder->setParent(window);
    PlaceDocked(window, side);
    m_place = side;
    // Kept for the next Float, which finds it through m_floatWindow.
    if (m_floatWindow)
        m_floatWindow->hide();
    holder->setVisible(shown);
    return true;
}

void CControlBar::Float(QPoint screenPoint)
{
    QMainWindow* window = m_frame ? m_frame->GetMainWindow() : nullptr;
    QWidget* holder = GetBarWidget();
    if (!holder || !CanFloat())
        return;
    // Read while m_place still names the old place, then applied to the floating window at the
    // end.
    const bool shown = IsBarShown();
    if (window && m_place != kFloating)
        TakeFromMainWindow(window);
    if (!m_floatWindow) {
        // A tool window of the main window that never takes the focus from the score.
        auto* floating = new QWidget(window, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
        floating->setAttribute(Qt::WA_ShowWithoutActivating);
        floating->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(floating);
        layout->setContentsMargins(0, 0, 0, 0);
        floating->setWindowTitle(QString::fromLatin1(m_title.c_str()));
        m_floatWindow = floating;
    }
    // A dock window that Qt has floated is a top-level window; it gives that up before it goes
    // into the layout.
    if (auto* dock = qobject_cast<QDockWidget*>(holder))
        dock->setFloating(false);
    holder->setParent(m_floatWindow);
    m_floatWindow->layout()->addWidget(holder);
    // Reparenting hid the holder, and a layout gives hidden widgets no room, so it is shown before
    // the window is sized. From here the floating window alone decides whether the bar is seen.
    holder->show();
    m_floatWindow->adjustSize();
    const QSize size = m_floatWindow->size();
    // The whole window is tested, not just its corner: point (300, 200) with size 120 by 40 gives
    // the rectangle 300, 200, 420, 240.
    RECT place{screenPoint.x(), screenPoint.y(), screenPoint.x() + size.width(),
               screenPoint.y() + size.height()};
    if (!IsOnAnyScreen(place)) {
        // A place on a screen that is gone: the primary screen's top left area.
        QRect screen(0, 0, 1024, 768);
        if (QScreen* primary = QGuiApplication::primaryScreen())
            screen = primary->availableGeometry();
        // Inset from the usable area's corner: a top left of (0, 25) gives (100, 125).
        screenPoint = screen.topLeft() + QPoint(100, 100);
    }
    // Stores the corrected point, so GetFloatPoint reports where the window was really put.
    m_floatPoint = screenPoint;
    m_floatWindow->move(screenPoint);
    m_place = kFloating;
    m_floatWindow->setVisible(shown);
}
