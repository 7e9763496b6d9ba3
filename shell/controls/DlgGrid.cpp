#include "shell/controls/DlgGrid.h"

#include "foundation/Strings.h"
#include "platform/Text1252.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/StdDlg.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

QFont TitleFont(const CStdDlg* owner, int16_t style)
{
    QFont font = owner && owner->GetWidget() ? owner->GetWidget()->font() : QApplication::font();
    font.setBold(style & 1);
    font.setItalic(style & 2);
    return font;
}

} // namespace

void CDlgGrid::Create(CStdDlg* dialog, int16_t frameId, int16_t scrollId, int16_t columns,
                      int16_t rows, int16_t columnWidth, int16_t rowHeight, int16_t rowLines,
                      int16_t headerHeight)
{
    m_owner = dialog;
    m_frameId = frameId;
    m_scrollId = scrollId;
    m_columns = std::clamp<int16_t>(columns, 1, kMaxColumns);
    m_rows = rows;
    m_rowHeight = std::max<int16_t>(1, rowHeight);
    m_rect = dialog ? dialog->GetItemRect(frameId) : QRect();
    m_topRow = 0;
    m_visibleRows = int16_t(m_rect.height() / m_rowHeight);
    m_rect.setHeight(m_visibleRows * m_rowHeight);
    m_headerShown = headerHeight;
    m_headerHeight = headerHeight;
    m_scrollAllowance =
        scrollId ? int16_t(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1) : 0;
    m_rowLines = rowLines;
    m_blackSeparatorsOnly = 0;
    m_headerStyle = 1;
    for (int i = 0; i < kMaxColumns; ++i) {
        m_widths[i] = columnWidth;
        m_styles[i] = 0;
        m_alignments[i] = -1;
        m_titleIds[i] = 0;
        m_pictures[i] = 0;
    }
    m_rect.setWidth(m_columns * columnWidth);
}

void CDlgGrid::SetColumnTitle(int16_t column, int16_t alignment, int16_t titleId, int32_t picture)
{
    if (column < 0 || column >= m_columns)
        return;
    m_alignments[column] = alignment;
    m_titleIds[column] = titleId;
    m_pictures[column] = picture;
}

void CDlgGrid::SetColumnWidths(const int16_t* widths)
{
    int total = 0;
    for (int16_t i = 0; i < m_columns; ++i) {
        m_widths[i] = int16_t(std::max<int>(widths[i], GetTitleWidth(i)));
        total += m_widths[i];
    }
    m_rect.setWidth(total);
    if (m_owner)
        m_owner->SetItemRect(m_frameId, m_rect.adjusted(-2, -2 - m_headerHeight, 2, 2));
}

void CDlgGrid::Draw(bool drawRows)
{
    QPainter* painter = m_owner ? m_owner->GetPanelPainter() : nullptr;
    if (!painter)
        return;
    QRect outer = m_rect.adjusted(-1, -1 - m_headerHeight, m_scrollAllowance, 0);
    painter->setPen(Qt::darkGray);
    painter->drawRect(outer);
    if (m_headerShown > 0)
        DrawHeader();
    int x = m_rect.left();
    for (int16_t column = 0; column < m_columns; ++column) {
        if (m_styles[column] != 2) {
            painter->setPen(m_styles[column] == 1 ? Qt::black : Qt::gray);
            painter->drawLine(x, m_rect.top(), x, m_rect.bottom());
        }
        x += m_widths[column];
    }
    for (int16_t i = 0; i < m_visibleRows && m_topRow + i < m_rows; ++i) {
        int16_t row = int16_t(m_topRow + i);
        if (drawRows)
            m_owner->DrawGridRow(row, -1);
        int y = m_rect.top() + (i + 1) * m_rowHeight;
        if (m_rowLines && y < m_rect.bottom()) {
            painter->setPen(Qt::gray);
            painter->drawLine(m_rect.left() + 1, y, m_rect.right() - 1, y);
        }
    }
    if (!m_dragOutline.isEmpty()) {
        painter->setPen(Qt::black);
        painter->drawRect(m_dragOutline);
    }
}

