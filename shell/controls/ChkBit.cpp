#include "shell/controls/ChkBit.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/ui/MouseState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

CChkBit::TClock& Clock()
{
    static CChkBit::TClock clock;
    return clock;
}

int64_t NowMs()
{
    if (Clock())
        return Clock()();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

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
    if (!CreateChild(parent, rect))
        return false;
    GetWidget()->setWindowTitle(QString::fromLatin1(text ? text : ""));
    GetWidget()->setFocusPolicy(Qt::NoFocus);
    return true;
}

void CChkBit::SetCheck(bool on)
{
    if (on == m_checkState)
        return;
    m_checkState = m_pressed = on;
    Invalidate();
}

void CChkBit::Post(unsigned code)
{
    if (!m_notify)
        return;
    const TNotify notify = m_notify;
    const UINT id = m_id;
    QTimer::singleShot(0, [notify, id, code] { notify(id, code); });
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
    int64_t next = NowMs();
    for (;;) {
        const CMouseState::TSample sample = CMouseState::Read();
        const bool inside = GetClientRect().contains(ScreenToClient(sample.screenPos));
        if (!m_captured || !sample.leftDown || !inside)
            break;
        if (NowMs() < next) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            continue;
        }
        Post(kClicked);
        Post(kRepeated);
        next = NowMs() + delay;
        delay = kRepeatDelayMs;
    }
    if (m_captured) {
        m_captured = false;
        ReleaseCapture();
    }
    m_pressed = m_checkState;
    UpdateWindow();
}

void CChkBit::OnRButtonDown(UINT, QPoint)
{
    m_captured = true;
    SetCapture();
}

void CChkBit::OnRButtonUp()
{
    if (!m_captured)
        return;
    m_captured = false;
    ReleaseCapture();
    Post(kRightClick);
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
    const QPalette palette = widget->palette();
    const bool enabled = widget->isEnabled();
    const QColor ink =
        enabled ? palette.color(QPalette::ButtonText) : palette.color(QPalette::Dark);
    const QColor back = enabled && m_checkState && m_pressed ? palette.color(QPalette::Light)
                                                             : palette.color(QPalette::Button);
    painter.fillRect(widget->rect(), back);
    CBitmap bitmap;
    if (m_bitmapId && LoadBitmapResource(m_bitmapId, bitmap)) {
        const SIZE size = bitmap.GetBitmapDimension();
        QImage image(size.cx, size.cy, QImage::Format_ARGB32);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                const COLORREF c = bitmap.GetPixel(x, y) & 0xFFFFFF;
                QColor color = c == 0          ? ink
                               : c == 0x808080 ? palette.color(QPalette::Dark)
                               : c == 0xC0C0C0 ? back
                               : c == 0xFFFFFF ? palette.color(QPalette::Light)
                                               : QColor(GetRValue(c), GetGValue(c), GetBValue(c));
                if (!enabled && c != 0xC0C0C0)
                    color = palette.color(QPalette::Dark);
                image.setPixelColor(x, y, color);
            }
        const int shift = m_pressed ? 1 : 0;
        if (size.cx <= widget->width() && size.cy <= widget->height())
            painter.drawImage((widget->width() - size.cx) / 2 + shift,
                              (widget->height() - size.cy) / 2 + shift, image);
        else
            painter.drawImage(
                QRect(1 + shift, 1 + shift, widget->width() - 2, widget->height() - 2), image);
    }
    if (m_drawEdges) {
        const QColor light = palette.color(QPalette::Light);
        const QColor dark = palette.color(QPalette::Dark);
        const QRect r = widget->rect().adjusted(0, 0, -1, -1);
        painter.setPen(m_pressed ? dark : light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(m_pressed ? light : dark);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}
