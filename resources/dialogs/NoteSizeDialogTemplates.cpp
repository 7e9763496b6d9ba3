// The template of the note-value panel, 225 "Insert": the size group (frame 41) with the size
// button (7), the size in ticks (8) and the tuplet switch and numbers (9-11); the duration group
// (frame 42) with its mode text (13), the duration button (14) and ticks (16) or the percent row
// (18-20), which the panel lays over the same row; the velocity group (frame 43) with its mode
// text (26) and value (27). The buttons 7 and 14 are placeholders the panel covers with its own.
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

const TDlgItemTemplate kNoteSizeItems[] = {
    {41, K::kGroupBox, 4, 1, 150, 37, "", 0},
    {6, K::kStatic, 10, 11, 24, 8, "Size:", 0},
    {7, K::kFrame, 38, 8, 14, 12, "", 0},
    {8, K::kEdit, 58, 9, 32, 12, "", 0},
    {-1, K::kStatic, 94, 11, 24, 8, "units", 0},
    {9, K::kCheckBox, 10, 24, 40, 10, "Tuplet:", 0},
    {10, K::kEdit, 58, 23, 18, 12, "", 0},
    {-1, K::kStatic, 80, 25, 10, 8, "in", 0},
    {11, K::kEdit, 92, 23, 18, 12, "", 0},
    {42, K::kGroupBox, 4, 40, 150, 37, "", 0},
    {12, K::kStatic, 10, 50, 34, 8, "Duration:", 0},
    {13, K::kStatic, 48, 49, 64, 10, "Percent", 0},
    {14, K::kFrame, 10, 61, 14, 12, "", 0},
    {15, K::kStatic, 30, 64, 8, 8, "=", 0},
    {16, K::kEdit, 40, 62, 32, 12, "", 0},
    {17, K::kStatic, 76, 64, 24, 8, "units", 0},
    {18, K::kEdit, 10, 62, 22, 12, "", 0},
    {19, K::kStatic, 36, 64, 44, 8, "% of size = ", 0},
    {20, K::kStatic, 82, 64, 30, 8, "", 0},
    {43, K::kGroupBox, 4, 79, 150, 24, "", 0},
    {25, K::kStatic, 10, 88, 34, 8, "Velocity:", 0},
    {26, K::kStatic, 48, 87, 52, 10, "Constant", 0},
    {27, K::kEdit, 104, 86, 24, 12, "", 0},
};

const TDlgTemplate kNoteSizeTemplate = {225,
                                        "Insert",
                                        158,
                                        107,
                                        "MS Sans Serif",
                                        8,
                                        kNoteSizeItems,
                                        int16_t(std::size(kNoteSizeItems))};

} // namespace

const TDlgTemplate* FindNoteSizeDialogTemplate(unsigned id)
{
    return id == kNoteSizeTemplate.id ? &kNoteSizeTemplate : nullptr;
}
