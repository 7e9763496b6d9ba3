/*
 * Divides a window into a fixed grid of panes with dividers to drag and scroll bars shared by a
 * whole column or row. CreateStatic sets up the grid and the bars and has to come first;
 * CreateView then fills the cells. Ideal and minimum sizes are the input, and RecalcLayout turns
 * them into the current sizes from which positions, hit tests and drawing are all worked out, so a
 * changed ideal shows after the next RecalcLayout. A drag starts in OnLButtonDown and takes effect
 * when the button is released, where EndTracking stores new ideal sizes and lays out again.
 */
#include "platform/ui/SplitterWnd.h"

#include "platform/Screen.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/View.h"

#include <QAbstractSlider>
#include <QCursor>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

namespace {

// The scroll code of a scroll bar's action; -1 for none.
int SplitterScrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return -1;
    }
}

// Lays out one direction: all but the last get their ideal size while room is left (none when
// the ideal is below the minimum); the last gets the rest.
void SplitterLayoutLine(std::vector<CSplitterWnd::TRowColInfo>& line, int room, int gap)
{
    const int count = int(line.size());
    for (int n = 0; n < count; ++n) {
        CSplitterWnd::TRowColInfo& info = line[n];
        // The room can fall below 0 once a gap is taken off: with room 30, a first ideal of 30 and
        // a gap of 5, it is -5 and what follows gets 0.
        if (room <= 0) {
            info.current = 0;
            continue;
        }
        // The last one takes the rest whatever its own ideal and minimum say.
        if (n == count - 1) {
            info.current = room;
            break;
        }
        // With room 100, a gap of 5 and ideals of 30 and 40, the first two get 30 and 40 and the
        // last gets 20. An ideal of 10 with a minimum of 20 collapses to 0, but its gap is still
        // taken off, as ColumnLeft and RowTop expect.
        info.current = info.ideal < info.minimum ? 0 : std::min(info.ideal, room);
        room -= info.current + gap;
    }
}

// The row above and the column left of the divider (or meeting of dividers) a hit code names;
// -1 where it names none.
void SplitterHitCell(int hit, int& row, int& col)
{
    row = col = -1;
    // Just the lower bounds are tested, so the ranges must be checked from the highest code down.
    if (hit >= CSplitterWnd::kIntersection1) {
        // Undoes the packing in HitTest and must use the same 15: row 1 and column 2 are packed as
        // 17, and 17 / 15 = 1, 17 % 15 = 2. This works while a column divider's index stays below
        // 15.
        row = (hit - CSplitterWnd::kIntersection1) / 15;
        col = (hit - CSplitterWnd::kIntersection1) % 15;
    } else if (hit >= CSplitterWnd::kColumnDivider1) {
        col = hit - CSplitterWnd::kColumnDivider1;
    } else if (hit >= CSplitterWnd::kRowDivider1) {
        row = hit - CSplitterWnd::kRowDivider1;
    }
}

