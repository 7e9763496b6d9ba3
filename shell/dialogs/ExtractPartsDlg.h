#pragma once
// The "Extract Parts" dialog (266): a grid of the score's tracks (3, scroll bar 4), whether empty
// bars become multi-bar rests (5) and their minimum (6) and maximum (7) length; OK, offered only
// while the minimum is below the maximum, asks for the base name of the part files ("-part"
// added to the score's title, cut off again) and then the parts are written.
//
// The grid has a row per track: a handle to drag the row to another place (Alt+click: a part
// break after the row), the track's number with its check box (a click toggles it, the rows the
// pointer passes with the button down follow, with Alt every later row), the name, and the split
// (a click opens a number field 0-4, with Alt the value goes to every later row). A line under a
// row shows a part break; the rows up to a break make one part.
#include "shell/controls/DlgGrid.h"
#include "shell/controls/StdDlg.h"

#include <string>

class CExtracter;
class CZinDoc;

class CExtractPartsDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 266;
    static constexpr int16_t kGrid = 3;
    static constexpr int16_t kGridScroll = 4;
    enum EColumn : int16_t
    {
        kColumnHandle,
        kColumnTrack,
        kColumnName,
        kColumnSplit,
        kColumnCount
    };

    CExtractPartsDlg(CZinDoc& document, CExtracter& extracter)
        : m_document(document), m_extracter(extracter)
    {
    }

    // The command: the dialog, the base name and the extraction. False when cancelled or when a
    // part could not be written.
    static bool Run(CZinDoc& document);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    void SetScrollPos(int16_t id, int16_t pos) override;
    int16_t GetScrollPage(int16_t id) override;
    void OnNumberChanged(int16_t value) override;

    // The folder and base name chosen (no extension), empty until OK.
    const std::string& GetBase() const { return m_base; }

private:
    void ReadLimits();
    bool ChooseBaseName();
    void ClickGrid();
    void TrackSelection(int16_t row, bool toRest);
    void EditSplit(int16_t row, bool toRest);

    CZinDoc& m_document;
    CExtracter& m_extracter;
    CDlgGrid m_grid;
    std::string m_base;
    int16_t m_editRow = -1;
    bool m_editToRest = false;
};
