/*
 * Edits a table of note spacings in a grid, working on the allotment library's entry rather than
 * on the caller's table. Clicks and arrow keys both lead to EditCell, which opens a number field
 * over a cell; the field's value comes back in OnNumberChanged, which stores it and repaints.
 * m_editRow and m_editColumn link the two, telling which cell an arriving value belongs to.
 */
#include "shell/dialogs/AllotDlg.h"

#include "libraries/AllotLib.h"
#include "libraries/Libraries.h"
#include "model/AllotTable.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/DlgNumeric.h"
#include "editing/Preferences.h"

#include <cstdio>

namespace {

constexpr int16_t kAllotColumnWidth = 32;  // pixels
constexpr int16_t kAllotRowHeight = 18;    // pixels
constexpr int16_t kAllotHeaderHeight = 20; // pixels
constexpr int16_t kAllotBaseline = 14;     // pixels below a cell's top
constexpr int16_t kAllotFirstRowLabel = 20;
constexpr int32_t kAllotNotePictures = 1000; // image n + 1: note value n (0 whole)
constexpr int16_t kAllotKeyLeft = 28;
constexpr int16_t kAllotKeyRight = 29;
constexpr int16_t kAllotKeyUp = 30;
constexpr int16_t kAllotKeyDown = 31;
constexpr int kAllotTransparent = 13; // text drawn without its background

// The table value (1/20 space) as hundredths of a space.
int AllotHundredthsOf(int16_t value)
{
    // A twentieth is five hundredths, so a stored 25 becomes 125, drawn as 1.25.
    return value * 100 / 20;
}

} // namespace

bool CAllotDlg::EditTable(TAllotTable* table, bool autoSave)
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return false;
    CAllotLib& library = libraries->Allot();
    TAllotTable* entry = library.GetTable();
    if (!entry)
        return false;
    // Null selects the program-wide table. The reference makes the copy into the library and the
    // copy back after OK use the same table.
    TAllotTable& edited = table ? *table : gDefaultAllotTable;
    *entry = edited;
    // The preference is global, so it is switched off only for the run and put back whether the
    // dialog ended with OK or Cancel.
    const uint8_t savedAutoSave = gPreferences.autoSaveLibraries;
    if (!autoSave)
        gPreferences.autoSaveLibraries = 0;
    CAllotDlg dialog;
    const bool ok =
        RunLibraryDialog(dialog, library, kTemplateId, libraries->GetFile(CLibraries::kAllot));
    gPreferences.autoSaveLibraries = savedAutoSave;
    // The entry is fetched anew, so the copy back doesn't depend on it having kept its address
    // during the dialog.
    if (ok && (entry = library.GetTable()) != nullptr)
        edited = *entry;
    return ok;
}

// Null without a library, so callers check the result. The cast holds only while entry 0 of
// m_library is a TAllotTable.
TAllotTable* CAllotDlg::Table() const
{
    return m_library ? static_cast<TAllotTable*>(m_library->GetEntry(0)) : nullptr;
}

void CAllotDlg::InitControls()
{
    // The frame becomes the row area of the grid; the header band lies above it.
    const QRect frame = GetItemRect(kGrid);
    // Seven columns of 32 pixels and three rows of 18 make 224 by 54, placed 20 pixels lower to
    // leave room for the header.
    SetItemRect(kGrid, QRect(frame.left(), frame.top() + kAllotHeaderHeight,
                             kNoteValues * kAllotColumnWidth, kKinds * kAllotRowHeight));
    m_grid.Create(this, kGrid, 0, kNoteValues, kKinds, kAllotColumnWidth, kAllotRowHeight, 1,
                  kAllotHeaderHeight);
    for (int16_t column = 0; column < kNoteValues; ++column)
        m_grid.SetColumnTitle(column, (kAllotColumnWidth - 16) / 2, int16_t(column + 1),
                              kAllotNotePictures);
    AttachGrid(m_grid, 0);
    // The row labels follow the grid but keep their left edge and size: row 2 starts 2 * 18 + 2 =
    // 38 pixels below the grid's top.
    for (int16_t row = 0; row < kKinds; ++row) {
        const QRect label = GetItemRect(int16_t(kAllotFirstRowLabel + row));
        SetItemRect(int16_t(kAllotFirstRowLabel + row),
                    QRect(label.left(), m_grid.m_rect.top() + row * kAllotRowHeight + 2,
                          label.width(), label.height()));
    }
    m_editRow = m_editColumn = -1;
    SetText(kName, GetShownName());
}