RECT SplitterRect(int left, int top, int right, int bottom)
{
    return RECT{left, top, right, bottom};
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

bool CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, const QRect& rect)
{
    // A grid is set up once. If the window can't be created, m_rows is still 0 and the call may be
    // repeated.
    if (m_rows || rows < 1 || cols < 1 || rows > kMaxRowsCols || cols > kMaxRowsCols)
        return false;
    if (!CreateChild(parent, rect))
        return false;
    // A click on a divider must not take the keyboard focus from the pane that has it.
    GetWidget()->setFocusPolicy(Qt::NoFocus);
    m_rows = rows;
    m_cols = cols;
    m_rowInfo.assign(std::size_t(rows), TRowColInfo{});
    m_colInfo.assign(std::size_t(cols), TRowColInfo{});
    // Cells are stored row by row: the pane at (row, col) has the index row * cols + col.
    m_panes.assign(std::size_t(rows * cols), nullptr);
    m_scrollStyle = style & (kHorzScroll | kVertScroll);
    auto makeBar = [this](Qt::Orientation orientation, bool horizontal, int index) {
        // The splitter's widget is the bar's parent and deletes it, so the vectors hold bars they
        // don't own.
        auto* bar = new QScrollBar(orientation, GetWidget());
        // The name is the bar's id as a decimal number, the same id that GetScrollBar takes.
        bar->setObjectName(
            QString::number((horizontal ? kFirstHorzBarId : kFirstVertBarId) + UINT(index)));
        QObject::connect(
            bar, &QAbstractSlider::actionTriggered, [this, bar, horizontal, index](int action) {
                // Every pane of the column (row) scrolls from the position the bar had before.
                const int code = SplitterScrollCode(action);
                if (code < 0)
                    return;
                // Qt sends this signal after moving the slider position but before changing the
                // value, so value() is still the old position.
                const int before = bar->value();
                const int count = horizontal ? m_rows : m_cols;
                for (int n = 0; n < count; ++n) {
                    auto* view =
                        dynamic_cast<CView*>(horizontal ? GetPane(n, index) : GetPane(index, n));
                    // Empty cells and panes that are not views are passed over.
                    if (!view)
                        continue;
                    if (n > 0) {
                        // A view may have moved the shared bar while scrolling. The signals are
                        // blocked so that putting it back is not reported as another change.
                        const QSignalBlocker quiet(bar);
                        bar->setValue(before);
                    }
                    // One byte holds the code and the unused one is 0xFF: the horizontal code is
                    // in the low byte, the vertical one in the high byte. SB_LINEDOWN, which is 1,
                    // gives 0xFF01 or 0x01FF.
                    const UINT scrollCode =
                        horizontal ? UINT(0xFF00 | code) : UINT(0x00FF | (code << 8));
                    view->OnScroll(scrollCode, bar->sliderPosition(), true);
                }
                // Qt sets the value from the slider position once this handler returns. Making the
                // two equal keeps the bar where the views left it.
                bar->setSliderPosition(bar->value());
            });
        bar->show();
        return bar;
    };
    if (m_scrollStyle & kHorzScroll)
        for (int col = 0; col < cols; ++col)
            m_horzBars.push_back(makeBar(Qt::Horizontal, true, col));
    if (m_scrollStyle & kVertScroll)
        for (int row = 0; row < rows; ++row)
            m_vertBars.push_back(makeBar(Qt::Vertical, false, row));
    return true;
}

bool CSplitterWnd::CreateView(int row, int col, CWnd* pane, QSize size)
{
    // Before CreateStatic the grid has 0 rows, so every cell is refused. A cell that is taken is
    // refused too; its pane is not replaced.
    if (!pane || row < 0 || col < 0 || row >= m_rows || col >= m_cols ||
        m_panes[std::size_t(row * m_cols + col)])
        return false;
    if (!pane->GetWidget()) {
        if (!pane->CreateChild(this, QRect(QPoint(0, 0), size)))
            return false;
    } else {
        // Qt hides a widget when its parent changes, so it has to be shown again.
        pane->GetWidget()->setParent(GetWidget());
        pane->GetWidget()->show();
    }
    m_panes[std::size_t(row * m_cols + col)] = pane;
    // The size applies to the whole row and column, so the pane created last in a row decides its
    // ideal height. The panes get their places in RecalcLayout, which is not called here.
    m_rowInfo[std::size_t(row)].ideal = size.height();
    m_colInfo[std::size_t(col)].ideal = size.width();
    return true;
}

// Null means either a position outside the grid or a cell without a pane.
CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return nullptr;
    return m_panes[std::size_t(row * m_cols + col)];
}

