/*
 * Lays out the splitter together with its owner's hook, sizes the shared scroll bars and keeps the
 * panes of a row or column scrolling in step. The inside rectangle, the corner box and the split
 * bars take their bar sizes from the same two getters, so a change there moves them all together.
 * DoScroll lets the given pane scroll first and then repeats the step for its partners from the
 * bar position noted beforehand.
 */
#include "shell/SplitterWndEx.h"

#include "platform/Screen.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

int CSplitterWndEx::GetScrollBarWidth() const
{
    // With the hook's default of 18, a system width of 16 gives 18 and one of 20 gives 20.
    return std::max(m_hook ? m_hook->GetScrollBarWidth() : 0, GetSystemMetrics(SM_CXVSCROLL));
}

int CSplitterWndEx::GetScrollBarHeight() const
{
    return std::max(m_hook ? m_hook->GetScrollBarHeight() : 0, GetSystemMetrics(SM_CYHSCROLL));
}

void CSplitterWndEx::ShowScrollBars(bool show)
{
    // There is one horizontal bar per column and one vertical bar per row, found by consecutive
    // ids; a missing bar is skipped.
    for (int col = 0; col < GetColumnCount(); ++col)
        if (QScrollBar* bar = GetScrollBar(kFirstHorzBarId + UINT(col)))
            bar->setVisible(show);
    for (int row = 0; row < GetRowCount(); ++row)
        if (QScrollBar* bar = GetScrollBar(kFirstVertBarId + UINT(row)))
            bar->setVisible(show);
}

void CSplitterWndEx::RecalcLayout()
{
    // The bars stay hidden until the hook has placed them, so they are not seen at their old
    // places among moved panes. Without a hook their visibility is left alone.
    if (m_hook)
        ShowScrollBars(false);
    CSplitterWnd::RecalcLayout();
    if (m_hook) {
        m_hook->OnRecalcLayout(this);
        ShowScrollBars(true);
    }
}

int CSplitterWndEx::HitTest(QPoint point) const
{
    const int hit = CSplitterWnd::HitTest(point);
    // The ruler row keeps its height, and so does the corner where its divider meets the first.
    return hit == kRowDivider1 || hit == kIntersection1 ? kNoHit : hit;
}

void CSplitterWndEx::GetInsideRect(QRect& rect) const
{
    rect = GetClientRect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // An 18-pixel bar takes 17 pixels here, so a full-width bar that starts just right of the
    // inside reaches one pixel into the border.
    if (m_scrollStyle & kVertScroll)
        rect.setRight(rect.right() - (GetScrollBarWidth() - 1));
    if (m_scrollStyle & kHorzScroll)
        rect.setBottom(rect.bottom() - (GetScrollBarHeight() - 1));
}

QRect CSplitterWndEx::GetCornerBox() const
{
    if ((m_scrollStyle & (kVertScroll | kHorzScroll)) != (kVertScroll | kHorzScroll))
        return QRect();
    QRect inside;
    GetInsideRect(inside);
    // QRect::right() is the last pixel inside, so the box starts one further on.
    return QRect(inside.right() + 1, inside.bottom() + 1, GetScrollBarWidth(),
                 GetScrollBarHeight());
}

void CSplitterWndEx::DrawAllSplitBars(CDC* dc, int insideWidth, int insideHeight)
{
    DrawSplitBars(dc, insideWidth, insideHeight, GetScrollBarWidth() - 1, GetScrollBarHeight() - 1);
    const QRect box = GetCornerBox();
    if (box.isEmpty())
        return;
    // RECT ends are exclusive, hence left plus width and not right(). Without a dc the box is
    // marked for repainting instead.
    if (dc)
        dc->FillSolidRect(
            RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()},
            GetSysColor(COLOR_BTNFACE));
    else if (GetWidget())
        GetWidget()->update(box);
}

bool CSplitterWndEx::DoScroll(CWnd* pane, int horzCode, int vertCode, int pos, bool doScroll)
{
    int row = 0, col = 0;
    auto* view = dynamic_cast<CView*>(pane);
    if (!view || !IsChildPane(pane, &row, &col))
        return false;
    QScrollBar* vertBar = GetScrollBar(kFirstVertBarId + UINT(row));
    QScrollBar* horzBar = GetScrollBar(kFirstHorzBarId + UINT(col));
    // Noted before the first OnScroll, which may move the bars that the partner panes share.
    const int vertBefore = vertBar ? vertBar->value() : 0;
    const int horzBefore = horzBar ? horzBar->value() : 0;
    // Cut to a byte, kNoScroll (-1) becomes 0xFF. Horizontal goes in the low byte and vertical in
    // the high one: vertical code 1 alone packs to 0x01FF.
    const UINT h = UINT(horzCode) & 0xFF;
    const UINT v = UINT(vertCode) & 0xFF;
    bool scrolled = view->OnScroll(h | v << 8, pos, doScroll);
    // The other panes of the row (column) scroll from where the shared bar stood.
    if (vertBar && vertCode != kNoScroll)
        for (int other = 0; other < GetColumnCount(); ++other) {
            auto* partner = dynamic_cast<CView*>(GetPane(row, other));
            if (other == col || !partner)
                continue;
            {
                // Without the blocker, putting the bar back would send its value-changed signal
                // and could set off another scroll. The braces end the block before the partner
                // scrolls.
                const QSignalBlocker quiet(vertBar);
                vertBar->setValue(vertBefore);
            }
            // The low byte 0xFF keeps the partner from moving sideways. Unlike ||, the |= makes
            // the call even when an earlier pane has already scrolled.
            scrolled |= partner->OnScroll(0x00FF | v << 8, pos, doScroll);
        }
    if (horzBar && horzCode != kNoScroll)
        for (int other = 0; other < GetRowCount(); ++other) {
            auto* partner = dynamic_cast<CView*>(GetPane(other, col));
            if (other == row || !partner)
                continue;
            {
                const QSignalBlocker quiet(horzBar);
                horzBar->setValue(horzBefore);
            }
            scrolled |= partner->OnScroll(0xFF00 | h, pos, doScroll);
        }
    return scrolled;
}

bool CSplitterWndEx::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (widget == GetWidget() && event->type() == QEvent::Wheel) {
        event->accept();
        return true; // the panes scroll with the wheel themselves
    }
    return CSplitterWnd::HandleWidgetEvent(widget, event);
}
