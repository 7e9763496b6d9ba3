/*
 * Connects a Qt widget to a program object: Attach installs an event filter that passes the
 * widget's events to HandleWidgetEvent, which turns them into calls of the On handlers. A property
 * on the widget leads back from the widget to its object. Once m_usesBacking is set, painting
 * copies m_backing to the screen, and the same flag decides whether mouse and key presses stop
 * here or go on to the widget. One capture holder, shared by all windows, is kept beside Qt's own
 * mouse grabber so that a window can be told when it loses the mouse.
 */
#include "platform/ui/Wnd.h"

#include "platform/KeyState.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/WndHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
constexpr char kWndProperty[] = "zinWnd"; // the window object on its widget
} // namespace

CWnd::CWnd() = default;

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    // Attach stores a CWnd pointer as void*, so the cast must go back to exactly CWnd. A widget
    // without the property gives an invalid QVariant, which converts to null.
    return widget ? static_cast<CWnd*>(widget->property(kWndProperty).value<void*>()) : nullptr;
}

CWnd::~CWnd()
{
    // Detaching comes first: deleting the widget below can still send events, and they must not
    // reach an object that is half destroyed.
    if (m_hook)
        m_hook->Detach();
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_timers.clear();
    if (m_widget) {
        QWidget* widget = m_widget;
        m_widget = nullptr;
        // A widget with a Qt parent outlives this object, so its property is cleared to keep
        // FromWidget from returning a dangling pointer.
        widget->setProperty(kWndProperty, QVariant());
        if (!widget->parent())
            delete widget;
    }
    delete m_hook;
}

void CWnd::Attach(QWidget* widget)
{
    m_widget = widget;
    widget->setProperty(kWndProperty, QVariant::fromValue(static_cast<void*>(this)));
    // One hook serves the window's own widget and the children given to HookChild, so HookChild
    // has an effect only after Attach.
    if (!m_hook)
        m_hook = new CWndHook(this);
    widget->installEventFilter(m_hook);
}

void CWnd::HookChild(QWidget* child)
{
    if (child && m_hook)
        child->installEventFilter(m_hook);
}

bool CWnd::CreateChild(CWnd* parent, const QRect& rect)
{
    QWidget* widget = new QWidget(parent ? parent->GetWidget() : nullptr);
    widget->setGeometry(rect);
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt would send moves only while a button is down, and OnMouseMove would
    // miss plain hovering.
    widget->setMouseTracking(true);
    widget->setFocusPolicy(Qt::ClickFocus);
    Attach(widget);
    // Set before show, so that the first paint event already finds the backing image in use.
    m_usesBacking = true;
    widget->show();
    return true;
}

void CWnd::DestroyWindow()
{
    if (!m_widget)
        return;
    // The handler runs while m_widget is still set, so an override can still use the widget.
    // Afterwards m_widget is null and a second DestroyWindow returns at once.
    OnDestroy();
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_timers.clear();
    QWidget* widget = m_widget;
    m_widget = nullptr;
    if (m_hook)
        widget->removeEventFilter(m_hook);
    widget->setProperty(kWndProperty, QVariant());
    widget->hide();
    // Deletion waits for the event loop because this call may come from a handler that is still
    // processing one of the widget's events.
    widget->deleteLater();
}

void CWnd::ShowWindow(bool show)
{
    if (m_widget)
        m_widget->setVisible(show);
}

bool CWnd::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible();
}

void CWnd::MoveWindow(const QRect& rect)
{
    if (m_widget)
        m_widget->setGeometry(rect);
}

QRect CWnd::GetClientRect() const
{
    return m_widget ? m_widget->rect() : QRect();
}

QPoint CWnd::ClientToScreen(QPoint p) const
{
    return m_widget ? m_widget->mapToGlobal(p) : p;
}

QPoint CWnd::ScreenToClient(QPoint p) const
{
    return m_widget ? m_widget->mapFromGlobal(p) : p;
}

void CWnd::SetFocus()
{
    if (m_widget)
        m_widget->setFocus();
}

void CWnd::Invalidate()
{
    if (m_widget)
        m_widget->update();
}

