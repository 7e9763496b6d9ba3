#pragma once
// A table laid over a frame control of a dialog: a header band with column titles above the row
// area, equally high rows, columns of their own widths separated by lines, and an optional
// scroll bar. The grid draws its frame, header and lines; the owning dialog draws the cells
// (DrawGridRow) and decides what clicks mean. A plain record inside its dialog.
#include <QRect>

#include <cstdint>
#include <string>

class CStdDlg;

class CDlgGrid
{
public:
    static constexpr int kMaxColumns = 32;

    void Create(CStdDlg* dialog, int16_t frameId, int16_t scrollId, int16_t columns, int16_t rows,
                int16_t columnWidth, int16_t rowHeight, int16_t rowLines, int16_t headerHeight);
    void SetColumnTitle(int16_t column, int16_t alignment, int16_t titleId, int32_t picture);
    // A title given as its text (a dialog's hidden label) rather than a string id.
    void SetColumnTitleText(int16_t column, int16_t alignment, const std::string& title);
    void SetColumnWidths(const int16_t* widths);
    // Frame, header and lines; with drawRows also every visible row through DrawGridRow. Drawn
    // through the current artist, inside the owner's panel drawing (dialog client coordinates).
    void Draw(bool drawRows);
    void DrawHeader();
    // The cell under (x, y): row and column (the column count right of the last column), its
    // rectangle; returns the cell's horizontal centre.
    int HitTest(int x, int y, int16_t& row, int16_t& column, QRect& rect) const;
    int GetCellRect(int16_t row, int16_t column, QRect& rect) const;
    int GetColumnX(int16_t column) const;
    int GetTitleWidth(int16_t column) const;
    // The column's title text: its string's, else its own text (empty for none or a picture).
    std::string GetTitle(int16_t column) const;
    // Drags a row while the button is held; returns the drop row.
    int16_t TrackRowDrag(int16_t row);
    // Makes topRow the first visible row; returns the shift in pixels.
    int ScrollTo(int16_t topRow);

    QRect m_rect;             // row area in dialog client coordinates; the header lies above
    int16_t m_rowHeight = 16; // pixels
    int16_t m_columns = 1;
    int16_t m_rows = 0;
    int16_t m_topRow = 0;
    int16_t m_visibleRows = 0;
    int16_t m_frameId = 0;
    int16_t m_scrollId = 0; // 0 for none
    int16_t m_headerShown = 0;
    int16_t m_rowLines = 0;
    int16_t m_blackSeparatorsOnly = 0;
    int16_t m_headerHeight = 0; // pixels
    int16_t m_scrollAllowance = 0;
    int16_t m_headerStyle = 1; // title font style bits (1 bold)
    int16_t m_widths[kMaxColumns] = {};
    int16_t m_styles[kMaxColumns] = {};     // separator left of the column: 0 grey, 1 black, 2 none
    int16_t m_alignments[kMaxColumns] = {}; // -1 left, 0 centred, else right; picture: x offset
    int16_t m_titleIds[kMaxColumns] = {};   // string id, 0 none; picture: the image index
    int32_t m_pictures[kMaxColumns] = {};   // bitmap resource of 16-pixel-wide images, 0 none
    std::string m_titleTexts[kMaxColumns];  // a title's own text, used when its id is 0
    CStdDlg* m_owner = nullptr;
    QRect m_dragOutline; // the row outline shown while a row is dragged, or empty
};