// The outputs are optional and are written just when the pane is found; otherwise they keep the
// caller's values.
bool CSplitterWnd::IsChildPane(const CWnd* pane, int* row, int* col) const
{
    if (!pane)
        return false;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            if (m_panes[std::size_t(r * m_cols + c)] == pane) {
                if (row)
                    *row = r;
                if (col)
                    *col = c;
                return true;
            }
    return false;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= m_rows)
        return;
    // Negative sizes become 0. The current size stays as it is until RecalcLayout.
    m_rowInfo[std::size_t(row)].ideal = std::max(0, ideal);
    m_rowInfo[std::size_t(row)].minimum = std::max(0, minimum);
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum)
{
    if (col < 0 || col >= m_cols)
        return;
    m_colInfo[std::size_t(col)].ideal = std::max(0, ideal);
    m_colInfo[std::size_t(col)].minimum = std::max(0, minimum);
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    // A row outside the grid reads as 0 and 0, which looks the same as a collapsed row without a
    // minimum.
    current = minimum = 0;
    if (row < 0 || row >= m_rows)
        return;
    current = m_rowInfo[std::size_t(row)].current;
    minimum = m_rowInfo[std::size_t(row)].minimum;
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const
{
    current = minimum = 0;
    if (col < 0 || col >= m_cols)
        return;
    current = m_colInfo[std::size_t(col)].current;
    minimum = m_colInfo[std::size_t(col)].minimum;
}

// The ideal can differ from the current size, since the last row takes what is left and the others
// may be cut or collapsed.
int CSplitterWnd::GetRowIdeal(int row) const
{
    return row >= 0 && row < m_rows ? m_rowInfo[std::size_t(row)].ideal : 0;
}

int CSplitterWnd::GetColumnIdeal(int col) const
{
    return col >= 0 && col < m_cols ? m_colInfo[std::size_t(col)].ideal : 0;
}

QScrollBar* CSplitterWnd::GetScrollBar(UINT id) const
{
    // Ids run on from the first one by column or row; without the matching scroll style the vector
    // is empty and no id fits.
    if (id >= kFirstHorzBarId && id < kFirstHorzBarId + m_horzBars.size())
        return m_horzBars[id - kFirstHorzBarId];
    if (id >= kFirstVertBarId && id < kFirstVertBarId + m_vertBars.size())
        return m_vertBars[id - kFirstVertBarId];
    return nullptr;
}

int CSplitterWnd::ColumnLeft(int col) const
{
    int x = m_inside.left();
    // Each column before this one counts with its gap, even when collapsed: after widths of 30 and
    // 0, column 2 starts 30 pixels and two gaps from the left.
    for (int c = 0; c < col && c < m_cols; ++c)
        x += m_colInfo[std::size_t(c)].current + kDividerGap;
    return x;
}

int CSplitterWnd::RowTop(int row) const
{
    int y = m_inside.top();
    for (int r = 0; r < row && r < m_rows; ++r)
        y += m_rowInfo[std::size_t(r)].current + kDividerGap;
    return y;
}

// A collapsed row or column gives an empty rectangle, and so does a cell outside the grid; callers
// test isEmpty for both.
QRect CSplitterWnd::GetCellRect(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return QRect();
    return QRect(ColumnLeft(col), RowTop(row), m_colInfo[std::size_t(col)].current,
                 m_rowInfo[std::size_t(row)].current);
}

int CSplitterWnd::VertBarWidth() const
{
    return GetSystemMetrics(SM_CXVSCROLL);
}

int CSplitterWnd::HorzBarHeight() const
{
    return GetSystemMetrics(SM_CYHSCROLL);
}

// What is left for panes and dividers once the border is off, and a strip at the right or bottom
// for the bars where the style asks for them.
void CSplitterWnd::GetInsideRect(QRect& rect) const
{
    rect = GetClientRect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    if (m_scrollStyle & kVertScroll)
        rect.setRight(rect.right() - VertBarWidth());
    if (m_scrollStyle & kHorzScroll)
        rect.setBottom(rect.bottom() - HorzBarHeight());
}

void CSplitterWnd::RecalcLayout()
{
    // While CreateStatic is still making the window, m_rows is 0, so a size event arriving then
    // does nothing.
    if (!m_rows || !GetWidget())
        return;
    // This must come first: the sizes below are shared out from m_inside, and ColumnLeft and
    // RowTop start at its corner.
    GetInsideRect(m_inside);
    SplitterLayoutLine(m_colInfo, m_inside.width(), kDividerGap);
    SplitterLayoutLine(m_rowInfo, m_inside.height(), kDividerGap);
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col) {
            CWnd* pane = GetPane(row, col);
            if (!pane || !pane->GetWidget())
                continue;
            const QRect cell = GetCellRect(row, col);
            // A pane in a collapsed cell is hidden and keeps its old geometry, so it comes back
            // when the cell has room again.
            pane->GetWidget()->setVisible(!cell.isEmpty());
            if (!cell.isEmpty())
                pane->MoveWindow(cell);
        }
    // The bars lie beside the inside rectangle, along their column or row.
    for (int col = 0; col < int(m_horzBars.size()); ++col) {
        const QRect cell = GetCellRect(0, col);
        // QRect's bottom() is the last row of pixels inside, so one more is the first row below;
        // right() works the same way for the vertical bars.
        m_horzBars[std::size_t(col)]->setGeometry(cell.left(), m_inside.bottom() + 1,
                                                  std::max(0, cell.width()), HorzBarHeight());
    }
    for (int row = 0; row < int(m_vertBars.size()); ++row) {
        const QRect cell = GetCellRect(row, 0);
        m_vertBars[std::size_t(row)]->setGeometry(m_inside.right() + 1, cell.top(), VertBarWidth(),
                                                  std::max(0, cell.height()));
    }
    // Without a device context this just asks for a repaint, so the dividers are drawn at their
    // new places.
    DrawAllSplitBars(nullptr, m_inside.width(), m_inside.height());
}

