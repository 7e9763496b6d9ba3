/*
 * Edits the program's expression library in place, through a grid where a click on a cell starts
 * the editing that suits its column. Edit hands the dialog the library; from then on the methods
 * reach an entry through Expression, which answers null for a row that does not exist. EditCell
 * remembers the clicked cell in m_editRow and m_editColumn, and the text and number editors later
 * deliver their values through StoreEditText and OnNumberChanged, which find the entry by these
 * fields. The two free menu functions work on plain values and know nothing of the library.
 */
#include "shell/dialogs/ExpLibDlg.h"

#include "foundation/Strings.h"
#include "libraries/ExprLib.h"
#include "libraries/Libraries.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/ExpressionRecord.h"
#include "notation/FontList.h"
#include "shell/controls/DlgNumeric.h"
#include "shell/controls/MenuFontBox.h"
#include "shell/controls/PopupMenu.h"
#include "shell/dialogs/PlayDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kExpRowHeight = 16;    // pixels
constexpr int16_t kExpHeaderHeight = 18; // pixels
constexpr int16_t kExpWidths[CExpLibDlg::kExprColumns] = {19, 22, 170, 140, 30, 70, 56};
constexpr int16_t kExpFirstTitle = 3820;    // "Ex.", "Name", "Font", "Size", "Style", "Playback"
constexpr int16_t kExpFirstKindName = 3830; // "None", "Tempo", "Patch", "Controller"
constexpr int16_t kExpStyleWord = 6400;     // "Style"
constexpr int32_t kExpHandleStrip = 107;
constexpr int16_t kExpHandleImage = 10;
constexpr int kExpTransparent = 13;
constexpr int kExpStyleMenu = 134;
constexpr int16_t kExpMinSize = 6;
constexpr int16_t kExpMaxSize = 127;

} // namespace

// Position 0 clears the style; a position from 1 to 3 turns over one bit and keeps the others.
// With flags 1, position 3 gives 1 ^ 4 = 5, and position 1 gives 1 ^ 1 = 0.
int16_t StyleAfterChoice(int16_t flags, int position)
{
    if (position == 0)
        return 0;
    return int16_t(flags ^ (1 << (position - 1)));
}

int16_t ChooseFontMenu(int x, int y, int16_t font)
{
    CMenuFontBox box;
    int16_t item = font;
    // A negative item counts as no choice, so a caller needs just one test, font >= 0.
    if (!box.Run(x, y, item) || item < 0)
        return -1;
    return item;
}

int16_t ChooseStyleMenu(int x, int y, int16_t flags)
{
    CPopupMenu menu;
    if (!menu.LoadPopup(kExpStyleMenu))
        return -1;
    // Item 0 is checked when no style is set; items 1 to 3 show bits 0 to 2, so with flags 5 the
    // items 1 and 3 are checked.
    menu.CheckItem(0, flags == 0);
    for (int bit = 0; bit < 3; ++bit)
        menu.CheckItem(bit + 1, (flags & (1 << bit)) != 0);
    const int position = menu.Track(x, y);
    if (position < 0 || position > 3)
        return -1;
    return StyleAfterChoice(flags, position);
}

bool CExpLibDlg::Edit()
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return false;
    CExpLibDlg dialog;
    return RunLibraryDialog(dialog, libraries->Expr(), kTemplateId,
                            libraries->GetFile(CLibraries::kExpr));
}

// The cast holds because Edit runs the dialog on the expression library alone. Callers must test
// for null: the remembered row can be out of range once entries were deleted.
TExpression* CExpLibDlg::Expression(int16_t row) const
{
    if (!m_library || row < 0 || row >= m_library->GetCount())
        return nullptr;
    return static_cast<TExpression*>(m_library->GetEntry(row));
}

