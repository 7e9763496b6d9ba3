/*
 * Lets the user pick one character from a font, working on copies of the caller's spec and
 * character that are written back only after OK. Every change of face, size or style goes through
 * OnControl into the spec and then to LayoutGrid, which sizes the cells, rebuilds the grid and
 * scrolls to the current character. The grid calls back into DrawGridRow for its contents. Cell,
 * row and character code are tied together by the grid's current column count, so SelectCell,
 * FindCell and DrawGridRow must keep using the same arithmetic.
 */
#include "shell/dialogs/SymbolDlg.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/MouseState.h"
#include "shell/dialogs/SizeCombo.h"

#include <QImage>

#include <algorithm>

namespace {

constexpr int16_t kFaceBox = 3;
constexpr int16_t kSizeBox = 4;
constexpr int16_t kStyleLabel = 5;
constexpr int16_t kStyleBox = 6;
constexpr int16_t kGridFrame = 7;
constexpr int16_t kGridScroll = 8;
constexpr int16_t kSizeLabel = 9;

constexpr int16_t kDefaultSize = 12; // points, when the spec has none
constexpr int kMinCell = 48;
constexpr int kMaxCellWidth = 128;
constexpr int kCellMargin = 8;
constexpr uint8_t kStyleBits = kFontStyleBold | kFontStyleItalic;

RECT ToRect(const QRect& rect)
{
    // QRect::right() is left + width - 1, so the exclusive right and bottom edges of a RECT are
    // worked out from the width and height.
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

CSymbolDlg::CSymbolDlg(const TFontSpec& spec, int16_t character, bool musicFontOnly)
    : m_spec(spec), m_character(character), m_musicFontOnly(musicFontOnly)
{
    if (m_spec.size <= 0)
        m_spec.size = kDefaultSize;
}

bool CSymbolDlg::Choose(TFontSpec& spec, int16_t& character, bool musicFontOnly)
{
    CSymbolDlg dlg(spec, character, musicFontOnly);
    if (!dlg.RunModal(kTemplateId))
        return false;
    spec = dlg.m_spec;
    character = dlg.m_character;
    return true;
}

int CSymbolDlg::CellHeight(int points)
{
    // 12 points give 30 and so the minimum of 48; 24 points give 60.
    return std::max(kMinCell, points * 5 / 2);
}

int CSymbolDlg::CellWidth(int widest)
{
    // A widest character of 30 gives 38 and is raised to 48, 70 gives 78, and 150 is cut to 128.
    return std::clamp(widest + kCellMargin, kMinCell, kMaxCellWidth);
}

void CSymbolDlg::InitControls()
{
    // The template's frame is read once, before the first LayoutGrid narrows the control; every
    // later layout starts again from this area.
    m_area = GetItemRect(kGridFrame);
    FillFontCombo(kFaceBox);
    SetFontCombo(kFaceBox, m_spec.font);
    if (m_musicFontOnly) {
        for (int16_t id : {kSizeLabel, kSizeBox, kStyleLabel, kStyleBox})
            HideItem(id);
    } else {
        FillSizeCombo(*this, kSizeBox, m_spec.size);
        FillStyleCombo(*this, kStyleBox, m_spec.style);
    }
    LayoutGrid();
}

void CSymbolDlg::OnControl(int16_t id)
{
    switch (id) {
    case kFaceBox: {
        int16_t font = GetFontCombo(kFaceBox);
        // A negative font means no usable choice, and an unchanged one needs no new layout.
        if (font >= 0 && font != m_spec.font) {
            m_spec.font = font;
            LayoutGrid();
        }
        break;
    }
    case kSizeBox: {
        int16_t size = GetSizeCombo(kSizeBox);
        if (size > 0 && size != m_spec.size) {
            m_spec.size = size;
            LayoutGrid();
        }
        break;
    }
    case kStyleBox: {
        // Only the bold and italic bits come from the box; the other style bits of the spec stay
        // as they were.
        uint8_t style = uint8_t((m_spec.style & ~kStyleBits) | GetStyleCombo(kStyleBox));
        if (style != m_spec.style) {
            m_spec.style = style;
            LayoutGrid();
        }
        break;
    }
    case kGridFrame: {
        QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        SelectCell(p.x(), p.y());
        if (gClickState == 2) {
            // The button is let go before the dialog ends; messages are pumped while waiting.
            while (CMouseState::IsMouseButtonDown())
                CMouseState::PumpFor(10);
            id = IDOK; // the double click chose
        }
        break;
    }
    default:
        break;
    }
    // The base class gets the id last, so a double click reaches it as IDOK with the character
    // already stored.
    CStdDlg::OnControl(id);
}

bool CSymbolDlg::FindCell(int16_t character, int16_t& row, int16_t& column) const
{
    // With 10 columns, code 65 has index 33 and lies in row 3, column 3. The column check also
    // guards the division before a grid exists.
    const int index = character - kFirstCode;
    if (index < 0 || index >= kCodeCount || m_grid.m_columns <= 0)
        return false;
    row = int16_t(index / m_grid.m_columns);
    column = int16_t(index % m_grid.m_columns);
    return true;
}

// Measures with the current spec on a one-pixel image, since only the font metrics matter and
// nothing is painted. Without an artist the result is 0, which CellWidth turns into the minimum
// width.
int CSymbolDlg::MeasureWidestCharacter() const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return 0;
    QImage scratch(1, 1, QImage::Format_RGB32);
    CPainterDC dc(&scratch);
    BeginDrawing(&dc);
    artist->SetFontSpec(m_spec);
    int widest = 0;
    for (int code = kFirstCode; code < kFirstCode + kCodeCount; ++code)
        widest = std::max(widest, artist->GetCharWidth(code));
    EndDrawing();
    return widest;
}

void CSymbolDlg::LayoutGrid()
{
    // The grid of the old font goes first; the frame gets back its whole area.
    HideItem(kGridFrame);
    HideItem(kGridScroll);
    SetItemRect(kGridFrame, m_area);
    m_cellHeight = int16_t(CellHeight(m_spec.size));
    m_cellWidth = int16_t(CellWidth(MeasureWidestCharacter()));
    // At least one column remains even when the area is narrower than a cell, which keeps the row
    // division below from dividing by zero.
    const int columns = std::clamp(m_area.width() / m_cellWidth, 1, int(CDlgGrid::kMaxColumns));
    // Rounds up so that the last, partly filled row counts: 224 codes in 10 columns need 23 rows.
    const int rows = (kCodeCount + columns - 1) / columns;
    // The frame shrinks to whole columns, so no strip of a cell is left at its right edge.
    SetItemRect(kGridFrame,
                QRect(m_area.left(), m_area.top(), columns * m_cellWidth, m_area.height()));
    m_grid.Create(this, kGridFrame, kGridScroll, int16_t(columns), int16_t(rows), m_cellWidth,
                  m_cellHeight, 1, 0);
    AttachGrid(m_grid, 0);
    ShowItem(kGridFrame);
    ShowItem(kGridScroll);
    int16_t row = 0, column = 0;
    // Puts the current character's row about halfway down the visible rows; a character outside
    // the grid starts at the top.
    int top = FindCell(m_character, row, column) ? row - m_grid.m_visibleRows / 2 : 0;
    top = std::clamp(top, 0, std::max(0, rows - int(m_grid.m_visibleRows)));
    // Goes through the override below, so the new grid scrolls along with the bar.
    SetScrollPos(kGridScroll, int16_t(top));
    RedrawPanel(kGridFrame);
}

void CSymbolDlg::SelectCell(int x, int y)
{
    if (!m_grid.m_rect.contains(x, y))
        return;
    int16_t row = 0, column = 0;
    QRect cell;
    m_grid.HitTest(x, y, row, column, cell);
    if (column >= m_grid.m_columns)
        return;
    const int code = kFirstCode + row * m_grid.m_columns + column;
    // The last row may have cells past code 255; a click there leaves the choice alone.
    if (code >= kFirstCode + kCodeCount)
        return;
    m_character = int16_t(code);
    RedrawPanel(kGridFrame); // the old cell and the new one
}

void CSymbolDlg::DrawPanel(int16_t id)
{
    if (id == kGridFrame)
        m_grid.Draw(true);
    else
        CStdDlg::DrawPanel(id);
}

// Draws the whole row in one call, so the column argument is not used.
void CSymbolDlg::DrawGridRow(int16_t row, int16_t)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->PushFont();
    artist->SetBackgroundMode(13); // transparent
    for (int16_t column = 0; column < m_grid.m_columns; ++column) {
        const int code = kFirstCode + row * m_grid.m_columns + column;
        if (code >= kFirstCode + kCodeCount)
            break;
        QRect cell;
        m_grid.GetCellRect(row, column, cell);
        // One unit is left free on each side, so the fill does not cover the cell's border.
        const RECT rect = ToRect(cell.adjusted(1, 1, -1, -1));
        const bool current = code == m_character;
        artist->FillRectIndex(rect, current ? kColorHighlight : kColorWhite);
        artist->SetTextColorIndex(current ? kColorHighlightText : kColorBlack);
        // Set again for each cell, because the code number below switches to the interface font.
        artist->SetFontSpec(m_spec);
        const int width = artist->GetCharWidth(code);
        // The glyph is centred by its own width and placed a third of the cell height above the
        // bottom, which leaves room for descenders.
        artist->DrawGlyph((rect.left + rect.right - width) / 2, rect.bottom - m_cellHeight / 3,
                          code);
        artist->SetUIFont2();
        artist->DrawNumberRight(rect.right - 2, rect.top + 10, int16_t(code));
    }
    artist->SetTextColorIndex(kColorBlack);
    artist->PopFont();
}

void CSymbolDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CStdDlg::SetScrollPos(id, pos);
    // The position is read back from the control, so the grid follows what the bar holds and not
    // what was asked for.
    if (id == kGridScroll)
        m_grid.ScrollTo(GetScrollPos(kGridScroll));
}
