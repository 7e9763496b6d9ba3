#pragma once
// The "Font Symbol" dialog (213): every character 32-255 of a font in a scrolling grid, with the
// font's face, size and style, for choosing one character. The grid's cells fit the font: at
// least 48 high (2.5 times the point size for larger fonts) and as wide as the widest character
// plus 8, within 48-128; the current character's cell is highlighted and kept in view when the
// grid is laid out again after a change of face, size or style. A click selects a cell; a double
// click selects it and ends the dialog with OK.
#include "notation/FontSpec.h"
#include "shell/controls/DlgGrid.h"
#include "shell/controls/StdDlg.h"

#include <QRect>

class CSymbolDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 213;
    static constexpr int kFirstCode = 32;
    static constexpr int kCodeCount = 224; // 32-255

    // The dialog on a copy of the spec (a size of 0 or less becomes 12) and character.
    CSymbolDlg(const TFontSpec& spec, int16_t character, bool musicFontOnly);

    // Runs the dialog; on OK (true) the chosen face, size, style and character are written back.
    // With musicFontOnly the size and style boxes are hidden. Cancel changes nothing.
    static bool Choose(TFontSpec& spec, int16_t& character, bool musicFontOnly = false);

    // The cell size for a font of the point size whose widest character is widest units.
    static int CellHeight(int points);
    static int CellWidth(int widest);

    const TFontSpec& GetSpec() const { return m_spec; }
    int16_t GetCharacter() const { return m_character; }
    const CDlgGrid& GetGrid() const { return m_grid; }
    // The cell of a character, by the grid's current columns; false beyond the grid.
    bool FindCell(int16_t character, int16_t& row, int16_t& column) const;

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void DrawGridRow(int16_t row, int16_t column) override;
    void SetScrollPos(int16_t id, int16_t pos) override;

private:
    void LayoutGrid();
    void SelectCell(int x, int y);
    int MeasureWidestCharacter() const;

    TFontSpec m_spec;
    int16_t m_character;
    bool m_musicFontOnly;
    QRect m_area; // the frame control's rectangle in the template: where the grid may lie
    int16_t m_cellWidth = 48;
    int16_t m_cellHeight = 48;
    CDlgGrid m_grid;
};