int CSplitterWnd::HitTest(QPoint point) const
{
    // A divider's band reaches across the whole inside rectangle.
    int col = 0;
    // The last column has no divider, so a loop that runs to m_cols - 1 means that none was hit.
    // The rows work the same way.
    for (; col < m_cols - 1; ++col) {
        const int left = ColumnLeft(col) + m_colInfo[std::size_t(col)].current;
        if (point.x() >= left && point.x() < left + kDividerGap)
            break;
    }
    int row = 0;
    for (; row < m_rows - 1; ++row) {
        const int top = RowTop(row) + m_rowInfo[std::size_t(row)].current;
        if (point.y() >= top && point.y() < top + kDividerGap)
            break;
    }
    if (col != m_cols - 1) {
        // On both a row and a column divider the point is at their meeting, and the drag will move
        // both.
        if (row != m_rows - 1)
            return kIntersection1 + row * 15 + col;
        return kColumnDivider1 + col;
    }
    if (row != m_rows - 1)
        return kRowDivider1 + row;
    return kNoHit;
}

void CSplitterWnd::DrawSplitBars(CDC* dc, int insideWidth, int insideHeight, int extraWidth,
                                 int extraHeight)
{
    if (!dc) {
        Invalidate();
        return;
    }
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const QRect client = GetClientRect();
    // The background between the panes: the border and the dividers.
    dc->FillSolidRect(SplitterRect(0, 0, client.width(), client.height()), face);
    const int left = m_inside.left();
    const int top = m_inside.top();
    for (int col = 0; col < m_cols - 1; ++col) {
        const int x = ColumnLeft(col) + m_colInfo[std::size_t(col)].current;
        // Dividers pushed out by collapsed columns lie beyond the inside rectangle and are not
        // drawn; later ones lie further right still.
        if (x - left > insideWidth)
            break;
        // The light line runs one pixel in from the divider's near edge and the shadow one pixel
        // in from its far edge, which makes it look raised.
        dc->FillSolidRect(SplitterRect(x + 1, top, x + 2, top + insideHeight), light);
        dc->FillSolidRect(
            SplitterRect(x + kDividerGap - 2, top, x + kDividerGap - 1, top + insideHeight),
            shadow);
    }
    for (int row = 0; row < m_rows - 1; ++row) {
        const int y = RowTop(row) + m_rowInfo[std::size_t(row)].current;
        if (y - top > insideHeight)
            break;
        dc->FillSolidRect(SplitterRect(left, y + 1, left + insideWidth, y + 2), light);
        dc->FillSolidRect(
            SplitterRect(left, y + kDividerGap - 2, left + insideWidth, y + kDividerGap - 1),
            shadow);
    }
    // A sunken border around every pane; the last column's and row's reach over their bars.
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col) {
            QRect cell = GetCellRect(row, col);
            if (cell.isEmpty())
                continue;
            if (col == m_cols - 1 && (m_scrollStyle & kVertScroll))
                cell.setRight(cell.right() + extraWidth);
            if (row == m_rows - 1 && (m_scrollStyle & kHorzScroll))
                cell.setBottom(cell.bottom() + extraHeight);
            // The frame lies one pixel outside the cell, in the border or the divider, so the pane
            // doesn't cover it.
            const int l = cell.left() - 1, t = cell.top() - 1;
            const int r = cell.right() + 1, b = cell.bottom() + 1;
            dc->FillSolidRect(SplitterRect(l, t, r, t + 1), shadow);
            dc->FillSolidRect(SplitterRect(l, t, l + 1, b), shadow);
            // The light lines run one pixel further than the shadow lines and so take the corners
            // where the two meet.
            dc->FillSolidRect(SplitterRect(l, b, r + 1, b + 1), light);
            dc->FillSolidRect(SplitterRect(r, t, r + 1, b + 1), light);
        }
}

