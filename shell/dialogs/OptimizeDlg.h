#pragma once
// The "Hide/Show Staves" dialog (242): a grid of the score's tracks with a Show column whose
// check marks say which staves the systems are to show, AutoHide (each system shows only the
// staves that hold notes), and how many systems from the cursor's on the choice applies to. A
// press in the Show column turns that staff over, and every further Show cell the pointer passes
// while the button is held takes the same state. The dialog works on its caller's three fields:
// the count, the AutoHide flag and one shown flag per track.
//
// What holds: at least one staff stays shown; a change that would hide the last one is undone,
// with one beep per drag.
#include "shell/controls/DlgGrid.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CZinDoc;

class COptimizeDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 242;
    static constexpr int16_t kGrid = 3;
    static constexpr int16_t kScroll = 4;
    static constexpr int16_t kAutoHide = 5;
    static constexpr int16_t kCount = 6;
    static constexpr int16_t kColumns = 3;
    static constexpr int16_t kShowColumn = 2;
    static constexpr int16_t kRowHeight = 18;    // pixels
    static constexpr int16_t kHeaderHeight = 18; // pixels

    COptimizeDlg(CZinDoc& document, int16_t* count, int16_t* autoHide, uint8_t* shown);

    // Runs the dialog; true after OK, the three fields then holding the choice.
    static bool Run(CZinDoc& document, int16_t* count, int16_t* autoHide, uint8_t* shown);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    int16_t GetScrollPage(int16_t id) override;
    void SetScrollPos(int16_t id, int16_t pos) override;

    const CDlgGrid& GetGrid() const { return m_grid; }
    // The number of systems from the cursor's to the end of the score.
    int16_t GetSystemsLeft() const;

private:
    // Follows the pointer down the Show column while the button is held, from the pressed row.
    void TrackShowColumn(int16_t row);
    int CountShown() const;

    CZinDoc& m_document;
    int16_t* m_count;
    int16_t* m_autoHide;
    uint8_t* m_shown; // one flag per track
    int16_t m_trackCount = 0;
    CDlgGrid m_grid;
};
