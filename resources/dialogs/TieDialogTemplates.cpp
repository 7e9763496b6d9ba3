// The templates of the dialogs the tuplet and barre commands open: 234 "Set Tuplet" (the numbers
// 3 and 4, the style panel 5, the check boxes 6 and 7) and 222 "Barre Settings" (the type radios
// 3-5, Brackets 6, the line radios 7-9, the amount radios 10-15 and the fret 16); and the zoom
// command's 257 "View Percentage" (the percentage 3).
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// The "/" is a label of its own in the gap between the two number fields, which end at 28 and
// start at 39. The style panel is only a bare frame here: the template gives its place and size
// but nothing of its content.
const TDlgItemTemplate kTupletItems[] = {
    {3, K::kEdit, 8, 8, 20, 12, "", 0},
    {-1, K::kStatic, 31, 10, 6, 8, "/", 0},
    {4, K::kEdit, 39, 8, 20, 12, "", 0},
    {-1, K::kStatic, 8, 27, 24, 8, "Style:", 0},
    {5, K::kFrame, 36, 24, 74, 15, "", 0},
    {6, K::kCheckBox, 8, 44, 100, 10, "&Show 2nd number", 0},
    {7, K::kCheckBox, 8, 57, 110, 10, "&Change playback durations", 0},
    {1, K::kDefButton, 124, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 124, 24, 50, 14, "Cancel", 0},
};

// Height: the lower check box ends at 57 + 10 = 67, plus a margin of 7 makes 74.
const TDlgTemplate kTupletTemplate = {
    234, "Set Tuplet", 180, 74, "MS Sans Serif", 8, kTupletItems, int16_t(std::size(kTupletItems))};

// Three independent choices share this dialog, so the last number separates them: 1 for the type,
// 2 for the line, 3 for the amount. With one number for all, picking a line would clear the type.
// The amounts run row by row in rising order after All, so id 13 is 1/2 at the start of the second
// row; columns are 46 units apart.
const TDlgItemTemplate kBarreItems[] = {
    {-1, K::kGroupBox, 4, 2, 70, 50, "Type", 0},
    {3, K::kRadioButton, 10, 12, 58, 10, "1/2 &II", 1},
    {4, K::kRadioButton, 10, 24, 58, 10, "1/2 &BII", 1},
    {5, K::kRadioButton, 10, 36, 58, 10, "1/2 &CII", 1},
    {6, K::kCheckBox, 10, 56, 60, 10, "B&rackets", 0},
    {-1, K::kGroupBox, 80, 2, 70, 50, "Line", 0},
    {7, K::kRadioButton, 86, 12, 58, 10, "&Solid", 2},
    {8, K::kRadioButton, 86, 24, 58, 10, "Dash&ed", 2},
    {9, K::kRadioButton, 86, 36, 58, 10, "Do&tted", 2},
    {-1, K::kGroupBox, 4, 70, 146, 40, "Amount", 0},
    {10, K::kRadioButton, 10, 80, 40, 10, "&All", 3},
    {11, K::kRadioButton, 56, 80, 40, 10, "1/&6", 3},
    {12, K::kRadioButton, 102, 80, 40, 10, "1/&3", 3},
    {13, K::kRadioButton, 10, 94, 40, 10, "&1/2", 3},
    {14, K::kRadioButton, 56, 94, 40, 10, "&2/3", 3},
    {15, K::kRadioButton, 102, 94, 40, 10, "&5/6", 3},
    {-1, K::kStatic, 10, 118, 24, 8, "&Fret:", 0},
    {16, K::kEdit, 38, 116, 24, 12, "", 0},
    {1, K::kDefButton, 158, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 158, 24, 50, 14, "Cancel", 0},
};

// The fret field is the lowest item and gives the height: 116 + 12 + 6 = 134.
const TDlgTemplate kBarreTemplate = {222,
                                     "Barre Settings",
                                     214,
                                     134,
                                     "MS Sans Serif",
                                     8,
                                     kBarreItems,
                                     int16_t(std::size(kBarreItems))};

// The limits 10% and 800% are caption text only; no row holds a range, so the template does not
// hold field 3 to them. If the accepted range changes, this caption has to change with it.
const TDlgItemTemplate kViewPctItems[] = {
    {-1, K::kStatic, 8, 10, 80, 8, "View at (10%-800%)", 0},
    {3, K::kEdit, 90, 8, 30, 12, "", 0},
    {1, K::kDefButton, 130, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 130, 24, 50, 14, "Cancel", 0},
    {57670, K::kPushButton, 130, 42, 50, 14, "&Help", 0},
};

// Help makes a third button under Cancel and sets the height: 42 + 14 + 6 = 62.
const TDlgTemplate kViewPctTemplate = {257,
                                       "View Percentage",
                                       186,
                                       62,
                                       "MS Sans Serif",
                                       8,
                                       kViewPctItems,
                                       int16_t(std::size(kViewPctItems))};

} // namespace

// Looks the id up among this file's three templates and returns a pointer to a static constant,
// which the caller does not own, or null for any other id.
const TDlgTemplate* FindTieDialogTemplate(unsigned id)
{
    // The three ids differ, so at most one test succeeds and their order does not affect the
    // result.
    if (id == kViewPctTemplate.id)
        return &kViewPctTemplate;
    // Each template is tested by name, so a further one needs its own test here to be found.
    if (id == kTupletTemplate.id)
        return &kTupletTemplate;
    // For 222 the two tests above fail and this one returns the barre template.
    if (id == kBarreTemplate.id)
        return &kBarreTemplate;
    // Null means the id is not in this file; it must not be dereferenced.
    return nullptr;
}