void CExpLibDlg::SetupGrid()
{
    HideItem(kClear);
    const QRect frame = GetItemRect(kGrid);
    // Moves the top edge down by the header's height and takes the same amount off the height, so
    // the bottom edge stays where it was.
    SetItemRect(kGrid, QRect(frame.left(), frame.top() + kExpHeaderHeight, frame.width(),
                             frame.height() - kExpHeaderHeight));
    m_grid.Create(this, kGrid, kScroll, kExprColumns, Count(), 20, kExpRowHeight, 1,
                  kExpHeaderHeight);
    m_grid.SetColumnTitle(kExprHandle, 1, kExpHandleImage, kExpHandleStrip);
    // Title strings are numbered from the first column after the handle: column 1 takes 3820 and
    // column 6 takes 3825. A new column therefore needs its string at the matching place, and a
    // width in kExpWidths.
    for (int16_t column = 1; column < kExprColumns; ++column)
        m_grid.SetColumnTitle(column, column == kExtract || column == kPlayback ? -1 : 0,
                              int16_t(kExpFirstTitle + column - 1), 0);
    m_grid.SetColumnWidths(kExpWidths);
    AttachGrid(m_grid, 0);
}

void CExpLibDlg::EditCell(int16_t row, int16_t column)
{
    TExpression* entry = Expression(row);
    if (!entry)
        return;
    // Open editors are closed while m_editRow and m_editColumn still name the former cell. Were
    // the fields changed first, a value delivered on closing would go to the newly clicked row.
    CloseText();
    CLibDlg::CloseField();
    m_editRow = row;
    m_editColumn = column;
    if (column != kExprHandle)
        m_selected = -1;
    QRect cell;
    m_grid.GetCellRect(row, column, cell);
    const QPoint corner = ClientToScreen(QPoint(cell.left(), cell.bottom()));
    bool changed = false;
    switch (column) {
    case kExprHandle:
        // With a single row there is no other place to drag it to, so the click just selects it.
        if (Count() == 1)
            Select(row);
        else
            DragRow(row);
        return;
    case kExtract:
        entry->flags ^= 1;
        changed = true;
        break;
    case kText:
        OpenText(std::string(entry->text, strnlen(entry->text, sizeof entry->text)));
        return;
    case kFont: {
        const int16_t font = ChooseFontMenu(corner.x(), corner.y(), entry->font);
        // A cancelled menu gives -1 and choosing the same font changes nothing; neither marks the
        // library as modified.
        if (font >= 0 && font != entry->font) {
            entry->font = font;
            changed = true;
        }
        break;
    }
    case kSize:
        // The clamp affects what the field starts with, not the entry: a stored size of 0 opens as
        // 6 and stays 0 until OnNumberChanged delivers a value.
        OpenNumber(cell, std::clamp(entry->size, kExpMinSize, kExpMaxSize), kExpMinSize,
                   kExpMaxSize, false);
        return;
    case kStyle: {
        const int16_t style = ChooseStyleMenu(corner.x(), corner.y(), entry->style);
        if (style >= 0 && style != entry->style) {
            entry->style = uint8_t(style);
            changed = true;
        }
        break;
    }
    case kPlayback:
        changed = CPlayDlg::Run(*entry);
        break;
    default:
        return;
    }
    if (changed)
        m_library->SetModified(true);
    RedrawGrid();
}

void CExpLibDlg::OnNumberChanged(int16_t value)
{
    TExpression* entry = Expression(m_editRow);
    // The column is tested as well as the row, so that a number is written as a size only if the
    // size cell was the last one opened.
    if (!entry || m_editColumn != kSize)
        return;
    if (entry->size != value) {
        entry->size = value;
        m_library->SetModified(true);
    }
    RedrawGrid();
}

void CExpLibDlg::StoreEditText()
{
    TExpression* entry = Expression(m_editRow);
    if (!entry)
        return;
    // Clearing first removes the tail of a longer former text: "Rit." copied over "Allegro" would
    // otherwise read "Rit.gro". At most kTextMax characters are then copied.
    std::memset(entry->text, 0, sizeof entry->text);
    const std::string text = GetEditText();
    std::memcpy(entry->text, text.data(), std::min<std::size_t>(text.size(), kTextMax));
}

