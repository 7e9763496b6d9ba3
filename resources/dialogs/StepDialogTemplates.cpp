// The template of the step-input window, 224 "Step Input": a top row with the Options text (3),
// the Mode button's placeholder (5), the cursor's bar, beat and tick (30-32) and the keyboard
// pitch (33) in frames 4 and 40; below it the note-value panel's groups as in its own template
// (frames 41, 42, 43). The window's compact height leaves out frames 42 and 43.
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;
constexpr int16_t kTop = 24; // dialog units the panel's groups lie below the top row

const TDlgItemTemplate kStepItems[] = {
    {4, K::kGroupBox, 4, 1, 60, 21, "", 0},
    {3, K::kStatic, 10, 8, 30, 10, "Options", 0},
    {5, K::kFrame, 44, 7, 14, 12, "", 0},
    {40, K::kGroupBox, 68, 1, 86, 21, "", 0},
    {30, K::kStatic, 72, 9, 16, 8, "1", 0},
    {31, K::kStatic, 90, 9, 10, 8, "1", 0},
    {32, K::kStatic, 102, 9, 18, 8, "0", 0},
    {33, K::kStatic, 124, 9, 26, 8, "C3", 0},
    {41, K::kGroupBox, 4, 1 + kTop, 150, 37, "", 0},
    {6, K::kStatic, 10, 11 + kTop, 24, 8, "Size:", 0},
    {7, K::kFrame, 38, 8 + kTop, 14, 12, "", 0},
    {8, K::kEdit, 58, 9 + kTop, 32, 12, "", 0},
    {-1, K::kStatic, 94, 11 + kTop, 24, 8, "units", 0},
    {9, K::kCheckBox, 10, 24 + kTop, 40, 10, "Tuplet:", 0},
    {10, K::kEdit, 58, 23 + kTop, 18, 12, "", 0},
    {-1, K::kStatic, 80, 25 + kTop, 10, 8, "in", 0},
    {11, K::kEdit, 92, 23 + kTop, 18, 12, "", 0},
    {42, K::kGroupBox, 4, 40 + kTop, 150, 37, "", 0},
    {12, K::kStatic, 10, 50 + kTop, 34, 8, "Duration:", 0},
    {13, K::kStatic, 48, 49 + kTop, 64, 10, "Percent", 0},
    {14, K::kFrame, 10, 61 + kTop, 14, 12, "", 0},
    {15, K::kStatic, 30, 64 + kTop, 8, 8, "=", 0},
    {16, K::kEdit, 40, 62 + kTop, 32, 12, "", 0},
    {17, K::kStatic, 76, 64 + kTop, 24, 8, "units", 0},
    {18, K::kEdit, 10, 62 + kTop, 22, 12, "", 0},
    {19, K::kStatic, 36, 64 + kTop, 44, 8, "% of size = ", 0},
    {20, K::kStatic, 82, 64 + kTop, 30, 8, "", 0},
    {43, K::kGroupBox, 4, 79 + kTop, 150, 24, "", 0},
    {25, K::kStatic, 10, 88 + kTop, 34, 8, "Velocity:", 0},
    {26, K::kStatic, 48, 87 + kTop, 52, 10, "Constant", 0},
    {27, K::kEdit, 104, 86 + kTop, 24, 12, "", 0},
};

const TDlgTemplate kStepTemplate = {224,
                                    "Step Input",
                                    158,
                                    107 + kTop,
                                    "MS Sans Serif",
                                    8,
                                    kStepItems,
                                    int16_t(std::size(kStepItems))};

} // namespace

const TDlgTemplate* FindStepDialogTemplate(unsigned id)
{
    return id == kStepTemplate.id ? &kStepTemplate : nullptr;
}
