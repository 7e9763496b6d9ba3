/*
 * Keeps a view's scroll position, its limits and two Qt scroll bars in step. New sizes, a new
 * window rectangle, a changed edge and a resize lead to UpdateBars, which decides which bars are
 * needed, derives the limits and pulls the position back into them. Bar actions and wheel turns
 * become a displacement that OnScrollBy clamps, and ScrollToDevicePosition then stores the
 * position and moves the pixels. m_pos is the master value, and the bar controls follow it.
 */
#include "shell/ScrollView32.h"

#include "platform/MulDiv.h"
#include "platform/gdi/PainterDC.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// -1 already means a page a notch, so the unread state needs another value.
constexpr int kNoLines = -2; // not read from the system yet
int gScrollLines = kNoLines;

int ClampInt(int64_t value, int low, int high)
{
    // The value comes in 64 bits so that a sum beyond the int range is cut to the bounds instead
    // of overflowing.
    return int(std::max<int64_t>(low, std::min<int64_t>(value, high)));
}

} // namespace

CScrollView32::CScrollView32() = default;

CScrollView32::~CScrollView32()
{
    // The bars are children of the parent widget, which may have deleted them already; the
    // destroyed handlers from EnsureBars have then set these pointers to null, and deleting null
    // does nothing.
    for (QScrollBar*& bar : m_bars) {
        delete bar;
        bar = nullptr;
    }
    delete m_edge;
}

void CScrollView32::SetClientEdge(bool on)
{
    QWidget* widget = GetWidget();
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!on || !parent) {
        delete m_edge;
        m_edge = nullptr;
    } else if (!m_edge) {
        m_edge = new QFrame(parent);
        m_edge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_edge->setLineWidth(kClientEdge);
        QObject::connect(m_edge, &QObject::destroyed, [this] { m_edge = nullptr; });
    }
    UpdateBars();
}

void CScrollView32::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line)
{
    const int oldMode = m_mapMode;
    m_mapMode = mapMode;
    m_totalLog = total;
    // The program works in the text mapping mode: the sizes are pixels as given.
    m_totalDev = SIZE{total.cx, std::abs(total.cy)};
    m_pageDev = SIZE{page.cx, std::abs(page.cy)};
    m_lineDev = SIZE{line.cx, std::abs(line.cy)};
    // A zero page falls back to a tenth of the total and a zero line to a tenth of the page, so
    // the page must be settled first: a total of 2000 gives a page of 200 and a line of 20.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (GetWidget()) {
        UpdateBars();
        if (oldMode != mapMode)
            Invalidate();
    }
}

POINT CScrollView32::GetScrollPosition() const
{
    return GetDeviceScrollPosition();
}

POINT CScrollView32::GetDeviceScrollPosition() const
{
    return POINT{m_pos[SB_HORZ], m_pos[SB_VERT]};
}

int CScrollView32::GetScrollLimit(int bar) const
{
    return m_limit[bar & 1];
}

int CScrollView32::GetScrollPos(int bar) const
{
    return m_pos[bar & 1];
}

void CScrollView32::SetScrollPos(int bar, int pos, bool redraw)
{
    bar &= 1;
    // Stored as given, without clamping, so the caller must bring pos into 0 .. the limit.
    m_pos[bar] = pos;
    if (QScrollBar* control = m_bars[bar]) {
        const QSignalBlocker blocker(control);
        control->setValue(pos);
        if (redraw)
            control->update();
    }
}

void CScrollView32::ScrollToPosition(POINT point)
{
    const int x = ClampInt(point.x, 0, GetScrollLimit(SB_HORZ));
    const int y = ClampInt(point.y, 0, GetScrollLimit(SB_VERT));
    ScrollToDevicePosition(x, y);
}

