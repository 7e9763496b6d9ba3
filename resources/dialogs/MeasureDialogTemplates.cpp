// The templates of the Measures menu's dialogs: 247 "Set Time Signature" (the strip of standard
// meters 3, the main meter 4-8, the composite meter 9-16, the beam groups 17-24 and the switches
// 25-27), 236 "Delete Measure" and 237 "Insert Measure" (the count 3; in 237 before 4 or after 5
// the current measure) and 238 "Set Key Signature" (the switches 3-12, the preview 13 with its
// scroll bar 14 and the key's name 15).
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// Holds the Measures dialogs as constant rows that kMeasureTemplates collects and
// FindMeasureDialogTemplate looks up by id. Rows follow the layout rather than the ids: the main
// meter lists 6, 7, 8 and then 4, 5, so a control has to be identified by its id and not by its
// position. The two "Show" and two "Parentheses" boxes mark different letters (o and w, r and e)
// to keep their keys distinct.
const TDlgItemTemplate kMeterItems[] = {
    {3, K::kFrame, 7, 7, 162, 15, "", 0},
    {-1, K::kGroupBox, 7, 28, 112, 76, "Time Signature", 0},
    {6, K::kEdit, 14, 41, 22, 12, "", 0},
    {-1, K::kStatic, 39, 43, 6, 8, "/", 0},
    {7, K::kEdit, 47, 41, 22, 12, "", 0},
    {-1, K::kStatic, 14, 59, 30, 8, "Pu&lses:", 0},
    {8, K::kEdit, 47, 57, 22, 12, "", 0},
    {4, K::kCheckBox, 14, 75, 40, 10, "Sh&ow", 0},
    {5, K::kCheckBox, 14, 88, 60, 10, "Pa&rentheses", 0},
    {-1, K::kGroupBox, 125, 28, 128, 76, "Composite", 0},
    {11, K::kEdit, 132, 41, 22, 12, "", 0},
    {12, K::kEdit, 160, 41, 22, 12, "", 0},
    {13, K::kEdit, 188, 41, 22, 12, "", 0},
    {14, K::kEdit, 132, 57, 22, 12, "", 0},
    {15, K::kEdit, 160, 57, 22, 12, "", 0},
    {16, K::kEdit, 188, 57, 22, 12, "", 0},
    {9, K::kCheckBox, 132, 75, 40, 10, "Sho&w", 0},
    {10, K::kCheckBox, 132, 88, 60, 10, "Par&entheses", 0},
    {-1, K::kGroupBox, 7, 108, 246, 46, "Beam Groups", 0},
    {-1, K::kStatic, 14, 122, 36, 8, "&Primary:", 0},
    {17, K::kEdit, 54, 120, 20, 12, "", 0},
    {18, K::kEdit, 78, 120, 20, 12, "", 0},
    {19, K::kEdit, 102, 120, 20, 12, "", 0},
    {20, K::kEdit, 126, 120, 20, 12, "", 0},
    {21, K::kCheckBox, 14, 138, 56, 10, "&Secondaries:", 0},
    {22, K::kEdit, 72, 136, 20, 12, "", 0},
    {23, K::kCheckBox, 110, 138, 40, 10, "&32nds:", 0},
    {24, K::kEdit, 152, 136, 20, 12, "", 0},
    {25, K::kCheckBox, 7, 160, 120, 10, "Show &before system breaks", 0},
    {26, K::kCheckBox, 7, 173, 70, 10, "&Is Pickup", 0},
    {27, K::kCheckBox, 130, 160, 80, 10, "&Alternate Font", 0},
    {1, K::kDefButton, 260, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 260, 25, 50, 14, "Cancel", 0},
};

// Reads as one sentence with the number field in the middle. The labels start at y 10 and are 8
// high, the field starts at y 8 and is 12 high, so both centre on y 14; moving one without the
// other breaks the line.
const TDlgItemTemplate kDeleteMeasureItems[] = {
    {-1, K::kStatic, 7, 10, 26, 8, "&Delete", 0},      {3, K::kEdit, 36, 8, 26, 12, "", 0},
    {-1, K::kStatic, 66, 10, 40, 8, "measure(s)", 0},  {1, K::kDefButton, 120, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 120, 25, 50, 14, "Cancel", 0},
};