void CWnd::UpdateWindow()
{
    // Unlike update, which queues a paint, repaint paints before it returns.
    if (m_widget)
        m_widget->repaint();
}

QImage& CWnd::GetBackingImage()
{
    // A painter cannot draw on a null image, so a missing or empty widget still gets one pixel.
    QSize size = m_widget ? m_widget->size() : QSize(1, 1);
    if (size.isEmpty())
        size = QSize(1, 1);
    // A changed size makes a new image with the old one copied to its top left corner. Going from
    // 100x50 to 120x40 leaves 20 white columns on the right and drops the lowest 10 rows.
    if (m_backing.size() != size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        if (!m_backing.isNull()) {
            QPainter painter(&image);
            painter.drawImage(0, 0, m_backing);
        }
        m_backing = std::move(image);
    }
    return m_backing;
}

std::unique_ptr<CDC> CWnd::GetDC()
{
    // Without this flag the paint event would leave the drawing to the widget and the image would
    // not be shown.
    m_usesBacking = true;
    auto dc = std::make_unique<CPainterDC>(&GetBackingImage());
    // The device context may outlive the widget: the mapping then keeps points as they are.
    QPointer<QWidget> widget = m_widget;
    dc->SetScreenToClient([widget](POINT screen) {
        if (!widget)
            return screen;
        QPoint p = widget->mapFromGlobal(QPoint(screen.x, screen.y));
        return POINT{p.x(), p.y()};
    });
    return dc;
}

// The widget of the window that took the mouse capture last and has not let it go.
static QPointer<QWidget>& CaptureHolder()
{
    static QPointer<QWidget> holder;
    return holder;
}

void CWnd::SetCapture()
{
    if (!m_widget)
        return;
    // This must be a copy, since the holder itself is overwritten before the loser is looked up.
    QPointer<QWidget> previous = CaptureHolder();
    m_widget->grabMouse();
    CaptureHolder() = m_widget;
    // The loser is told last, when the new holder is in place: if its handler calls
    // ReleaseCapture, neither test there matches and the new capture stays.
    if (previous && previous != m_widget)
        if (CWnd* loser = FromWidget(previous))
            loser->OnCaptureChanged();
}

// Gives the capture up willingly, so OnCaptureChanged is not called. The holder is cleared even
// when Qt has already given the grab to another widget.
void CWnd::ReleaseCapture()
{
    if (m_widget && QWidget::mouseGrabber() == m_widget)
        m_widget->releaseMouse();
    if (CaptureHolder() == m_widget)
        CaptureHolder() = nullptr;
}

void CWnd::LoseCaptureIf(bool gone)
{
    if (!m_widget || CaptureHolder() != m_widget)
        return;
    // With gone false, the window keeps its hold as long as Qt still names its widget as the
    // grabber.
    if (!gone && QWidget::mouseGrabber() == m_widget)
        return;
    if (QWidget::mouseGrabber() == m_widget)
        m_widget->releaseMouse();
    // Cleared before the handler runs, so a nested call returns at the first test and the loss is
    // reported once.
    CaptureHolder() = nullptr;
    OnCaptureChanged();
}

int CWnd::SetTimer(int id, int ms)
{
    // A new id creates a null entry that is filled here through the reference. A known id keeps
    // its timer and connection, and start merely begins the interval again, so OnTimer is not
    // called twice per period.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, id] { OnTimer(id); });
    }
    timer->start(ms);
    return id;
}

void CWnd::KillTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    delete it->second;
    m_timers.erase(it);
}

bool CWnd::OnCommand(UINT id)
{
    return OnCmdMsg(id, CN_COMMAND, nullptr);
}

void CWnd::OnPaint(QPainter& painter)
{
    // Fetching the image also fits it to the current size. The whole area must be covered because
    // CreateChild marks its widget opaque, and Qt then erases nothing beforehand.
    if (m_usesBacking)
        painter.drawImage(0, 0, GetBackingImage());
}