void CScrollView32::ScrollToDevicePosition(int x, int y)
{
    // The differences must be taken before SetScrollPos overwrites the old positions. The content
    // moves against the scroll: from 100 to 160 the pixels shift by -60.
    const int dx = x - m_pos[SB_HORZ];
    const int dy = y - m_pos[SB_VERT];
    SetScrollPos(SB_HORZ, x, true);
    SetScrollPos(SB_VERT, y, true);
    ScrollWindow(-dx, -dy);
}

void CScrollView32::ScrollWindow(int dx, int dy)
{
    if (QWidget* widget = GetWidget(); widget && (dx != 0 || dy != 0))
        widget->scroll(dx, dy);
}

int CScrollView32::BarExtent() const
{
    QWidget* widget = GetWidget();
    QStyle* style = widget ? widget->style() : QApplication::style();
    return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

void CScrollView32::EnsureBars()
{
    QWidget* widget = GetWidget();
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    // Both bars are made together, so the horizontal one stands for the pair. Without a parent
    // none is made, and the next UpdateBars tries again.
    if (!parent || m_bars[SB_HORZ])
        return;
    for (int bar : {SB_HORZ, SB_VERT}) {
        auto* control = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, parent);
        control->hide();
        QObject::connect(control, &QAbstractSlider::actionTriggered,
                         [this, bar](int action) { OnBarAction(bar, action); });
        QObject::connect(control, &QObject::destroyed, [this, bar] { m_bars[bar] = nullptr; });
        m_bars[bar] = control;
    }
}

void CScrollView32::MoveViewWindow(const QRect& rect)
{
    m_windowRect = rect;
    m_hasWindowRect = true;
    UpdateBars();
}

void CScrollView32::UpdateBars()
{
    QWidget* widget = GetWidget();
    if (m_insideUpdate || !widget)
        return;
    // Placing the widget below can bring a resize and so OnSize, which calls this method again;
    // the flag ends that inner call at once.
    m_insideUpdate = true;
    EnsureBars();
    const int extent = BarExtent();
    QRect outer = m_hasWindowRect ? m_windowRect : widget->geometry();
    if (m_edge && m_hasWindowRect) {
        m_edge->setGeometry(outer);
        m_edge->lower();
        m_edge->show();
        outer.adjust(kClientEdge, kClientEdge, -kClientEdge, -kClientEdge);
    }
    // Without a rectangle from MoveViewWindow the widget's geometry is the client area alone, so
    // the room of the bars now needed is added back. Otherwise content 490 wide in a client of 484
    // would keep its 16-pixel bar, though the full 500 holds it without one.
    if (!m_hasWindowRect) {
        if (m_needed[SB_VERT])
            outer.setWidth(outer.width() + extent);
        if (m_needed[SB_HORZ])
            outer.setHeight(outer.height() + extent);
    }
    bool needH = false;
    bool needV = false;
    if (outer.width() >= extent && outer.height() >= extent) {
        // With 16-pixel bars, content of 600 by 390 in 500 by 400 needs the horizontal bar; that
        // leaves a height of 384, so the vertical one is needed too. The client becomes 484 by 384
        // and the limits 116 and 6.
        needH = m_totalDev.cx > outer.width();
        needV = m_totalDev.cy > outer.height();
        // A bar takes room from the other direction, which may then need its bar too.
        if (needH && !needV)
            needV = m_totalDev.cy > outer.height() - extent;
        if (needV && !needH)
            needH = m_totalDev.cx > outer.width() - extent;
    }
    const int clientWidth = std::max(0, outer.width() - (needV ? extent : 0));
    const int clientHeight = std::max(0, outer.height() - (needH ? extent : 0));
    m_needed[SB_HORZ] = needH;
    m_needed[SB_VERT] = needV;
    m_limit[SB_HORZ] = needH ? std::max(0, m_totalDev.cx - clientWidth) : 0;
    m_limit[SB_VERT] = needV ? std::max(0, m_totalDev.cy - clientHeight) : 0;
    if (m_hasWindowRect)
        widget->setGeometry(outer.x(), outer.y(), clientWidth, clientHeight);

    // The limits may have shrunk, so the old position is pulled back into them before the bars
    // take it; content that now fits returns to 0.
    ScrollToDevicePosition(ClampInt(m_pos[SB_HORZ], 0, m_limit[SB_HORZ]),
                           ClampInt(m_pos[SB_VERT], 0, m_limit[SB_VERT]));

    for (int bar : {SB_HORZ, SB_VERT}) {
        QScrollBar* control = m_bars[bar];
        const int clientExtent = bar == SB_HORZ ? clientWidth : clientHeight;
        if (!control)
            continue;
        if (!m_needed[bar]) {
            control->hide();
            continue;
        }
        const QSignalBlocker blocker(control);
        control->setRange(0, m_limit[bar]);
        control->setPageStep(std::max(1, clientExtent));
        control->setSingleStep(std::max(1, bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy));
        control->setValue(m_pos[bar]);
        if (bar == SB_HORZ)
            control->setGeometry(outer.x(), outer.y() + clientHeight, clientWidth, extent);
        else
            control->setGeometry(outer.x() + clientWidth, outer.y(), extent, clientHeight);
        control->show();
        control->raise();
    }
    m_insideUpdate = false;
}