void CDlgGrid::DrawHeader()
{
    QPainter* painter = m_owner ? m_owner->GetPanelPainter() : nullptr;
    if (!painter)
        return;
    painter->save();
    painter->setFont(TitleFont(m_owner, m_headerStyle));
    QRect band(QPoint(m_rect.left(), m_rect.top() - m_headerHeight),
               QPoint(m_rect.right(), m_rect.top()));
    painter->fillRect(band, QApplication::palette().color(QPalette::Button));
    painter->setPen(Qt::white);
    painter->drawLine(band.topLeft(), band.topRight());
    int x = m_rect.left();
    for (int16_t column = 0; column < m_columns; ++column) {
        if (m_styles[column] != 2 && (m_styles[column] == 1 || !m_blackSeparatorsOnly)) {
            painter->setPen(Qt::black);
            painter->drawLine(x, band.top(), x, band.bottom());
        }
        if (m_pictures[column] == 0 && m_titleIds[column] != 0) {
            QString title = FromWin1252(GetResString(uint16_t(m_titleIds[column])));
            int width = painter->fontMetrics().horizontalAdvance(title);
            int tx = m_alignments[column] == -1  ? x + 3
                     : m_alignments[column] == 0 ? x + m_widths[column] / 2 - width / 2
                                                 : x + m_widths[column] - width;
            painter->setPen(Qt::black);
            painter->drawText(tx, m_rect.top() - 3, title);
        }
        x += m_widths[column];
    }
    painter->restore();
}

int CDlgGrid::GetColumnX(int16_t column) const
{
    int x = m_rect.left();
    for (int16_t i = 0; i < column && i < m_columns; ++i)
        x += m_widths[i];
    return x;
}

int CDlgGrid::GetCellRect(int16_t row, int16_t column, QRect& rect) const
{
    int top = m_rect.top() + (row - m_topRow) * m_rowHeight;
    int left = GetColumnX(column);
    int width = column >= 0 && column < m_columns ? m_widths[column] : 0;
    // As (left, top, right, bottom) inset by 1.
    rect = QRect(QPoint(left + 1, top + 1), QPoint(left + width - 2, top + m_rowHeight - 2));
    return (left + 1 + left + width - 1) / 2;
}

int CDlgGrid::HitTest(int x, int y, int16_t& row, int16_t& column, QRect& rect) const
{
    row = int16_t(m_topRow + (y - m_rect.top()) / m_rowHeight);
    for (int16_t c = 0; c < m_columns; ++c) {
        QRect cell;
        int centre = GetCellRect(row, c, cell);
        if (cell.adjusted(-1, -1, 1, 1).contains(x, y)) {
            column = c;
            rect = cell;
            return centre;
        }
    }
    column = m_columns;
    rect = QRect();
    return 0;
}

int CDlgGrid::GetTitleWidth(int16_t column) const
{
    if (column < 0 || column >= m_columns || m_titleIds[column] == 0)
        return 0;
    QFontMetrics metrics(TitleFont(m_owner, m_headerStyle));
    return metrics.horizontalAdvance(FromWin1252(GetResString(uint16_t(m_titleIds[column])))) + 4;
}

int CDlgGrid::ScrollTo(int16_t topRow)
{
    int dy = -(topRow - m_topRow) * m_rowHeight;
    m_topRow = topRow;
    // The whole row area is drawn again; the uncovered rows are among the visible ones.
    if (m_owner)
        m_owner->RedrawPanel(m_frameId);
    return dy;
}

int16_t CDlgGrid::TrackRowDrag(int16_t row)
{
    if (!m_owner)
        return row;
    QRect cell;
    GetCellRect(row, 0, cell);
    QRect outline(QPoint(cell.left() + 1, cell.top() + 1),
                  QPoint(m_rect.right() - 1, cell.bottom() - 1));
    QPoint last = m_owner->ScreenToClient(CMouseState::GetCursorPos());
    QPoint final = last;
    bool shown = false;
    while (CMouseState::IsMouseButtonDown()) {
        QPoint p = m_owner->ScreenToClient(CMouseState::GetCursorPos());
        final = p;
        bool inside = m_rect.contains(p);
        if (!(inside && p.y() == last.y())) {
            shown = false;
            if (inside) {
                outline.translate(0, p.y() - last.y());
                shown = true;
                last = p;
            }
        }
        if (!inside && m_scrollId) {
            int16_t pos = m_owner->GetScrollPos(m_scrollId);
            if (p.y() > m_rect.bottom() && pos < m_owner->GetScrollMax(m_scrollId))
                m_owner->SetScrollPos(m_scrollId, int16_t(pos + 1));
            else if (p.y() < m_rect.top() && pos > m_owner->GetScrollMin(m_scrollId))
                m_owner->SetScrollPos(m_scrollId, int16_t(pos - 1));
        }
        m_dragOutline = shown ? outline : QRect();
        m_owner->RedrawPanel(m_frameId);
        CMouseState::PumpFor(15);
    }
    m_dragOutline = QRect();
    m_owner->RedrawPanel(m_frameId);
    // Released outside the rows: the row stays where it was.
    if (m_rect.contains(final))
        return int16_t(m_topRow + (final.y() - m_rect.top()) / m_rowHeight);
    return row;
}