void CAllotDlg::OnControl(int16_t id)
{
    if (id == kGrid) {
        // The command brings only an id, so the cell is found from the cursor position, converted
        // to client coordinates.
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        int16_t row = 0, column = 0;
        QRect cell;
        m_grid.HitTest(p.x(), p.y(), row, column, cell);
        if (row >= 0 && row < kKinds && column >= 0 && column < kNoteValues)
            EditCell(row, column);
    } else if (id == kRefresh) {
        SetText(kName, GetShownName());
        RedrawPanel(kGrid);
    }
    CLibDlg::OnControl(id);
}

void CAllotDlg::DrawPanel(int16_t id)
{
    if (id != kGrid)
        return;
    m_grid.Draw(true);
    // The open field is drawn after the grid, which would otherwise paint over it.
    if (m_fieldEditor)
        m_fieldEditor->Draw();
}

void CAllotDlg::DrawGridRow(int16_t row, int16_t column)
{
    // A column of 0 or more draws that cell alone; a negative one draws the whole row.
    if (column >= 0) {
        DrawCell(row, column);
        return;
    }
    for (int16_t c = 0; c < kNoteValues; ++c)
        DrawCell(row, c);
}

void CAllotDlg::DrawCell(int16_t row, int16_t column)
{
    CArtist* artist = gCurrentArtist;
    const TAllotTable* table = Table();
    if (!artist || !table)
        return;
    QRect cell;
    const int centre = m_grid.GetCellRect(row, column, cell);
    // The table is laid out column by column: the note value selects a group of kValuesPerEntry
    // values and the grid row the value within it.
    const int hundredths =
        AllotHundredthsOf(table->values[column * TAllotTable::kValuesPerEntry + row]);
    char text[16];
    // The two-digit remainder keeps its zero: 105 is drawn as 1.05.
    std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(kAllotTransparent);
    artist->DrawTextCentered(
        centre, m_grid.m_rect.top() + (row - m_grid.m_topRow) * kAllotRowHeight + kAllotBaseline,
        text);
    artist->PopFont();
}

void CAllotDlg::EditCell(int16_t row, int16_t column)
{
    // Close an open field while m_editRow and m_editColumn still name its cell; a value it reports
    // on closing would otherwise land in the new cell.
    CloseField();
    const TAllotTable* table = Table();
    if (!table)
        return;
    m_editRow = row;
    m_editColumn = column;
    QRect cell;
    m_grid.GetCellRect(row, column, cell);
    auto* field = new CDlgNumeric;
    field->Create(
        int16_t(AllotHundredthsOf(table->values[column * TAllotTable::kValuesPerEntry + row])),
        kMinHundredths, kMaxHundredths, cell, nullptr);
    field->m_decimals = 2;
    field->SetSurface(this);
    field->Attach(this, kGrid);
    // A click without movement leaves the field taking typed keys; a drag changes and closes it.
    field->TrackDrag();
}

void CAllotDlg::OnNumberChanged(int16_t value)
{
    TAllotTable* table = Table();
    if (!table || m_editRow < 0 || m_editColumn < 0)
        return;
    int16_t& stored = table->values[m_editColumn * TAllotTable::kValuesPerEntry + m_editRow];
    const int16_t entered = CAllotLib::ValueOfHundredths(value);
    // The comparison uses the converted value, so an entry that comes to the same twentieths
    // doesn't mark the library as modified.
    if (stored != entered) {
        stored = entered;
        m_library->SetModified(true);
    }
    RedrawPanel(kGrid);
}

bool CAllotDlg::OnKey(int16_t code, int16_t flags)
{
    if (code < kAllotKeyLeft || code > kAllotKeyDown)
        return CLibDlg::OnKey(code, flags);
    int16_t row = m_editRow;
    int16_t column = m_editColumn;
    if (row < 0 || column < 0) {
        // Before the first cell every arrow starts at the first one.
        row = column = 0;
    } else if (code == kAllotKeyLeft) {
        // Left from row 1, column 0 goes to row 0, column 6; from the first cell it stays in row 0
        // and still jumps to column 6.
        if (--column < 0) {
            column = kNoteValues - 1;
            row = int16_t(row > 0 ? row - 1 : 0);
        }
    } else if (code == kAllotKeyRight) {
        // Right from the last column enters the next row, and from the last cell, row 2, column 6,
        // it returns to row 0, column 0.
        if (++column >= kNoteValues) {
            column = 0;
            row = int16_t(row + 1 < kKinds ? row + 1 : 0);
        }
    } else if (code == kAllotKeyUp) {
        row = int16_t(row > 0 ? row - 1 : 0);
    } else {
        row = int16_t(row + 1 < kKinds ? row + 1 : kKinds - 1);
    }
    EditCell(row, column);
    return true;
}
