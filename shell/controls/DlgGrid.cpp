/*
 * Lays out, draws and tracks a table of rows inside a dialog, while the dialog draws the row
 * contents itself. Create sets the geometry and resets the columns; titles come next, then
 * SetColumnWidths, which measures those titles. m_rect covers just the visible rows, with the
 * header band above it, and m_topRow ties screen positions to row numbers in drawing, hit testing
 * and dragging. Changes on screen are made by altering this state and asking the dialog to redraw
 * the panel.
 */
#include "shell/controls/DlgGrid.h"

#include "foundation/Strings.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/Text1252.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/StdDlg.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <string>

namespace {

constexpr int kPictureWidth = 16;    // pixels of one image of a picture strip
constexpr int kTransparentMode = 13; // transparent text background; tool images skip light grey

RECT ToRect(const QRect& rect)
{
    // RECT's right and bottom lie one past the last pixel, unlike QRect::right() and bottom(), so
    // they are computed from the size.
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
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
    // At least 1, because the height is a divisor here and in the hit tests.
    m_rowHeight = std::max<int16_t>(1, rowHeight);
    m_rect = dialog ? dialog->GetItemRect(frameId) : QRect();
    m_topRow = 0;
    // Only whole rows are kept: an item 100 pixels high with rows of 16 shows 6 rows, and the
    // rectangle shrinks to 96.
    m_visibleRows = int16_t(m_rect.height() / m_rowHeight);
    m_rect.setHeight(m_visibleRows * m_rowHeight);
    m_headerShown = headerHeight;
    m_headerHeight = headerHeight;
    m_scrollAllowance =
        scrollId ? int16_t(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1) : 0;
    m_rowLines = rowLines;
    m_blackSeparatorsOnly = 0;
    m_headerStyle = 1;
    // Resets every slot, not just the columns in use, so a second Create shows no titles or styles
    // from the first.
    for (int i = 0; i < kMaxColumns; ++i) {
        m_widths[i] = columnWidth;
        m_styles[i] = 0;
        m_alignments[i] = -1;
        m_titleIds[i] = 0;
        m_pictures[i] = 0;
        m_titleTexts[i].clear();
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

void CDlgGrid::SetColumnTitleText(int16_t column, int16_t alignment, const std::string& title)
{
    if (column < 0 || column >= m_columns)
        return;
    m_alignments[column] = alignment;
    // The id and the picture are cleared because each takes precedence over the text when the
    // header is drawn.
    m_titleIds[column] = 0;
    m_pictures[column] = 0;
    m_titleTexts[column] = title;
}

std::string CDlgGrid::GetTitle(int16_t column) const
{
    // Ids above 32767 are stored as negative numbers; the cast restores them, so -25536 becomes
    // 40000 again.
    return m_titleIds[column] != 0 ? GetResString(uint16_t(m_titleIds[column]))
                                   : m_titleTexts[column];
}

void CDlgGrid::SetColumnWidths(const int16_t* widths)
{
    // widths must hold an entry for each column. A column never gets narrower than its title: 30
    // asked with a title needing 42 gives 42.
    int total = 0;
    for (int16_t i = 0; i < m_columns; ++i) {
        m_widths[i] = int16_t(std::max<int>(widths[i], GetTitleWidth(i)));
        total += m_widths[i];
    }
    m_rect.setWidth(total);
    // The dialog item surrounds the rows by 3 pixels on each side and also takes in the header
    // band above them.
    if (m_owner)
        m_owner->SetItemRect(m_frameId, m_rect.adjusted(-3, -3 - m_headerHeight, 3, 3));
}

void CDlgGrid::Draw(bool drawRows)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !m_owner)
        return;
    const RECT rows = ToRect(m_rect);
    artist->DrawControlFrame(
        RECT{rows.left, rows.top - m_headerHeight, rows.right + m_scrollAllowance, rows.bottom},
        false);
    artist->SetDrawMode(R2_COPYPEN);
    if (m_headerShown > 0)
        DrawHeader();
    int x = rows.left;
    for (int16_t column = 0; column < m_columns; ++column) {
        // Style 1 draws a full line and style 0 a grey one; other styles leave the column without
        // a separator.
        if (m_styles[column] == 1)
            artist->DrawLine(x, rows.top, x, rows.bottom);
        else if (m_styles[column] == 0)
            artist->DrawGreyLine(x, rows.top, x, rows.bottom);
        x += m_widths[column];
    }
    for (int16_t i = 0; i < m_visibleRows && m_topRow + i < m_rows; ++i) {
        int16_t row = int16_t(m_topRow + i);
        if (drawRows)
            m_owner->DrawGridRow(row, -1);
        // This is the row's lower edge. The line comes after the contents so that they cannot
        // cover it, and is left out where it would meet the bottom of the frame.
        int y = rows.top + (i + 1) * m_rowHeight;
        if (m_rowLines && y < rows.bottom)
            artist->DrawGreyLine(rows.left + 1, y, rows.right - 1, y);
    }
    if (!m_dragOutline.isEmpty())
        artist->DrawRectOutline(ToRect(m_dragOutline));
}

void CDlgGrid::DrawHeader()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const RECT rows = ToRect(m_rect);
    artist->PushFont();
    artist->SetUIFont();
    artist->SetFontStyle(m_headerStyle);
    // The header band ends at the top of the rows and overlaps them by one pixel.
    const int bandTop = rows.top - m_headerHeight;
    artist->DrawHeaderCell(RECT{rows.left, bandTop, rows.right, rows.top + 1});
    artist->SetBackgroundMode(kTransparentMode);
    int x = rows.left;
    for (int16_t column = 0; column < m_columns; ++column) {
        if (m_styles[column] != 2 && (m_styles[column] == 1 || !m_blackSeparatorsOnly))
            artist->DrawLine(x, bandTop, x, rows.top + 1);
        if (m_pictures[column] != 0) {
            // A picture title: the title id is the image, the alignment its x offset.
            artist->DrawToolImage(x + m_alignments[column], rows.top - 18, m_pictures[column],
                                  m_titleIds[column], kTransparentMode);
        } else if (const std::string title = GetTitle(column); !title.empty()) {
            if (m_alignments[column] == -1)
                artist->DrawText(x + 3, rows.top - 3, title.c_str());
            else if (m_alignments[column] == 0)
                artist->DrawTextCentered(x + m_widths[column] / 2, rows.top - 3, title.c_str());
            else
                artist->DrawTextRight(x + m_widths[column], rows.top - 3, title.c_str());
        }
        x += m_widths[column];
    }
    artist->PopFont();
}