// The sentence and the buttons sit at the same coordinates as in the delete dialog. The two radio
// buttons below make it taller: the last one ends at 41 + 10 = 51, and a margin of 7 gives the
// height of 58.
const TDlgItemTemplate kInsertMeasureItems[] = {
    {-1, K::kStatic, 7, 10, 26, 8, "&Insert", 0},
    {3, K::kEdit, 36, 8, 26, 12, "", 0},
    {-1, K::kStatic, 66, 10, 40, 8, "measure(s)", 0},
    {4, K::kRadioButton, 7, 28, 110, 10, "&Before current measure", 1},
    {5, K::kRadioButton, 7, 41, 110, 10, "&After current measure", 1},
    {1, K::kDefButton, 120, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 120, 25, 50, 14, "Cancel", 0},
};

// The last number ties radio buttons together: 5 and 6 share 1, 7-9 share 2, and 10 and 11 share
// 3. A radio button added to one of these choices needs the number of its neighbours, or it would
// not belong to their set.
const TDlgItemTemplate kKeySignatureItems[] = {
    {13, K::kFrame, 7, 7, 100, 50, "", 0},
    {14, K::kScrollBar, 109, 7, 10, 50, "", 0},
    {15, K::kStatic, 7, 60, 112, 8, "", 0},
    {3, K::kCheckBox, 126, 7, 70, 10, "All &Staves", 0},
    {4, K::kCheckBox, 126, 20, 60, 10, "&Transpose", 0},
    {5, K::kRadioButton, 136, 33, 30, 10, "&Up", 1},
    {6, K::kRadioButton, 170, 33, 36, 10, "&Down", 1},
    {-1, K::kGroupBox, 7, 74, 112, 50, "Cancel Previous Key", 0},
    {7, K::kRadioButton, 14, 86, 60, 10, "&None", 2},
    {8, K::kRadioButton, 14, 98, 60, 10, "&All", 2},
    {9, K::kRadioButton, 14, 110, 80, 10, "&Only Changed", 2},
    {-1, K::kGroupBox, 126, 74, 100, 38, "Key Signature", 0},
    {10, K::kRadioButton, 133, 86, 80, 10, "B&efore Barline", 3},
    {11, K::kRadioButton, 133, 98, 80, 10, "A&fter Barline", 3},
    {12, K::kCheckBox, 7, 130, 140, 10, "&Warning at System Breaks", 0},
    {1, K::kDefButton, 232, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 232, 25, 50, 14, "Cancel", 0},
};

// std::size is worked out from each array at compile time, so a row added to an item array is
// counted without an edit here.
const TDlgTemplate kMeasureTemplates[] = {
    {236, "Delete Measure", 177, 46, "MS Sans Serif", 8, kDeleteMeasureItems,
     int16_t(std::size(kDeleteMeasureItems))},
    {237, "Insert Measure", 177, 58, "MS Sans Serif", 8, kInsertMeasureItems,
     int16_t(std::size(kInsertMeasureItems))},
    {238, "Set Key Signature", 289, 146, "MS Sans Serif", 8, kKeySignatureItems,
     int16_t(std::size(kKeySignatureItems))},
    {247, "Set Time Signature", 317, 188, "MS Sans Serif", 8, kMeterItems,
     int16_t(std::size(kMeterItems))},
};

} // namespace

// Reads constant data and changes nothing, so repeated calls with one id give the same pointer.
// The caller does not own the result.
const TDlgTemplate* FindMeasureDialogTemplate(unsigned id)
{
    // The reference matters, since the address of the table's own element leaves the function.
    for (const TDlgTemplate& dlg : kMeasureTemplates)
        if (dlg.id == id)
            return &dlg;
    // Reached when no id matches, for example 239; null is the sole sign of failure.
    return nullptr;
}