void CWnd::OnSize(int, int) {}
void CWnd::OnTimer(int) {}
void CWnd::OnLButtonDown(UINT, QPoint) {}
void CWnd::OnLButtonUp(UINT, QPoint) {}
void CWnd::OnLButtonDblClk(UINT, QPoint) {}
void CWnd::OnRButtonDown(UINT, QPoint) {}
void CWnd::OnMouseMove(UINT, QPoint) {}
void CWnd::OnKeyDown(UINT, UINT) {}
void CWnd::OnChar(UINT, UINT) {}
void CWnd::OnCaptureChanged() {}
void CWnd::OnDestroy() {}

bool CWnd::IsKeypadKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Enter || (key.modifiers() & Qt::KeypadModifier);
}

// Letters and digits map to their upper-case ASCII codes whatever Shift does: Key_C is 2 past
// Key_A and gives 'A' + 2 = 'C'. Likewise Key_F5 gives VK_F1 + 4.
UINT CWnd::VirtualKeyOfQtKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return UINT('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return UINT('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + UINT(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and Shift has to be read
    // separately.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

// Qt's buttons() is the state after the event, so a left press carries MK_LBUTTON while the
// matching release does not.
static UINT MouseFlags(const QMouseEvent* event)
{
    UINT flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

bool CWnd::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    // Events of children hooked through HookChild arrive here too; this version passes them on,
    // and an override may take them.
    if (widget != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // The hold ends here even if Qt still names this widget as grabber; LoseCaptureIf then
        // releases the mouse itself.
        LoseCaptureIf(true);
        return false;
    case QEvent::FocusOut:
        // A popup menu or list opened over the window takes the pointer.
        LoseCaptureIf(static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason);
        return false;
    case QEvent::Paint: {
        // Without a backing image the widget paints itself and OnPaint is not called. Otherwise
        // returning true keeps the widget's own painting from running over the result.
        if (!m_usesBacking)
            return false;
        QPainter painter(widget);
        OnPaint(painter);
        return true;
    }
    case QEvent::Resize:
        OnSize(widget->width(), widget->height());
        return false;
    case QEvent::MouseButtonPress: {
        LoseCaptureIf(false);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            OnLButtonDown(MouseFlags(mouse), mouse->position().toPoint());
        else if (mouse->button() == Qt::RightButton)
            OnRButtonDown(MouseFlags(mouse), mouse->position().toPoint());
        // True stops the event for a surface the program draws; an attached Qt control gets false
        // and still reacts to the click itself.
        return m_usesBacking;
    }
    // Qt sends this in place of the second press, so a double click gives OnLButtonDown once, then
    // OnLButtonDblClk.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            OnLButtonDblClk(MouseFlags(mouse), mouse->position().toPoint());
        return m_usesBacking;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            OnLButtonUp(MouseFlags(mouse), mouse->position().toPoint());
        return m_usesBacking;
    }
    case QEvent::MouseMove: {
        // Another widget may have grabbed the mouse meanwhile (Qt does not tell the one that
        // held it): the drag ends before the move would go on with it.
        LoseCaptureIf(false);
        auto* mouse = static_cast<QMouseEvent*>(event);
        OnMouseMove(MouseFlags(mouse), mouse->position().toPoint());
        return m_usesBacking;
    }
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_ScrollLock)
            NoteKeyState(VK_SCROLL, false);
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Off an X display Scroll Lock's state is what its presses made it.
        if (key->key() == Qt::Key_ScrollLock)
            NoteKeyState(VK_SCROLL, true);
        UINT flags = IsKeypadKey(*key) ? kKeyExtended : 0;
        // A key without a virtual code skips OnKeyDown but can still produce a character below.
        if (UINT vk = VirtualKeyOfQtKey(key->key()))
            OnKeyDown(vk, flags);
        QString text = key->text();
        // OnChar takes one character below 256, after OnKeyDown for the same press: an unshifted A
        // gives OnKeyDown with 65, then OnChar with 97. Delete is excluded because Qt can give it
        // the control character 127 as text.
        if (text.size() == 1 && key->key() != Qt::Key_Delete && text[0].unicode() < 256)
            OnChar(text[0].unicode(), flags);
        return m_usesBacking;
    }
    default:
        return false;
    }
}