int CDlgGrid::GetColumnX(int16_t column) const
{
    // A column at or past the end gives the right edge of the last column.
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
    // The horizontal centre of the cell: left 10 and width 50 give 35, with a rectangle covering
    // pixels 11 to 58.
    return (left + 1 + left + width - 1) / 2;
}

int CDlgGrid::HitTest(int x, int y, int16_t& row, int16_t& column, QRect& rect) const
{
    // With the rows starting at y 100, a height of 16 and top row 5, y 140 gives 5 + 40 / 16 = 7.
    // The row is set even on a miss and is not checked against the row count.
    row = int16_t(m_topRow + (y - m_rect.top()) / m_rowHeight);
    for (int16_t c = 0; c < m_columns; ++c) {
        QRect cell;
        int centre = GetCellRect(row, c, cell);
        // Undoes the inset of GetCellRect so that neighbouring cells meet without gaps.
        if (cell.adjusted(-1, -1, 1, 1).contains(x, y)) {
            column = c;
            rect = cell;
            return centre;
        }
    }
    // A column equal to the column count tells the caller that no cell was hit.
    column = m_columns;
    rect = QRect();
    return 0;
}

int CDlgGrid::GetTitleWidth(int16_t column) const
{
    if (column < 0 || column >= m_columns)
        return 0;
    // A picture title's id is an image index, not a text: it needs its offset and the image.
    if (m_pictures[column] != 0)
        return std::max<int>(0, m_alignments[column]) + kPictureWidth;
    const std::string title = GetTitle(column);
    if (title.empty())
        return 0;
    CArtist* artist = gCurrentArtist;
    if (!artist) {
        QFontMetrics metrics(QApplication::font());
        return metrics.horizontalAdvance(FromWin1252(title)) + 4;
    }
    // Measured as DrawHeader draws it: the interface font with the header style.
    QImage scratch(1, 1, QImage::Format_RGB32);
    // Only a measurement is needed, so one pixel is enough to draw on. BeginDrawing and EndDrawing
    // must stay paired.
    CPainterDC dc(&scratch);
    BeginDrawing(&dc);
    artist->SetUIFont();
    artist->SetFontStyle(m_headerStyle);
    int width = artist->GetTextExtent(title.c_str()).cx;
    EndDrawing();
    return width + 4;
}

int CDlgGrid::ScrollTo(int16_t topRow)
{
    // The distance the contents move: from top row 3 to 5 with rows of 16 it is -32, upwards. The
    // caller must pass a top row within range, as it is stored unchecked.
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
    // The outline spans the whole row, not just the first cell, and follows the pointer vertically
    // only.
    QRect outline(QPoint(cell.left() + 1, cell.top() + 1),
                  QPoint(m_rect.right() - 1, cell.bottom() - 1));
    QPoint last = m_owner->ScreenToClient(CMouseState::GetCursorPos());
    QPoint final = last;
    bool shown = false;
    while (CMouseState::IsMouseButtonDown()) {
        QPoint p = m_owner->ScreenToClient(CMouseState::GetCursorPos());
        final = p;
        bool inside = m_rect.contains(p);
        // last changes only inside the rows, so on coming back in, the outline jumps by the full
        // distance and stays level with the pointer.
        if (!(inside && p.y() == last.y())) {
            shown = false;
            if (inside) {
                outline.translate(0, p.y() - last.y());
                shown = true;
                last = p;
            }
        }
        // Outside the rows the list scrolls one step on each pass, about every 15 ms, until the
        // scroll limit.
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
    // Cleared before the final redraw, otherwise Draw would paint the outline once more and leave
    // it there.
    m_dragOutline = QRect();
    m_owner->RedrawPanel(m_frameId);
    // Released outside the rows: the row stays where it was.
    if (m_rect.contains(final))
        return int16_t(m_topRow + (final.y() - m_rect.top()) / m_rowHeight);
    return row;
}
