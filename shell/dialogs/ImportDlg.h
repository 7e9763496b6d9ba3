#pragma once
// The "Import File" dialog (254): the MIDI file's name, "Map Channels to Staves" and "Optimize
// Staves", and a table of the staves to make, one row each: include mark and number, name, clef,
// one or several voices, split, quantize value and transcription. A click on a cell changes it
// (the clef to the next of the five, the split between none and key 60, shown as its note
// name, the others toggled); with
// Alt held the new value goes to every row from the clicked one down. OK is enabled only while at
// least one row is included. The dialog works on a copy of the table and gives it back on OK.
#include "interchange/ImportTable.h"
#include "shell/controls/DlgGrid.h"
#include "shell/controls/StdDlg.h"

#include <QRect>

#include <string>

class CImportDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 254;
    static constexpr int16_t kFileName = 3;
    static constexpr int16_t kMapChannels = 4;
    static constexpr int16_t kTable = 5;
    static constexpr int16_t kTableScroll = 6;
    static constexpr int16_t kOptimize = 7;
    enum EColumn : int16_t
    {
        kColumnTrack,
        kColumnName,
        kColumnClef,
        kColumnVoices,
        kColumnSplit,
        kColumnQuantize,
        kColumnTranscribe,
        kColumnCount
    };

    explicit CImportDlg(const TImportTable& table);

    // Runs the dialog on the table; true on OK with the table as the user left it.
    static bool Run(TImportTable& table);

    const TImportTable& GetTable() const { return m_table; }
    // A click on the cell (row from 0); with toRest the value goes to the rows after it too.
    void ClickCell(int16_t row, int16_t column, bool toRest);
    // What the cell shows (the split as the key's note name).
    std::string CellText(int16_t row, int16_t column) const;

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    void SetScrollPos(int16_t id, int16_t pos) override;
    int16_t GetScrollPage(int16_t id) override;

private:
    void BuildGrid();
    void UpdateOk();

    TImportTable m_table;
    CDlgGrid m_grid;
    QRect m_tableRect; // the table's frame as the template places it
};
