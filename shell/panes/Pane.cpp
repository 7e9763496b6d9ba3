/*
 * Base behaviour of a child pane: it places itself in its parent, repaints its invalid area into a
 * backing image, and runs clicks and drags inside a drawing context. Invalidation gathers a region
 * that the next paint event draws and clears before copying the image to the widget. A change of
 * bounds can be passed along the sibling panes, each realigning by its own rule. Derived panes
 * supply the content and the mouse reactions by overriding the empty handlers.
 */
#include "shell/panes/Pane.h"

#include "foundation/Input.h"
#include "notation/DrawingContext.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/GestureController.h"
#include "shell/controls/Numeric.h"
#include "shell/controls/StdDlg.h"
#include "shell/panes/PaneDragTask.h"

#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kPaneProperty = "zinPane";

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Adds the width to the left edge because QRect::right() is one less than the exclusive edge a
// RECT holds: x 10 with width 5 gives right 15, where QRect::right() would give 14.
RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Both edges of the limit are allowed results: with left 0 and right 100, x 120 becomes 100 and x
// -5 becomes 0.
POINT ClampPoint(const RECT& limit, POINT p)
{
    p.x = std::max<int32_t>(limit.left, std::min<int32_t>(p.x, limit.right));
    p.y = std::max<int32_t>(limit.top, std::min<int32_t>(p.y, limit.bottom));
    return p;
}

} // namespace

CPane::CPane() = default;

CPane::~CPane()
{
    // An invalid QVariant removes the dynamic property, so FromWidget no longer returns this pane
    // should the widget still be reachable.
    if (QWidget* widget = GetWidget())
        widget->setProperty(kPaneProperty, QVariant());
}

bool CPane::Create(CWnd* parent, void* owner, const QRect& rect, int16_t hAlign, int16_t vAlign)
{
    m_owner = owner;
    m_parent = parent;
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    m_x = rect.x();
    m_y = rect.y();
    m_width = int16_t(rect.width());
    m_height = int16_t(rect.height());
    if (!CreateChild(parent, rect))
        return false;
    QWidget* widget = GetWidget();
    widget->setWindowTitle(QString::fromLatin1(kWindowText));
    // Stored as a CPane pointer, which is exactly the type FromWidget casts back to. Storing a
    // derived pointer could give a wrong address for a class with several bases.
    widget->setProperty(kPaneProperty, QVariant::fromValue(static_cast<void*>(this)));
    widget->setFocusPolicy(Qt::ClickFocus);
    InvalidateRect(nullptr, true);
    Enable(true);
    return true;
}

// Both marks set in Create are needed, so changing the window title later makes the widget stop
// counting as a pane.
bool CPane::IsPaneWidget(const QWidget* widget)
{
    return widget && widget->windowTitle() == QLatin1String(kWindowText) &&
           widget->property(kPaneProperty).isValid();
}

CPane* CPane::FromWidget(const QWidget* widget)
{
    if (!IsPaneWidget(widget))
        return nullptr;
    return static_cast<CPane*>(widget->property(kPaneProperty).value<void*>());
}

void CPane::Draw(const RECT&) {}
void CPane::OnClick(int, int, UINT) {}
void CPane::OnRightClick(int, int, UINT) {}
void CPane::OnKey(int, UINT) {}
void CPane::OnMouseMove(int, int, UINT) {}

void CPane::MoveTo(int x, int y, bool redraw)
{
    m_x = x;
    m_y = y;
    if (QWidget* widget = GetWidget())
        widget->move(x, y);
    if (redraw)
        InvalidateRect(nullptr, true);
}

void CPane::SetBounds(int x, int y, int width, int height)
{
    m_x = x;
    m_y = y;
    m_width = int16_t(width);
    m_height = int16_t(height);
    // The widget gets no negative size, but the fields keep the computed one, so opposite deltas
    // cancel out: width 10 less 15 is stored as -5 and shown as 0, and adding 15 later gives 10
    // again.
    if (QWidget* widget = GetWidget())
        widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    InvalidateRect(nullptr, true);
}

// An axis that is not asked for keeps its stored position and size.
void CPane::FitToParent(bool horizontal, bool vertical)
{
    if (!m_parent)
        return;
    m_parentRect = ToRect(m_parent->GetClientRect());
    int x = m_x, y = m_y, width = m_width, height = m_height;
    if (horizontal) {
        x = 0;
        width = m_parentRect.right - m_parentRect.left;
    }
    if (vertical) {
        y = 0;
        height = m_parentRect.bottom - m_parentRect.top;
    }
    SetBounds(x, y, width, height);
}