void CScrollView32::CalcWindowRect(QRect& rect, int adjustType)
{
    if (adjustType != kAdjustOutside)
        return;
    const int extent = BarExtent();
    if (m_totalDev.cy > rect.height())
        rect.setWidth(rect.width() + extent);
    if (m_totalDev.cx > rect.width())
        rect.setHeight(rect.height() + extent);
}

bool CScrollView32::OnScroll(UINT scrollCode, int pos, bool doScroll)
{
    const int oldX = m_pos[SB_HORZ];
    const int oldY = m_pos[SB_VERT];
    // Works out one direction's target. SB_LINEUP is 0, so "no scroll" needs another code: 0xFF
    // falls to the default, which keeps the position.
    auto step = [pos](int code, int position, int line, int page) -> int64_t {
        switch (code) {
        case SB_LINEUP:
            return int64_t(position) - line;
        case SB_LINEDOWN:
            return int64_t(position) + line;
        case SB_PAGEUP:
            return int64_t(position) - page;
        case SB_PAGEDOWN:
            return int64_t(position) + page;
        case SB_THUMBTRACK:
            return pos;
        case SB_TOP:
            return 0;
        // Aims far past the end and leaves it to OnScrollBy to cut the target to the limit.
        case SB_BOTTOM:
            return INT_MAX;
        default:
            return position;
        }
    };
    const int64_t x = step(int(scrollCode & 0xFF), oldX, m_lineDev.cx, m_pageDev.cx);
    const int64_t y = step(int((scrollCode >> 8) & 0xFF), oldY, m_lineDev.cy, m_pageDev.cy);
    const SIZE delta{ClampInt(x - oldX, INT_MIN, INT_MAX), ClampInt(y - oldY, INT_MIN, INT_MAX)};
    const bool scrolled = OnScrollBy(delta, doScroll);
    if (scrolled && doScroll)
        UpdateWindow();
    return scrolled;
}

bool CScrollView32::OnScrollBy(SIZE size, bool doScroll)
{
    const int x = ClampInt(int64_t(m_pos[SB_HORZ]) + size.cx, 0, m_limit[SB_HORZ]);
    const int y = ClampInt(int64_t(m_pos[SB_VERT]) + size.cy, 0, m_limit[SB_VERT]);
    // At an edge the clamped target equals the position, which counts as not scrolled. With
    // doScroll false the caller only learns whether a scroll would move anything.
    if (x == m_pos[SB_HORZ] && y == m_pos[SB_VERT])
        return false;
    if (doScroll)
        ScrollToDevicePosition(x, y);
    return true;
}

void CScrollView32::OnHScroll(int code, int pos)
{
    OnScroll(UINT(0xFF00 | (code & 0xFF)), pos, true);
}

void CScrollView32::OnVScroll(int code, int pos)
{
    OnScroll(UINT(0x00FF | ((code & 0xFF) << 8)), pos, true);
}

