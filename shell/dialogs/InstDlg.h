#pragma once
// CInstDlg: the "Instrument Library" dialog (216) on the instrument library. A grid shows one
// entry a row in 13 columns: a row handle (select, drag to move), name over abbreviation, General
// MIDI program, clef, percussion mark, drum notes, output port and channel over patch, playback
// transposition, range (low, high), voices, transposed clef and steps. A click in a cell edits it
// in place: a text field over the clicked half of the name cell (Tab and Shift+Tab move it down
// and up the rows, wrapping), a number field, or a picker. Choosing a port and channel with Alt
// held gives the same to every following row that had this row's old port and channel.
//
// The expression library's dialog reuses the grid handling through the five operations after
// the dialog base's: EditCell, DrawCell, SetupGrid, StoreEditText and InsertOrDeleteEntry.
#include "shell/controls/DlgGrid.h"
#include "shell/controls/EditBox.h"
#include "shell/dialogs/LibDlg.h"

#include <string>

struct TInstrument;

class CInstDlg : public CLibDlg
{
public:
    static constexpr int16_t kTemplateId = 216;
    static constexpr int16_t kGrid = 6;
    static constexpr int16_t kScroll = 7;
    static constexpr int16_t kName = 8;
    static constexpr int16_t kInsert = 10;
    static constexpr int16_t kDelete = 11;
    static constexpr int16_t kClear = 12;
    static constexpr int16_t kColumns = 13;
    static constexpr int16_t kNameMax = 23;        // characters kept of an edited name
    static constexpr int16_t kAbbreviationMax = 7; // characters kept of an edited abbreviation

    // The grid's columns.
    enum EColumn
    {
        kHandle,
        kNameColumn,
        kProgram,
        kClef,
        kPercussion,
        kDrumNotes,
        kOutput,
        kTranspose,
        kLow,
        kHigh,
        kVoices,
        kTransposedClef,
        kSteps
    };

    // Runs the dialog on the program's instrument library; true after OK.
    static bool Edit();

    ~CInstDlg() override;

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    bool OnKey(int16_t code, int16_t flags) override;
    void OnPoll() override;
    void OnNumberChanged(int16_t value) override;
    void CloseField() override;
    int16_t GetScrollPage(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;

    // The operations the expression dialog replaces.
    virtual void EditCell(int16_t row, int16_t column);
    virtual void DrawCell(int16_t row, int16_t column);
    virtual void SetupGrid();
    virtual void StoreEditText();
    virtual void InsertOrDeleteEntry(bool insert);

    // A click in a cell, lowerHalf for the lower half of a two-line cell.
    void ClickCell(int16_t row, int16_t column, bool lowerHalf);
    // The row gets the port and channel; with spread, so does every following row whose port
    // and channel were the row's old ones.
    void SetPortChannel(int16_t row, int16_t port, int16_t channel, bool spread);
    // A clef chosen in the clef column (or the transposed clef's): the percussion clefs make the
    // entry percussion with the same transposed clef, tablature makes it tablature.
    void ApplyClef(int16_t row, int16_t column, int16_t clef);
    // Closes an open text field, keeping its text.
    void CloseText();

    int16_t GetSelected() const { return m_selected; }
    void Select(int16_t row);
    int16_t GetEditRow() const { return m_editRow; }
    int16_t GetEditColumn() const { return m_editColumn; }
    bool IsTextOpen() const { return m_editBox != nullptr; }
    bool IsNameHalf() const { return m_nameHalf; }
    // The text in the open edit box (empty when none is open).
    std::string GetEditText() const;
    CEditBox* GetEditBox() const { return m_editBox; }
    const CDlgGrid& GetGrid() const { return m_grid; }

protected:
    TInstrument* Entry(int16_t row) const;
    // The rows changed in count: the grid's rows and scroll range follow the library.
    void ResetRows();
    void ShowRow(int16_t row);
    void RedrawGrid();
    // Opens the edit box over the edited cell (over the half being edited when it has two) with
    // the text, all of it selected.
    void OpenText(const std::string& text);
    // Where the edit box lies over the edited cell.
    QRect EditBoxRect() const;
    // Opens a number field over the cell; note names for pitches.
    void OpenNumber(const QRect& cell, int16_t value, int16_t min, int16_t max, bool noteNames);
    void DragRow(int16_t row);
    // The top of a row's band in the dialog (rows above the first shown count negative).
    int RowTop(int16_t row) const;
    int16_t Count() const;

    CDlgGrid m_grid;
    int16_t m_selected = -1;
    int16_t m_editRow = -1;
    int16_t m_editColumn = -1;
    bool m_nameHalf = true;   // the name (not the abbreviation) is being typed
    bool m_lowerHalf = false; // the last click was in a cell's lower half
    int16_t m_patchOpened = 0;
    CEditBox* m_editBox = nullptr; // the name being typed, none when no cell text is edited
};