// The delta is not a rectangle: left and top shift the position, right and bottom are added to the
// size. With {0, 20, 0, -20} the pane moves down 20 and loses 20 in height, so its bottom edge
// stays put.
void CPane::Offset(const RECT& delta, bool update)
{
    SetBounds(m_x + delta.left, m_y + delta.top, m_width + delta.right, m_height + delta.bottom);
    RealignFollowing(delta);
    if (update)
        UpdateNow();
}

void CPane::Realign(const RECT& delta)
{
    if (!m_parent)
        return;
    m_parentRect = ToRect(m_parent->GetClientRect());
    int x = m_x, y = m_y, width = m_width, height = m_height;
    // Start and end alignment are computed from the parent's current size, so a pane 100 wide in a
    // parent 800 wide lands at x 700 for the end. Stretch applies the delta to the stored bounds
    // instead, and any other value leaves the axis alone.
    switch (m_hAlign) {
    case kAlignStart:
        x = m_parentRect.left;
        break;
    case kAlignEnd:
        x = m_parentRect.right - width;
        break;
    case kAlignStretch:
        x += delta.left;
        width += delta.right;
        break;
    default:
        break;
    }
    switch (m_vAlign) {
    case kAlignStart:
        y = m_parentRect.top;
        break;
    case kAlignEnd:
        y = m_parentRect.bottom - height;
        break;
    case kAlignStretch:
        y += delta.top;
        height += delta.bottom;
        break;
    default:
        break;
    }
    SetBounds(x, y, width, height);
    RealignFollowing(delta);
}

// Each following pane realigns itself by the same delta and passes it on in turn, so the walk
// here only reaches the next pane.
void CPane::RealignFollowing(const RECT& delta)
{
    QWidget* widget = GetWidget();
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent)
        return;
    bool after = false;
    // Qt keeps children in creation order until one is raised or lowered, so restacking panes also
    // changes which one follows which.
    for (QObject* child : parent->children()) {
        if (child == widget) {
            after = true;
            continue;
        }
        if (!after || !child->isWidgetType())
            continue;
        if (CPane* pane = FromWidget(static_cast<QWidget*>(child))) {
            pane->Realign(delta);
            return;
        }
    }
}

void CPane::Enable(bool on)
{
    m_enabled = on ? 1 : 0;
    if (QWidget* widget = GetWidget())
        widget->setEnabled(on);
}

RECT CPane::GetClientArea() const
{
    return ToRect(GetClientRect());
}

RECT CPane::GetLocalRect() const
{
    QRect r = GetClientRect();
    return RECT{0, 0, r.width(), r.height()};
}

void CPane::InvalidateRect(const RECT* rect, bool erase)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    QRect area = rect ? ToQRect(*rect) & widget->rect() : widget->rect();
    if (area.isEmpty())
        return;
    m_invalid += area;
    // The flag covers the whole pending region: one request with erase makes the next paint erase
    // all it repaints, even parts invalidated without it.
    m_erase = m_erase || erase;
    widget->update(area);
}

void CPane::UpdateNow()
{
    if (QWidget* widget = GetWidget())
        widget->repaint();
}

std::unique_ptr<CDC> CPane::GetClientDC()
{
    return GetDC();
}

void CPane::ShowDrawing()
{
    Invalidate();
}

void CPane::EraseBackground(CDC& dc, const RECT& rect)
{
    dc.FillSolidRect(rect, dc.GetBkColor());
}

void CPane::OnPaint(QPainter& painter)
{
    QImage& image = GetBackingImage();
    // With no pending region the image is copied as it stands, and Draw is not called.
    if (!m_invalid.isEmpty()) {
        // The bounding rectangle is repainted, not the exact region, so two small areas in
        // opposite corners repaint everything between them.
        const QRect area = m_invalid.boundingRect() & QRect(QPoint(0, 0), image.size());
        const bool erase = m_erase;
        // Cleared before drawing, so that what Draw invalidates is kept for the next round instead
        // of being wiped afterwards.
        m_invalid = QRegion();
        m_erase = false;
        if (!area.isEmpty()) {
            CPainterDC dc(&image);
            dc.SetScreenToClient([this](POINT screen) {
                QPoint p = ScreenToClient(QPoint(screen.x, screen.y));
                return POINT{p.x(), p.y()};
            });
            BeginDrawing(&dc);
            // Runs before the clip is set, so it is not confined to the update area, and before
            // the erase and Draw.
            OnBeginPaint();
            const RECT update = ToRect(area);
            dc.IntersectClipRect(update);
            if (erase)
                EraseBackground(dc, update);
            Draw(update);
            EndDrawing();
        }
        // Whatever the paint itself invalidated is painted in the next round.
        if (!m_invalid.isEmpty())
            GetWidget()->update(m_invalid.boundingRect());
    }
    painter.drawImage(0, 0, image);
}