void CScrollView32::OnBarAction(int bar, int action)
{
    QScrollBar* control = m_bars[bar];
    // An action reported while another is being handled is dropped, so that one user step scrolls
    // the view once.
    if (!control || m_inBarAction)
        return;
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    default:
        return;
    }
    // The bar's own step is replaced by the view's: the position the view settles on is set
    // back into the bar.
    m_inBarAction = true;
    // Qt has already moved the slider to its proposed place but not yet changed the value, so the
    // thumb position must be read before the slider is set back.
    const int thumb = control->sliderPosition();
    control->setSliderPosition(m_pos[bar]);
    if (bar == SB_HORZ)
        OnHScroll(code, thumb);
    else
        OnVScroll(code, thumb);
    // Qt takes the bar's value from the slider position after this handler returns, so the bar
    // ends where the view did, even when the scroll was clamped.
    control->setSliderPosition(m_pos[bar]);
    m_inBarAction = false;
}

int CScrollView32::GetMouseScrollLines(bool refresh)
{
    // Without a QApplication there is no wheel setting to ask for, and 3 lines are assumed.
    if (gScrollLines == kNoLines || refresh)
        gScrollLines = qobject_cast<QApplication*>(QCoreApplication::instance())
                           ? QApplication::wheelScrollLines()
                           : 3;
    return gScrollLines;
}

void CScrollView32::SetMouseScrollLines(int lines)
{
    gScrollLines = lines;
}

bool CScrollView32::OnMouseWheel(UINT flags, int delta, QPoint)
{
    if (flags & (MK_SHIFT | MK_CONTROL))
        return false;
    // The vertical direction wins when both bars are needed; the wheel moves the content sideways
    // only when the horizontal bar is alone.
    const bool vertical = m_needed[SB_VERT];
    const bool horizontal = m_needed[SB_HORZ];
    if (!vertical && !horizontal)
        return false;
    const int lines = GetMouseScrollLines(false);
    // With 3 lines a notch and a line of 20, a delta of 120 gives n = -3 and a move of -60,
    // towards the top; a larger turn is cut to one page. When lines is -1, n goes unused and any
    // turn moves a whole page.
    const int n = MulDiv(-delta, lines, 120);
    const int page = vertical ? m_pageDev.cy : m_pageDev.cx;
    const int line = vertical ? m_lineDev.cy : m_lineDev.cx;
    int displacement;
    if (lines == -1)
        displacement = delta > 0 ? -page : page;
    else
        displacement = std::clamp(n * line, -page, page);
    const bool scrolled = vertical ? OnScrollBy(SIZE{0, displacement}, true)
                                   : OnScrollBy(SIZE{displacement, 0}, true);
    if (scrolled)
        UpdateWindow();
    return scrolled;
}

void CScrollView32::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    if (dc && m_mapMode != 0)
        dc->SetMapMode(m_mapMode);
    CView::OnPrepareDC(dc, info);
}

void CScrollView32::OnPaint(QPainter& painter)
{
    QImage& image = GetBackingImage();
    {
        // The inner block ends the dc's life before the image is drawn to the widget.
        CPainterDC dc(&image);
        OnPrepareDC(&dc, nullptr);
        OnDraw(&dc);
    }
    painter.drawImage(0, 0, image);
}

void CScrollView32::OnSize(int, int)
{
    UpdateBars();
}

bool CScrollView32::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (widget == GetWidget() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        UINT flags = 0;
        if (wheel->modifiers() & Qt::ShiftModifier)
            flags |= MK_SHIFT;
        if (wheel->modifiers() & Qt::ControlModifier)
            flags |= MK_CONTROL;
        const QPoint angle = wheel->angleDelta();
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        OnMouseWheel(flags, delta, wheel->position().toPoint());
        // The wheel event is used up even when nothing scrolled, so it is not passed on to CView.
        return true;
    }
    return CView::HandleWidgetEvent(widget, event);
}
