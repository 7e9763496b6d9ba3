/*
 * Implements a picture button that paints itself and repeats its command while held. OnLButtonDown
 * stays in its own loop for the whole press and keeps the application alive by processing events
 * between firings. Notifications go through Post, which defers them to the event queue, so
 * handlers run from event processing and not inside the call that posts them. m_captured links the
 * handlers: it blocks a second press, and clearing it in OnCancelMode ends the running loop.
 * m_checkState is the lasting state, while m_pressed is what is drawn sunken and falls back to the
 * check state after a press.
 */
#include "shell/controls/ChkBit.h"

#include "platform/gdi/BitmapStrip.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/ChkBitCmdUI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// One clock shared by all buttons, created on first use; an empty function means the built-in
// timer.
CChkBit::TClock& Clock()
{
    static CChkBit::TClock clock;
    return clock;
}

int64_t NowMs()
{
    if (Clock())
        return Clock()();
    // Counts from the first call, so only differences between two readings mean anything.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

QColor ChkBitColor(int index)
{
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

CChkBit::CChkBit() : m_font(dynamic_cast<CFont*>(GetStockObject(ANSI_VAR_FONT))) {}

void CChkBit::SetClock(TClock clock)
{
    Clock() = std::move(clock);
}

bool CChkBit::Create(const char* text, DWORD style, const QRect& rect, CWnd* parent, UINT id,
                     int32_t bitmapId)
{
    m_drawEdges = (style & kBorderStyle) != 0;
    m_bitmapId = bitmapId;
    m_id = id;
    m_parent = parent;
    if (!CreateChild(parent, rect))
        return false;
    GetWidget()->setWindowTitle(QString::fromLatin1(text ? text : ""));
    // A click must not take the keyboard focus away from the window that has it.
    GetWidget()->setFocusPolicy(Qt::NoFocus);
    return true;
}

void CChkBit::SetCheck(bool on)
{
    // Repeated updates with the same state cause no repaint, and they leave m_pressed alone, so a
    // held button is not lifted by them.
    if (on == m_checkState)
        return;
    m_checkState = m_pressed = on;
    Invalidate();
}

void CChkBit::SetState(UINT state)
{
    // Higher bits are masked off: 5 & 3 is 1 and sets the check, while 4 & 3 is 0 and clears it.
    if ((state & 3) == 0)
        SetCheck(false);
    else if ((state & 3) == 1)
        SetCheck(true);
}

void CChkBit::SetWindowText(const char* text)
{
    if (QWidget* widget = GetWidget()) {
        widget->setWindowTitle(QString::fromLatin1(text ? text : ""));
        widget->repaint();
    }
}

void CChkBit::SetFont(CFont* font, bool redraw)
{
    m_font = font;
    if (redraw)
        Invalidate();
}

void CChkBit::EnableWindow(bool enable)
{
    if (QWidget* widget = GetWidget()) {
        widget->setEnabled(enable);
        Invalidate();
    }
}

bool CChkBit::IsWindowEnabled() const
{
    return GetWidget() && GetWidget()->isEnabled();
}

void CChkBit::Post(CWnd* target, unsigned code)
{
    if (!target || !target->GetWidget())
        return;
    // The window may be gone by the time the notification comes out of the queue.
    QPointer<QWidget> alive = target->GetWidget();
    // Copied so that the deferred call does not touch the button, which may be gone by then.
    const UINT id = m_id;
    QTimer::singleShot(0, [alive, target, id, code] {
        if (alive)
            target->OnCmdMsg(id, int(code), nullptr);
    });
}

void CChkBit::OnIdleUpdateCmdUI()
{
    CCmdTarget* target = dynamic_cast<CFrameWnd*>(m_owner);
    // Climbs the parent widgets and stops at the nearest one that belongs to a frame window.
    for (QWidget* up = GetWidget() ? GetWidget()->parentWidget() : nullptr; up && !target;
         up = up->parentWidget())
        target = dynamic_cast<CFrameWnd*>(CWnd::FromWidget(up));
    if (!target)
        return;
    CChkBitCmdUI state(this);
    state.DoUpdate(target, false);
}

void CChkBit::OnLButtonDown(UINT, QPoint)
{
    if (!m_autoRepeat || m_captured)
        return; // another press holds the pointer
    m_captured = true;
    SetCapture();
    m_pressed = true;
    UpdateWindow();
    int delay = kFirstDelayMs;
    // The first firing is due immediately. With the default delays, a press at 0 fires at about 0,
    // 500, 550 and 600 ms.
    int64_t next = NowMs();
    for (;;) {
        const CMouseState::TSample sample = CMouseState::Read();
        const bool inside = GetClientRect().contains(ScreenToClient(sample.screenPos));
        if (!m_captured || !sample.leftDown || !inside)
            break;
        if (NowMs() < next) {
            // Delivers the posted notifications, repaints and a possible cancel while waiting;
            // without it they would all be held back until the release.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            continue;
        }
        CWnd* owner = m_owner ? m_owner : m_parent;
        Post(owner, kClicked);
        Post(owner, kRepeated);
        // Counted from now and not from the missed due time, so a slow handler delays later
        // firings instead of causing a burst.
        next = NowMs() + delay;
        delay = kRepeatDelayMs;
    }
    // After a cancel the capture has already been released, so it is not released a second time.
    if (m_captured) {
        m_captured = false;
        ReleaseCapture();
    }
    m_pressed = m_checkState;
    UpdateWindow();
}

void CChkBit::OnRButtonDown(UINT, QPoint)
{
    // With the capture held, the release is still seen when the pointer has left the button.
    m_captured = true;
    SetCapture();
}

void CChkBit::OnRButtonUp()
{
    if (!m_captured)
        return;
    m_captured = false;
    ReleaseCapture();
    Post(m_parent, kRightClick);
}

void CChkBit::OnCancelMode()
{
    if (m_captured) {
        m_captured = false;
        ReleaseCapture();
    }
}

bool CChkBit::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (widget == GetWidget() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        OnRButtonUp();
        return true;
    }
    if (widget == GetWidget() && event->type() == QEvent::Paint) {
        QPainter painter(widget);
        OnPaint(painter);
        return true;
    }
    return CWnd::HandleWidgetEvent(widget, event);
}

void CChkBit::OnPaint(QPainter& painter)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    const bool enabled = widget->isEnabled();
    const QColor shadow = ChkBitColor(COLOR_BTNSHADOW);
    const QColor light = ChkBitColor(COLOR_BTNHIGHLIGHT);
    const QColor ink = enabled ? ChkBitColor(COLOR_BTNTEXT) : shadow;
    const QColor back = enabled && m_checkState && m_pressed ? light : ChkBitColor(COLOR_BTNFACE);
    painter.fillRect(widget->rect(), back);
    QImage image = m_bitmapId ? CutStripImage(m_bitmapId, 0, 0) : QImage();
    if (!image.isNull()) {
        // The picture's black, greys and white become the button's colours; a disabled button
        // shows all of it but the background in the shadow colour.
        image = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The alpha byte is dropped so that pixels compare with plain RGB values.
                const QRgb c = line[x] & 0xFFFFFF;
                QColor color = c == 0          ? ink
                               : c == 0x808080 ? shadow
                               : c == 0xC0C0C0 ? back
                               : c == 0xFFFFFF ? light
                                               : QColor(line[x]);
                if (!enabled && c != 0xC0C0C0)
                    color = shadow;
                line[x] = color.rgb();
            }
        }
        // A pressed picture moves one pixel right and down: 20 pixels wide in a 24-pixel button,
        // it starts at 2, or at 3 when pressed. A picture too large either way is scaled to the
        // button less 2 pixels.
        const int shift = m_pressed ? 1 : 0;
        if (image.width() <= widget->width() && image.height() <= widget->height())
            painter.drawImage((widget->width() - image.width()) / 2 + shift,
                              (widget->height() - image.height()) / 2 + shift, image);
        else
            painter.drawImage(
                QRect(1 + shift, 1 + shift, widget->width() - 2, widget->height() - 2), image);
    }
    if (m_drawEdges) {
        const QRect r = widget->rect().adjusted(0, 0, -1, -1);
        // Light at the top left and shadow at the bottom right look raised; swapping the pens
        // looks sunken.
        painter.setPen(m_pressed ? shadow : light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(m_pressed ? light : shadow);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}
