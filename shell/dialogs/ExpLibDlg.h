#pragma once
// CExpLibDlg: the "Expression Library" dialog (219) on the expression library, on the instrument
// dialog's grid handling (selection and row drags, the text field with Tab and Enter, Insert and
// Delete, scrolling). A row is one expression: a handle, whether it goes to every part ("Ex."),
// its text (typed in place, at most 31 characters), font, size (6-127 points), style and what
// it does on playback (its own dialog).
#include "shell/dialogs/InstDlg.h"

#include <cstdint>

struct TExpression;

class CExpLibDlg : public CInstDlg
{
public:
    static constexpr int16_t kTemplateId = 219;
    static constexpr int16_t kTextMax = 31; // characters kept of an edited text
    enum EColumn
    {
        kExprHandle,
        kExtract,
        kText,
        kFont,
        kSize,
        kStyle,
        kPlayback,
        kExprColumns
    };

    // Runs the dialog on the program's expression library; true after OK.
    static bool Edit();

    void DrawPanel(int16_t id) override;
    void OnNumberChanged(int16_t value) override;
    void EditCell(int16_t row, int16_t column) override;
    void DrawCell(int16_t row, int16_t column) override;
    void SetupGrid() override;
    void StoreEditText() override;
    void InsertOrDeleteEntry(bool insert) override;

private:
    TExpression* Expression(int16_t row) const;
};

// The font chooser at the screen point with the font preselected: the chosen font index, or -1.
int16_t ChooseFontMenu(int x, int y, int16_t font);
// The text style chooser (menu 134) at the screen point: "Normal" answers 0, "Bold", "Italic"
// and "Underline" the flags with their bit (1, 2, 4) turned over; -1 when nothing was chosen.
int16_t ChooseStyleMenu(int x, int y, int16_t flags);
// The style a choice of menu 134 gives: position 0 "Normal", 1-3 the style bits.
int16_t StyleAfterChoice(int16_t flags, int position);