void CSplitterWnd::DrawAllSplitBars(CDC* dc, int insideWidth, int insideHeight)
{
    DrawSplitBars(dc, insideWidth, insideHeight, VertBarWidth() - 1, HorzBarHeight() - 1);
}

void CSplitterWnd::OnPaint(QPainter& painter)
{
    {
        // The inner block ends the device context before the base class goes on to paint.
        std::unique_ptr<CDC> dc = GetDC();
        DrawAllSplitBars(dc.get(), m_inside.width(), m_inside.height());
    }
    CWnd::OnPaint(painter);
}

void CSplitterWnd::OnSize(int, int)
{
    // Layout changes the current sizes and leaves the ideal ones alone, so a window made smaller
    // and then larger again gets its old division back.
    RecalcLayout();
}

void CSplitterWnd::OnLButtonDown(UINT, QPoint point)
{
    const int hit = HitTest(point);
    if (hit < kRowDivider1 || hit > kLastHit)
        return;
    // OnMouseMove and OnLButtonUp test this as true or false, so kNoHit has to be 0 and no
    // divider's code may be.
    m_trackHit = hit;
    // Where in the divider the pointer took it, so that the divider moves as far as the pointer.
    int row = -1, col = -1;
    SplitterHitCell(hit, row, col);
    // For a column divider at 100 pressed at 103 the offset is 3. A direction in which no divider
    // was taken gets 0.
    m_trackOffset =
        QPoint(col >= 0 ? point.x() - (ColumnLeft(col) + m_colInfo[std::size_t(col)].current) : 0,
               row >= 0 ? point.y() - (RowTop(row) + m_rowInfo[std::size_t(row)].current) : 0);
    // With the mouse captured, the release arrives even when the pointer has left the window.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, QPoint point)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    // During a drag the cursor stays that of the divider taken, even though the pointer has left
    // it; the divider itself stays put until the release.
    const int hit = m_trackHit ? m_trackHit : HitTest(point);
    if (hit >= kIntersection1)
        widget->setCursor(Qt::SizeAllCursor);
    else if (hit >= kColumnDivider1)
        widget->setCursor(Qt::SplitHCursor);
    else if (hit >= kRowDivider1)
        widget->setCursor(Qt::SplitVCursor);
    else
        widget->unsetCursor();
}

void CSplitterWnd::OnLButtonUp(UINT, QPoint point)
{
    // A release without a drag, such as after a press outside the dividers, is ignored.
    if (m_trackHit)
        EndTracking(point);
}

void CSplitterWnd::EndTracking(QPoint point)
{
    const int hit = m_trackHit;
    // The drag is marked as over before the capture is released, so that a handler run by the
    // release doesn't find it still going.
    m_trackHit = kNoHit;
    ReleaseCapture();
    int row = -1, col = -1;
    SplitterHitCell(hit, row, col);
    // Takes off the grip so that the point is the divider's near edge. With a column starting at
    // 10 and its divider at 60, a press at 62 and a release at 92 give 92 - 2 - 10 = 80.
    point -= m_trackOffset;
    // The divider's new place sets the ideal size of the row above it (column left of it).
    if (row >= 0 && row < m_rows)
        m_rowInfo[std::size_t(row)].ideal = std::max(0, point.y() - RowTop(row));
    // A divider dragged past its column's start gives 0. ColumnLeft reads current sizes, which
    // don't change until the layout below, so setting the row first has no effect on this.
    if (col >= 0 && col < m_cols)
        m_colInfo[std::size_t(col)].ideal = std::max(0, point.x() - ColumnLeft(col));
    RecalcLayout();
}
