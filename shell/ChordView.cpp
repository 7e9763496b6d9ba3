/*
 * Shows a scrolling grid of chord suffixes or, in guitar-frame mode, of the frames that match the
 * palette's four chooser panes. A cell number is a position among the offered items, not a library
 * index, and GetLibraryIndex translates between them. Relayout derives columns, rows and scroll
 * range from the client size and item count, and drawing, clicking and selecting rely on its
 * results. It therefore has to run again when the mode or the set of items changes. A click
 * selects a cell and then notifies the palette.
 */
#include "shell/ChordView.h"

#include "editing/ToolState.h"
#include "libraries/ChordLib.h"
#include "libraries/GuitarLib.h"
#include "libraries/Libraries.h"
#include "libraries/Suffix.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/GuitarFrame.h"
#include "shell/ChordWnd.h"
#include "shell/ViewHost.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kChordCellWidth = 80;  // pixels, suffix cells
constexpr int kChordCellHeight = 30; // pixels
constexpr int kChordFrameCell = 50;  // pixels, guitar-frame cells (square)

RECT ChordViewRect(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

bool CChordView::Create(CChordWnd* palette, const QRect& rect)
{
    m_palette = palette;
    if (!CPane::Create(palette, palette, rect, kAlignStart, kAlignStart))
        return false;
    m_scrollBar = new QScrollBar(Qt::Vertical, GetWidget());
    // Nothing can scroll until Relayout sets the real range.
    m_scrollBar->setRange(0, 0);
    // The scroll bar leads and m_top follows, whether the user or ScrollTo moves it.
    QObject::connect(m_scrollBar, &QScrollBar::valueChanged, [this](int value) {
        m_top = value;
        InvalidateRect(nullptr, true);
    });
    return true;
}

void CChordView::OnSize(int cx, int cy)
{
    CPane::OnSize(cx, cy);
    Relayout();
}

// Scans the whole guitar library on each call and keeps library order, so the position in the
// result is the cell number. A frame must match root, bass, suffix and tuning together.
std::vector<int> CChordView::CollectFrames() const
{
    std::vector<int> frames;
    CLibraries* libraries = CLibraries::Get();
    if (!libraries || !m_palette)
        return frames;
    const CGuitarLib& guitar = libraries->Guitar();
    const int root = m_palette->GetPaneValue(CChordWnd::kRootPane);
    const int bass = m_palette->GetPaneValue(CChordWnd::kBassPane);
    const int suffix = m_palette->GetPaneValue(CChordWnd::kSuffixPane);
    const int tuning = m_palette->GetPaneValue(CChordWnd::kTuningPane);
    for (int index = 0; index < guitar.GetCount(); ++index) {
        const CGuitarFrame* frame = guitar.GetFrame(index);
        if (!frame)
            continue;
        const TGuitarFrameRec& rec = frame->Rec();
        if (rec.root == root && rec.bass == bass && rec.suffix == suffix && rec.tuning == tuning)
            frames.push_back(index);
    }
    return frames;
}

// Has to skip the same items as GetLibraryIndex, or cells and library entries would no longer line
// up.
int CChordView::GetCount() const
{
    if (CChordWnd::IsGuitarFrames())
        return int(CollectFrames().size());
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return 0;
    int count = 0;
    for (int index = 0; index < libraries->Chord().GetCount(); ++index)
        if (const CSuffix* suffix = libraries->Chord().GetSuffix(index);
            suffix && !suffix->IsInverted())
            ++count;
    return count;
}

// Returns -1 for a cell that holds nothing. In suffix mode k counts only the offered entries: if
// index 1 of three suffixes is inverted, cell 1 gives index 2.
int CChordView::GetLibraryIndex(int cell) const
{
    if (cell < 0)
        return -1;
    if (CChordWnd::IsGuitarFrames()) {
        const std::vector<int> frames = CollectFrames();
        return cell < int(frames.size()) ? frames[std::size_t(cell)] : -1;
    }
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return -1;
    // Inverted chords are never offered.
    for (int index = 0, k = 0; index < libraries->Chord().GetCount(); ++index) {
        const CSuffix* suffix = libraries->Chord().GetSuffix(index);
        if (!suffix || suffix->IsInverted())
            continue;
        if (k++ == cell)
            return index;
    }
    return -1;
}

// In guitar-frame mode the type comes from the frame's carried field, otherwise from the suffix
// itself; 0 means no current item.
uint16_t CChordView::GetCurrentChordType() const
{
    CLibraries* libraries = CLibraries::Get();
    const int index = GetLibraryIndex(m_current);
    if (!libraries || index < 0)
        return 0;
    if (CChordWnd::IsGuitarFrames()) {
        const CGuitarFrame* frame = libraries->Guitar().GetFrame(index);
        return frame ? uint16_t(frame->Rec().carried) : 0;
    }
    const CSuffix* suffix = libraries->Chord().GetSuffix(index);
    return suffix ? suffix->GetChordType() : 0;
}

void CChordView::Relayout()
{
    const QRect client = GetClientRect();
    if (client.width() <= 0 || client.height() <= 0)
        return;
    const bool frames = CChordWnd::IsGuitarFrames();
    m_cellWidth = frames ? kChordFrameCell : kChordCellWidth;
    m_cellHeight = frames ? kChordFrameCell : kChordCellHeight;
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int width = std::max(1, client.width() - bar);
    // Rounds up, so the last column may be cut off by the scroll bar: 184 pixels at 80 a cell make
    // 3 columns.
    m_columns = std::max(1, width / m_cellWidth + (width % m_cellWidth ? 1 : 0));
    const int count = GetCount();
    m_rows = std::max(1, (count + m_columns - 1) / m_columns);
    // A selection beyond the new end falls back to the first cell. With no items it is still 0,
    // which GetLibraryIndex answers with -1.
    if (m_current >= count)
        m_current = 0;
    if (m_scrollBar) {
        m_scrollBar->setGeometry(client.width() - bar, 0, bar, client.height());
        m_scrollBar->setRange(0, std::max(0, m_rows * m_cellHeight - client.height()));
        m_scrollBar->setSingleStep(m_cellHeight);
        m_scrollBar->setPageStep(std::max(1, client.height()));
        m_scrollBar->show();
        // Read back because a smaller range may have clamped the scroll bar's value.
        m_top = m_scrollBar->value();
    }
    InvalidateRect(nullptr, true);
}

QRect CChordView::GetCellRect(int cell) const
{
    const int column = cell % std::max(1, m_columns);
    const int row = cell / std::max(1, m_columns);
    const int left = column * m_cellWidth;
    const int top = row * m_cellHeight - m_top;
    // Both corners are inside the rectangle: an 80-pixel cell at left 0 spans 1 to 78, clear of
    // the grid line that Draw puts at 79.
    return QRect(QPoint(left + 1, top + 1), QPoint(left + m_cellWidth - 2, top + m_cellHeight - 2));
}

void CChordView::ScrollTo(int top)
{
    if (m_scrollBar)
        m_scrollBar->setValue(top); // follows through valueChanged
    else
        m_top = top;
}

// Ignores a cell out of range. With scroll set, it moves only as far as needed to show the whole
// row, even if the cell was already current.
void CChordView::Select(int cell, bool scroll)
{
    if (cell < 0 || cell >= GetCount())
        return;
    if (cell != m_current) {
        m_current = cell;
        InvalidateRect(nullptr, true);
    }
    if (!scroll)
        return;
    // For example, row 3 of 30-pixel rows starts at 90; in a view 100 high scrolled to 0 it ends
    // at 120, so the view scrolls to 20.
    const int rowTop = (cell / std::max(1, m_columns)) * m_cellHeight;
    const int height = GetClientRect().height();
    if (rowTop < m_top)
        ScrollTo(rowTop);
    else if (rowTop + m_cellHeight > m_top + height)
        ScrollTo(rowTop + m_cellHeight - height);
}

void CChordView::OnClick(int x, int y, UINT)
{
    const int column = x / std::max(1, m_cellWidth);
    const int row = (y + m_top) / std::max(1, m_cellHeight);
    // Without this check a click right of the last column would count as a cell of the next row.
    if (column >= m_columns)
        return;
    const int cell = row * m_columns + column;
    if (cell >= GetCount())
        return;
    // No scrolling, so the grid does not move under the mouse even when the clicked row is partly
    // hidden.
    Select(cell, false);
    GetViewHost().SelectPaletteButton(kToolIdChords, 0);
    // Sent after Select, so the palette finds the new cell current; a click on the current cell
    // sends it too.
    if (m_palette)
        m_palette->Update(CChordWnd::kHintChoiceChanged);
}

void CChordView::Draw(const RECT& updateRect)
{
    CArtist* artist = gCurrentArtist;
    CLibraries* libraries = CLibraries::Get();
    if (!artist || !libraries)
        return;
    const QRect client = GetClientRect();
    artist->FillRectIndex(ChordViewRect(client), kColorWhite);
    // The grid: a line above every row and left of every column.
    const int firstRow = (updateRect.top + m_top) / m_cellHeight;
    const int lastRow = (updateRect.bottom + m_top) / m_cellHeight;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = row * m_cellHeight - m_top - 1;
        artist->DrawGreyLine(updateRect.left, y, updateRect.right, y);
    }
    for (int column = 0; column <= m_columns; ++column) {
        const int x = -1 + column * m_cellWidth;
        artist->DrawGreyLine(x, updateRect.top, x, updateRect.bottom);
    }
    const int saved = artist->GetZoom();
    artist->SetZoom(100);
    const int count = GetCount();
    const bool frames = CChordWnd::IsGuitarFrames();
    // Collected once for the whole paint, since a lookup per cell would scan the library each
    // time. GetCount uses the same list, which keeps the index below in range.
    const std::vector<int> shown = frames ? CollectFrames() : std::vector<int>();
    // Only cells in rows touched by the update rectangle are drawn.
    for (int cell = firstRow * m_columns; cell < count && cell < (lastRow + 1) * m_columns;
         ++cell) {
        const QRect rect = GetCellRect(cell);
        if (cell == m_current)
            artist->FillHighlight(ChordViewRect(rect));
        if (frames) {
            CGuitarFrame* frame = libraries->Guitar().GetFrame(shown[std::size_t(cell)]);
            if (!frame)
                continue;
            const int first = frame->GetFirstFret();
            // Diagrams that start higher up the neck are drawn further left: first fret 5 shifts
            // by 4 pixels, first fret 9 by 6.
            const int shift = first > 8 ? 6 : first > 0 ? 4 : 0;
            frame->DrawDiagram(rect.center().x() - shift, rect.bottom() - 10, 100, 0, false);
        } else if (const CSuffix* suffix = libraries->Chord().GetSuffix(GetLibraryIndex(cell))) {
            libraries->Chord().DrawChordInRect(-1, *suffix, ChordViewRect(rect));
        }
    }
    // The artist is shared, so later drawing must find its zoom as it was.
    artist->SetZoom(saved);
}
