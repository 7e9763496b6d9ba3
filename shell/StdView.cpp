/*
 * Runs a scrolling child view that paints through a backing image and hands clicks and keys on to
 * its owner. CreateAt stores the placement, which later layouts read back through CalcWindowRect.
 * Painting and clicking both work between BeginDrawing and EndDrawing and add the scroll position
 * to get from window to content coordinates. Feedback is kept in content coordinates too, so it
 * moves with the cells.
 */
#include "shell/StdView.h"

#include "foundation/Input.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/UiDefs.h"
#include "shell/ViewHost.h"
#include "shell/controls/FloatWnd.h"
#include "shell/controls/Numeric.h"
#include "shell/controls/StdDlg.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kTransparent = 13; // CArtist::SetBackgroundMode

// The vertical scroll code in the high byte, no horizontal one.
UINT VerticalCode(int code)
{
    return UINT(0x00FF | ((code & 0xFF) << 8));
}

} // namespace

CStdView::CStdView() = default;

CStdView::~CStdView() = default;

bool CStdView::CreateAt(CWnd* parent, int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    // Without a parent widget the view starts as a single pixel at (left, top); QRect's second
    // corner is inclusive, hence the - 1 below.
    const int right = parentWidget ? parentWidget->width() : left + 1;
    const int bottom = parentWidget ? parentWidget->height() : top + 1;
    if (!CreateChild(parent, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))))
        return false;
    m_paneId = kPaneId;
    SetClientEdge(true);
    // The steps come before the content rectangle because SetContentRect passes them on to the
    // scroll bars.
    SetScrollSteps(kDefaultStep, kDefaultStep);
    SetContentRect(RECT{0, 0, 300, 300});
    LayoutIn(right, bottom);
    return true;
}

void CStdView::SetScrollSteps(int horizontal, int vertical)
{
    // Just stores the steps; they take effect at the next SetContentRect.
    m_lineX = horizontal;
    m_lineY = vertical;
}

void CStdView::SetContentRect(const RECT& rect)
{
    m_content = rect;
    SetScrollSizes(MM_TEXT, SIZE{rect.right - rect.left, rect.bottom - rect.top}, SIZE{0, 0},
                   SIZE{m_lineX, m_lineY});
}

void CStdView::InvalidateContent(const RECT* rect)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    if (!rect) {
        Invalidate();
        return;
    }
    // With the view scrolled to y 300, a row at content y 320 is repainted at window y 20.
    const POINT origin = GetScrollPosition();
    widget->update(QRect(rect->left - origin.x, rect->top - origin.y, rect->right - rect->left,
                         rect->bottom - rect->top));
}

void CStdView::CalcWindowRect(QRect& rect, int adjustType)
{
    rect.moveTo(m_left, m_top);
    if (m_width != 0)
        rect.setWidth(m_width);
    if (m_height != 0)
        rect.setHeight(m_height);
    CScrollView32::CalcWindowRect(rect, adjustType);
}

void CStdView::LayoutIn(int clientWidth, int clientHeight)
{
    // Offers what the parent has left beyond the corner, at least 0: a client 400 wide with m_left
    // 30 offers 370, which CalcWindowRect replaces when m_width is not 0.
    QRect rect(0, 0, std::max(0, clientWidth - m_left), std::max(0, clientHeight - m_top));
    CalcWindowRect(rect, kAdjustBorder);
    MoveViewWindow(rect);
}

void CStdView::ScrollToDevicePosition(int x, int y)
{
    // Read before the bars move, or the distance below would come out as 0. Going from y 100 to
    // 116 gives dy = -16, so the picture moves up.
    const POINT old = GetDeviceScrollPosition();
    SetScrollPos(SB_HORZ, x, true);
    SetScrollPos(SB_VERT, y, true);
    if (old.x != x || old.y != y)
        ScrollContents(old.x - x, old.y - y);
}

void CStdView::ScrollContents(int dx, int dy)
{
    ScrollWindow(dx, dy);
}

void CStdView::SetFeedback(const RECT* rect)
{
    // The old outline is marked for repainting while m_feedback still holds its place; otherwise
    // its inverted pixels would stay on the screen.
    if (m_hasFeedback)
        InvalidateContent(&m_feedback);
    m_hasFeedback = rect != nullptr;
    if (rect) {
        m_feedback = *rect;
        InvalidateContent(&m_feedback);
    }
    // Paints now, so that the outline keeps up with a drag that has not yet returned to the event
    // loop.
    UpdateWindow();
}

