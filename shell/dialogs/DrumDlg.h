#pragma once
// CDrumDlg: the "Drum Map" library dialog (218) on the drum-map library's first map. A grid shows
// the 128 notes, the highest at the top: whether the note is in use (at most 16 are), its name,
// note head, staff position and voice. A click in a cell changes it: the mark column switches the
// note on or off, the name opens a text field over the cell (Tab and Shift+Tab move it to the
// next and previous note, wrapping between note 0 and note 127), the head and voice columns show
// their pickers, and the position column follows the mouse while the button is held. The top row
// shown stays for the whole run.
#include "shell/controls/DlgGrid.h"
#include "shell/controls/EditBox.h"
#include "shell/dialogs/LibDlg.h"

#include <functional>
#include <string>

struct TDrumRow;

class CDrumDlg : public CLibDlg
{
public:
    static constexpr int16_t kTemplateId = 218;
    static constexpr int16_t kGrid = 5;
    static constexpr int16_t kScroll = 6;
    static constexpr int16_t kName = 7;
    static constexpr int16_t kColumns = 5;
    static constexpr int16_t kRowHeight = 20;    // pixels
    static constexpr int16_t kHeaderHeight = 18; // pixels
    static constexpr int16_t kNameMax = 31;      // characters

    // Runs the dialog on the program's drum library; true after OK.
    static bool Edit();

    ~CDrumDlg() override;
    // The note-head picker (16 heads) at the screen point; true with the head chosen.
    static bool ChooseNoteHead(int x, int y, uint8_t& head);
    // The press-and-drag staff-position picker around the pointer while the button is held: one
    // step per two pixels, up positive, -10..10; follow is told each new position. True when
    // released over the picker, with the position.
    static bool ChooseStaffPosition(int8_t& position, const std::function<void(int8_t)>& follow);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    bool OnKey(int16_t code, int16_t flags) override;
    void CloseField() override;
    int16_t GetScrollPage(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;

    // What a click in the cell does (grid row r is note 127 - r).
    void ClickCell(int16_t row, int16_t column);
    // The note whose name is being typed (-1 none) and its text so far.
    int16_t GetEditNote() const { return m_editNote; }
    std::string GetEditText() const;
    CEditBox* GetEditBox() const { return m_editBox; }
    const CDlgGrid& GetGrid() const { return m_grid; }
    static int16_t GetTopRow();

private:
    TDrumRow* Row(int note) const;
    // Opens the name of the note in the edit box, the caret at dialog x (after the name when x
    // lies outside the cell).
    void OpenName(int16_t note, int clickX = -1);
    void CommitName();
    void ShowRow(int16_t row);
    void RedrawRow(int16_t row);

    CDlgGrid m_grid;
    int16_t m_editNote = -1;
    CEditBox* m_editBox = nullptr; // over the name cell of m_editNote
    int16_t m_trackedRow = -1; // the row whose position follows the mouse, -1 none
    int8_t m_trackedPosition = 0;
};