void CPane::OnSize(int, int)
{
    InvalidateRect(nullptr, true);
}

// Wraps one click in a drawing context, with the mouse captured if asked. An open numeric field is
// closed first, before the handler runs. The state is 1 for a single press and 2 for a double
// click.
void CPane::RunClick(int16_t clickState, bool capture, bool right, QPoint point, UINT flags)
{
    ReadModifierKeys();
    if (ActiveNumeric)
        ActiveNumeric->Close();
    std::unique_ptr<CDC> dc = GetDC();
    BeginDrawing(dc.get());
    gClickState = clickState;
    if (capture)
        SetCapture();
    try {
        if (right)
            OnRightClick(point.x(), point.y(), flags);
        else
            OnClick(point.x(), point.y(), flags);
    } catch (...) {
        // Capture and drawing context are given back here too, since the lines after the try block
        // are skipped when the handler throws.
        if (capture)
            ReleaseCapture();
        EndDrawing();
        ShowDrawing();
        throw;
    }
    if (capture)
        ReleaseCapture();
    EndDrawing();
    ShowDrawing();
}

void CPane::OnLButtonDown(UINT flags, QPoint point)
{
    RunClick(1, true, false, point, flags);
}

void CPane::OnLButtonDblClk(UINT flags, QPoint point)
{
    RunClick(2, false, false, point, flags);
}

void CPane::OnRButtonDown(UINT flags, QPoint point)
{
    RunClick(1, false, true, point, flags);
}

void CPane::OnMouseMove(UINT flags, QPoint point)
{
    // While a drag runs, the window system's moves (one may come between a click's press and
    // release without the pointer moving) are the drag's: a hover's hit test would put another
    // part in place of the one pressed.
    if (m_dragging)
        return;
    OnMouseMove(point.x(), point.y(), flags);
}

void CPane::OnChar(UINT ch, UINT flags)
{
    OnKey(int(ch), flags);
}

// Runs the task from press to release and returns when the gesture ends; the callbacks refer to
// locals of this call. Tracked points are mapped and clamped to the limit, while the start is
// passed on as given.
void CPane::RunDrag(IPaneDragTask& task, POINT start, const RECT& limit)
{
    // Each step of the task runs in a drawing context of its own on the pane, as the loop polls
    // the pointer while a button is held.
    std::exception_ptr failure;
    auto step = [&](auto&& call) {
        // After the first exception the task gets no further calls, not even the release. The
        // exception is held until the gesture has finished and is rethrown at the end.
        if (failure)
            return;
        std::unique_ptr<CDC> dc = GetDC();
        BeginDrawing(dc.get());
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        EndDrawing();
        ShowDrawing();
    };
    POINT previous = start;
    POINT current = start;
    CGestureController gesture(this, 10);
    CGestureController::TCallbacks callbacks;
    callbacks.onBegin = [&](QPoint) { step([&] { task.OnMouseDown(start); }); };
    callbacks.onTrack = [&](QPoint p) {
        current = ClampPoint(limit, MapPoint(POINT{p.x(), p.y()}));
        step([&] { task.OnMouseMove(current, previous, start); });
        // Updated after the step, so the task sees the move between two points: tracking x 30 then
        // 45 passes 45 with previous 30.
        previous = current;
    };
    // The release point itself is ignored. The task gets the last tracked point, and current and
    // previous are equal by then.
    callbacks.onEnd = [&](QPoint) { step([&] { task.OnMouseUp(current, previous, start); }); };
    struct TDragging {
        bool& flag;
        const bool was;
        explicit TDragging(bool& dragging) : flag(dragging), was(dragging) { flag = true; }
        // Restores the earlier value rather than false, so a drag nested in another leaves the
        // outer one still marked, and the flag is reset even if the gesture throws.
        ~TDragging() { flag = was; }
    };
    {
        const TDragging dragging(m_dragging);
        gesture.Run(std::move(callbacks));
    }
    if (failure)
        std::rethrow_exception(failure);
}
