/*
 * Fills a dialog's size and style boxes from fixed lists and selects the current value in each,
 * clearing the box first so that it can be filled again.
 */
#include "shell/dialogs/SizeCombo.h"

#include "notation/FontSpec.h"
#include "shell/controls/StdDlg.h"

#include <cstdio>

namespace {

const int16_t kSizes[] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const char* const kStyles[] = {"Regular", "Bold", "Italic", "Bold Italic"};

void AddSize(CStdDlg& dlg, int16_t id, int16_t size)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%d", int(size));
    dlg.AddComboString(id, text);
}

} // namespace

void FillSizeCombo(CStdDlg& dlg, int16_t id, int16_t size)
{
    dlg.ClearCombo(id);
    bool listed = false;
    for (int16_t usual : kSizes) {
        // The first usual size not below the wanted one marks its place: 13 goes in before 14,
        // while 12 is already listed and is not added twice.
        if (!listed && size <= usual) {
            listed = true;
            if (size != usual)
                AddSize(dlg, id, size);
        }
        AddSize(dlg, id, usual);
    }
    // Reached only by sizes above 72, which go last.
    if (!listed)
        AddSize(dlg, id, size);
    dlg.SelectComboNumber(id, size);
}

void FillStyleCombo(CStdDlg& dlg, int16_t id, uint8_t style)
{
    dlg.ClearCombo(id);
    for (const char* name : kStyles)
        dlg.AddComboString(id, name);
    dlg.SetStyleCombo(id, style & (kFontStyleBold | kFontStyleItalic));
}
