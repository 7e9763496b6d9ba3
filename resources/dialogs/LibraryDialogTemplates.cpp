// The templates of the library dialogs: 201 "Allotment Table", 212 "Music Font Map" and 218
// "Drum Map". Every
// library dialog has "Save &As..." (3) and "&Save" (4) beside OK and Cancel.
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// Allotment Table: the drawn grid (5) of seven note values by plain, dotted and triplet, the
// library's name (6) and the row labels (20-22), which the dialog lines up with the rows.
const TDlgItemTemplate kAllotItems[] = {
    {-1, K::kStatic, 7, 8, 24, 8, "Name:", 0},
    {6, K::kStatic, 34, 8, 150, 8, "", 0},
    {20, K::kStatic, 7, 36, 32, 8, "Normal", 0},
    {21, K::kStatic, 7, 48, 32, 8, "Dotted", 0},
    {22, K::kStatic, 7, 60, 32, 8, "Triplet", 0},
    {5, K::kFrame, 42, 22, 152, 50, "", 0},
    {-1, K::kStatic, 42, 76, 60, 8, "In Spaces", 0},
    {1, K::kDefButton, 206, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 206, 24, 50, 14, "Cancel", 0},
    {4, K::kPushButton, 206, 46, 50, 14, "&Save", 0},
    {3, K::kPushButton, 206, 63, 50, 14, "Save &As...", 0},
};

// Music Font Map: the character strip (7) with its scroll bar (8), the preview (12), the offsets
// of the selected mapping (10, 11) and the default font chooser (9, hidden with its label 99).
const TDlgItemTemplate kFontMapItems[] = {
    {7, K::kFrame, 7, 7, 306, 58, "", 0},
    {8, K::kScrollBar, 7, 67, 306, 10, "", 0},
    {12, K::kFrame, 7, 84, 150, 110, "", 0},
    {-1, K::kStatic, 165, 86, 40, 8, "&X Offset:", 0},
    {10, K::kEdit, 207, 84, 40, 12, "", 0},
    {-1, K::kStatic, 165, 102, 40, 8, "&Y Offset:", 0},
    {11, K::kEdit, 207, 100, 40, 12, "", 0},
    {99, K::kStatic, 165, 118, 50, 8, "Default &Font:", kDlgItemHidden},
    {9, K::kComboBox, 165, 128, 90, 60, "", kDlgItemHidden},
    {6, K::kPushButton, 165, 146, 50, 14, "&Clear All", 0},
    {5, K::kPushButton, 165, 163, 50, 14, "&Load...", 0},
    {1, K::kDefButton, 263, 84, 50, 14, "OK", 0},
    {2, K::kPushButton, 263, 101, 50, 14, "Cancel", 0},
    {4, K::kPushButton, 263, 146, 50, 14, "&Save", 0},
    {3, K::kPushButton, 263, 163, 50, 14, "Save &As...", 0},
};

// Drum Map: the library's name (7) and the grid of the 128 notes (5) with its scroll bar (6).
const TDlgItemTemplate kDrumMapItems[] = {
    {7, K::kStatic, 7, 7, 190, 8, "Name:", 0},
    {5, K::kFrame, 7, 20, 190, 170, "", 0},
    {6, K::kScrollBar, 199, 20, 10, 170, "", 0},
    {1, K::kDefButton, 218, 20, 50, 14, "OK", 0},
    {2, K::kPushButton, 218, 37, 50, 14, "Cancel", 0},
    {4, K::kPushButton, 218, 60, 50, 14, "&Save", 0},
    {3, K::kPushButton, 218, 77, 50, 14, "Save &As...", 0},
};

const TDlgTemplate kTemplates[] = {
    {201, "Allotment Table", 263, 90, "MS Sans Serif", 8, kAllotItems,
     int16_t(std::size(kAllotItems))},
    {212, "Music Font Map", 320, 201, "MS Sans Serif", 8, kFontMapItems,
     int16_t(std::size(kFontMapItems))},
    {218, "Drum Map", 275, 197, "MS Sans Serif", 8, kDrumMapItems,
     int16_t(std::size(kDrumMapItems))},
};

} // namespace

const TDlgTemplate* FindLibraryDialogTemplate(unsigned id)
{
    for (const TDlgTemplate& dlg : kTemplates)
        if (dlg.id == id)
            return &dlg;
    return nullptr;
}