// Works on the selected row, or on row 0 when nothing is selected. In an empty library an
// insertion goes to position 0 and a deletion does nothing. After a deletion the selection moves
// up one row, from 3 to 2 for example, stays at 0 if it was there, and becomes -1 when no entry is
// left.
void CExpLibDlg::InsertOrDeleteEntry(bool insert)
{
    const int16_t row = m_selected >= 0 ? m_selected : int16_t(0);
    if (insert) {
        TExpression entry;
        CExprLib::MakeBlankEntry(entry);
        m_library->InsertEntry(std::min<int16_t>(row, Count()), &entry);
        return;
    }
    if (row >= Count())
        return;
    m_library->DeleteEntry(row);
    if (Count() == 0)
        m_selected = -1;
    else if (m_selected > 0)
        --m_selected;
}

void CExpLibDlg::DrawPanel(int16_t id)
{
    if (id != kGrid)
        return;
    m_grid.Draw(true);
    // Drawn after the grid, which would otherwise paint over the open number field.
    if (m_fieldEditor)
        m_fieldEditor->Draw();
}

void CExpLibDlg::DrawCell(int16_t row, int16_t column)
{
    CArtist* artist = gCurrentArtist;
    const TExpression* entry = Expression(row);
    if (!artist || !entry)
        return;
    QRect cell;
    const int centre = m_grid.GetCellRect(row, column, cell);
    const int top = RowTop(row);
    const int baseline = top + 12;
    const int left = cell.left() + 2;
    const bool selected = row == m_selected;
    artist->PushFont();
    artist->PushColor();
    artist->SetUIFont();
    artist->SetBackgroundMode(kExpTransparent);
    artist->SetTextColorIndex(selected ? kColorHighlightText : kColorBlack);
    artist->PushClip();
    // The right and bottom of a QRect lie inside the cell while those of a RECT lie just outside
    // it, hence the + 1.
    artist->SetClipRect(RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1});
    char text[80] = "";
    switch (column) {
    case kExtract:
        artist->FillMarkerSquare(centre, top + m_grid.m_rowHeight / 2, (entry->flags & 1) != 0,
                                 selected);
        break;
    case kText:
        if (m_editBox && row == m_editRow && column == m_editColumn) {
            // the edit box over the cell shows the text
            artist->FillRectIndex(
                RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1}, kColorWhite);
        } else {
            // The precision stops the reading at the end of the array even if the stored text has
            // no terminating zero.
            std::snprintf(text, sizeof text, "%.*s", int(sizeof entry->text), entry->text);
            artist->DrawText(left, baseline, text);
        }
        break;
    case kFont:
        // For a font index outside the list the text stays empty and the cell is left blank.
        if (gFontList && entry->font >= 0 && entry->font < gFontList->GetCount())
            gFontList->GetFaceName(entry->font, text);
        artist->DrawText(left, baseline, text);
        break;
    case kSize:
        std::snprintf(text, sizeof text, "%d", entry->size);
        artist->DrawTextCentered(centre, baseline, text);
        break;
    case kStyle:
        // The cell shows the same word in each row, drawn in the entry's own style; the mask keeps
        // the three style bits.
        artist->SetFontStyle(entry->style & 7);
        artist->DrawTextCentered(centre, baseline, GetResString(kExpStyleWord).c_str());
        break;
    case kPlayback:
        artist->DrawText(
            left, baseline,
            GetResString(kExpFirstKindName + std::clamp<int>(entry->kind, 0, 3)).c_str());
        break;
    default:
        break;
    }
    // The pops run in the reverse order of the pushes, and the early return above comes before the
    // first push, so the artist's state stays balanced.
    artist->PopClip();
    artist->PopColor();
    artist->PopFont();
}