void CStdView::OnPaint(QPainter& painter)
{
    ++m_paints;
    QImage& image = GetBackingImage();
    {
        // The inner block ends the dc before the image is copied to the widget, so no drawing into
        // the image is still open then.
        CPainterDC dc(&image);
        OnPrepareDC(&dc, nullptr);
        BeginDrawing(&dc);
        const RECT client{0, 0, image.width(), image.height()};
        // The white fill uses window coordinates and so comes before the origin moves.
        if (gCurrentArtist)
            gCurrentArtist->FillRectIndex(client, kColorWhite);
        const POINT origin = GetScrollPosition();
        dc.SetWindowOrg(origin.x, origin.y);
        // An image 200 high with the scroll position at y 300 asks DrawCells for y 300 to 500.
        const RECT clip{client.left + origin.x, client.top + origin.y, client.right + origin.x,
                        client.bottom + origin.y};
        DrawCells(clip);
        // Comes after the cells, which would paint over it, and while the origin is still at the
        // scroll position.
        if (m_hasFeedback)
            dc.InvertRect(m_feedback);
        EndDrawing();
    }
    painter.drawImage(0, 0, image);
}

void CStdView::RunClick(QPoint client, UINT flags)
{
    ReadModifierKeys();
    // The button handlers have done this already; here it serves callers that come to RunClick
    // directly.
    if (ActiveNumeric)
        ActiveNumeric->Close();
    std::unique_ptr<CDC> dc = GetDC();
    OnPrepareDC(dc.get(), nullptr);
    BeginDrawing(dc.get());
    if (gCurrentArtist) {
        gCurrentArtist->SetFontSpec(gUIFont);
        gCurrentArtist->SetBackgroundMode(kTransparent);
    }
    const POINT origin = GetScrollPosition();
    // An override runs with drawing already prepared and the UI font chosen, so it can draw or
    // measure text straight away.
    OnCellClick(client.x() + origin.x, client.y() + origin.y, flags);
    EndDrawing();
    GetViewHost().RestoreFocus();
}

void CStdView::OnLButtonDown(UINT flags, QPoint point)
{
    if (ActiveNumeric)
        ActiveNumeric->Close();
    // Set before RunClick, so that OnCellClick can tell a single click from a double one.
    gClickState = kSingleClick;
    RunClick(point, flags);
}

void CStdView::OnLButtonDblClk(UINT flags, QPoint point)
{
    if (ActiveNumeric)
        ActiveNumeric->Close();
    gClickState = kDoubleClick;
    RunClick(point, flags);
}

void CStdView::OnKeyDown(UINT vk, UINT flags)
{
    switch (vk) {
    case VK_PRIOR:
        OnScroll(VerticalCode(SB_PAGEUP), 0, true);
        return;
    case VK_NEXT:
        OnScroll(VerticalCode(SB_PAGEDOWN), 0, true);
        return;
    case VK_END:
        OnScroll(VerticalCode(SB_BOTTOM), 0, true);
        return;
    case VK_HOME:
        OnScroll(VerticalCode(SB_TOP), 0, true);
        return;
    case VK_LEFT:
        PassToParent(kCharLeft, flags);
        return;
    case VK_UP:
        PassToParent(kCharUp, flags);
        return;
    case VK_RIGHT:
        PassToParent(kCharRight, flags);
        return;
    case VK_DOWN:
        PassToParent(kCharDown, flags);
        return;
    case VK_DELETE:
        PassToParent(kCharDelete, flags);
        return;
    default:
        return;
    }
}

void CStdView::OnChar(UINT ch, UINT flags)
{
    PassToParent(ch, flags);
}

void CStdView::PassToParent(UINT ch, UINT flags)
{
    QWidget* widget = GetWidget();
    // The nearest CFloatWnd up the chain of parents takes the key; without one the key is dropped.
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* tool = dynamic_cast<CFloatWnd*>(CWnd::FromWidget(up))) {
            tool->OnKey(ch, flags);
            return;
        }
}
