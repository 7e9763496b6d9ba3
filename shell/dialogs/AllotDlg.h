#pragma once
// CAllotDlg: the "Allotment Table" dialog (201). A grid of the seven note values (whole note to
// 64th, columns) by plain, dotted and triplet (rows) shows the allotment library's table in staff
// spaces with two decimals. A click in a cell opens a number field over it (0.25 to 16 spaces);
// the value it closes with is stored rounded up to the table's twentieths of a space, so the cell
// never shows less than what was entered. Arrow keys move the field from cell to cell: left and
// right run through the note values and wrap into the row above or below, up and down stop at the
// first and last row.
#include "shell/controls/DlgGrid.h"
#include "shell/dialogs/LibDlg.h"

struct TAllotTable;

class CAllotDlg : public CLibDlg
{
public:
    static constexpr int16_t kTemplateId = 201;
    static constexpr int16_t kGrid = 5;
    static constexpr int16_t kName = 6;
    static constexpr int16_t kNoteValues = 7; // grid columns
    static constexpr int16_t kKinds = 3;      // grid rows: plain, dotted, triplet
    static constexpr int16_t kMinHundredths = 25;
    static constexpr int16_t kMaxHundredths = 1600;

    // Edits the table (the program-wide table when none is given) through the allotment library:
    // the library takes the table, the dialog runs on it, and OK gives the table the library's
    // entry back (true). Without autoSave the library file is never written, whatever the
    // preference says (a score's own table).
    static bool EditTable(TAllotTable* table, bool autoSave);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    bool OnKey(int16_t code, int16_t flags) override;
    void OnNumberChanged(int16_t value) override;

    // Opens the number field over the cell (grid row = plain/dotted/triplet, column = note value).
    void EditCell(int16_t row, int16_t column);
    int16_t GetEditRow() const { return m_editRow; }
    int16_t GetEditColumn() const { return m_editColumn; }
    const CDlgGrid& GetGrid() const { return m_grid; }

private:
    TAllotTable* Table() const;
    void DrawCell(int16_t row, int16_t column);

    CDlgGrid m_grid;
    int16_t m_editRow = -1; // the cell the number field is on (or was last on); -1 none yet
    int16_t m_editColumn = -1;
};
