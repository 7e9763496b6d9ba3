// The templates of the Score menu's page dialogs: 233 "Insert Page" (the count 3, the radio
// buttons 4 Before and 5 After), 235 "Delete Page" (the count 3), 239 "Layout Page" (the check
// boxes 3, 5 and 7 with the fields 4 and 6), 240 "Respace Staves" (the distances 3-5, the check
// boxes 6-8), 241 "Page Dimensions" (the six lengths 3-8 with their unit labels 19-24, the
// reduction 15, Use Tiles 11, the printer's paper buttons 9 and 10 and the page picture 12) and
// 242 "Hide/Show Staves" (the track grid 3 with its scroll bar 4, AutoHide 5 and the system
// count 6).
#include "resources/dialogs/DialogTemplate.h"

#include <initializer_list>
#include <iterator>

namespace {

using K = EDlgControl;

// A row gives id, kind, x, y, width, height, caption and a last number that ties radio buttons
// together: 4 and 5 both carry 1 and so form one group, while the other rows carry 0. The labels
// share the id -1, so none of them can be picked out by id; a label whose text has to change at
// run time needs an id of its own. OK and Cancel keep the ids 1 and 2 in all the tables of this
// file.
const TDlgItemTemplate kInsertPageItems[] = {
    {-1, K::kStatic, 8, 10, 26, 8, "&Insert", 0},
    {3, K::kEdit, 36, 8, 24, 12, "", 0},
    {-1, K::kStatic, 64, 10, 40, 8, "page(s)", 0},
    {4, K::kRadioButton, 8, 28, 100, 10, "&Before current page", 1},
    {5, K::kRadioButton, 8, 42, 100, 10, "&After current page", 1},
    {1, K::kDefButton, 116, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 116, 24, 50, 14, "Cancel", 0},
};

// The item array is passed as a bare pointer, which loses its length, so the count goes along with
// it. Taking it from std::size, here 7, keeps it right when a row is added. The size does not
// follow by itself: the last radio button ends at 42 + 10 = 52, and 8 units of margin give the
// height 60.
const TDlgTemplate kInsertPageTemplate = {233,
                                          "Insert Page",
                                          172,
                                          60,
                                          "MS Sans Serif",
                                          8,
                                          kInsertPageItems,
                                          int16_t(std::size(kInsertPageItems))};

// Same positions and ids as in the Insert Page table, without the two radio buttons, so the count
// is again read from field 3.
const TDlgItemTemplate kDeletePageItems[] = {
    {-1, K::kStatic, 8, 10, 26, 8, "&Delete", 0},      {3, K::kEdit, 36, 8, 24, 12, "", 0},
    {-1, K::kStatic, 64, 10, 40, 8, "page(s)", 0},     {1, K::kDefButton, 116, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 116, 24, 50, 14, "Cancel", 0},
};

// With no radio buttons below, Cancel is the lowest item: 24 + 14 = 38, and a margin of 6 gives
// the height 44.
const TDlgTemplate kDeletePageTemplate = {235,
                                          "Delete Page",
                                          172,
                                          44,
                                          "MS Sans Serif",
                                          8,
                                          kDeletePageItems,
                                          int16_t(std::size(kDeletePageItems))};

// Boxes 3 and 5 each stand directly before the field they belong to, 4 and 6, on the same line.
// Box 7 has no field, which is why it can be wider: the others must end at 98 to leave room for
// the fields at 100.
const TDlgItemTemplate kLayoutPageItems[] = {
    {3, K::kCheckBox, 8, 10, 90, 10, "&Systems per page", 0},
    {4, K::kEdit, 100, 8, 24, 12, "", 0},
    {5, K::kCheckBox, 8, 28, 90, 10, "&Measures per system", 0},
    {6, K::kEdit, 100, 26, 24, 12, "", 0},
    {7, K::kCheckBox, 8, 46, 110, 10, "&All remaining pages", 0},
    {1, K::kDefButton, 136, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 136, 24, 50, 14, "Cancel", 0},
};

// The right edge comes from the buttons, 136 + 50 + 6 = 192, and the bottom from check box 7, 46 +
// 10 + 8 = 64.
const TDlgTemplate kLayoutPageTemplate = {239,
                                          "Layout Page",
                                          192,
                                          64,
                                          "MS Sans Serif",
                                          8,
                                          kLayoutPageItems,
                                          int16_t(std::size(kLayoutPageItems))};

// The & stands before a caption's access letter. The six letters v, s, g, C, F and A differ, which
// explains the odd place in "sta&ves": its s is already used by "&systems". A new caption needs a
// letter not yet taken in this dialog.
const TDlgItemTemplate kRespaceItems[] = {
    {3, K::kEdit, 8, 8, 24, 12, "", 0},
    {-1, K::kStatic, 36, 10, 90, 8, "spaces between sta&ves", 0},
    {4, K::kEdit, 8, 26, 24, 12, "", 0},
    {-1, K::kStatic, 36, 28, 90, 8, "spaces between &systems", 0},
    {5, K::kEdit, 8, 44, 24, 12, "", 0},
    {-1, K::kStatic, 36, 46, 90, 8, "spaces between &groups", 0},
    {6, K::kCheckBox, 8, 64, 110, 10, "Avoid &Collisions", 0},
    {7, K::kCheckBox, 8, 78, 110, 10, "&Fill to Bottom of Page", 0},
    {8, K::kCheckBox, 8, 92, 110, 10, "&All remaining pages", 0},
    {1, K::kDefButton, 136, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 136, 24, 50, 14, "Cancel", 0},
};

// Check box 8 sets the height: 92 + 10 + 8 = 110. A further option below it, at the same step of
// 14, needs the height raised by 14 as well.
const TDlgTemplate kRespaceTemplate = {240,
                                       "Respace Staves",
                                       192,
                                       110,
                                       "MS Sans Serif",
                                       8,
                                       kRespaceItems,
                                       int16_t(std::size(kRespaceItems))};

// A unit label's id is its field's id + 16, so field 3 goes with label 19 and field 8 with label
// 24; keep that step when renumbering. These labels have ids of their own, unlike the fixed "%"
// after the reduction. Lines are 16 units apart, and a field starts 2 units above its label so
// that their middles agree: 8 + 12 / 2 = 14 and 10 + 8 / 2 = 14.
const TDlgItemTemplate kPageSizeItems[] = {
    {-1, K::kStatic, 8, 10, 56, 8, "Page &Width:", 0},
    {3, K::kEdit, 66, 8, 36, 12, "", 0},
    {19, K::kStatic, 105, 10, 18, 8, "in.", 0},
    {-1, K::kStatic, 8, 26, 56, 8, "&Page Height:", 0},
    {4, K::kEdit, 66, 24, 36, 12, "", 0},
    {20, K::kStatic, 105, 26, 18, 8, "in.", 0},
    {-1, K::kStatic, 8, 42, 56, 8, "&Left Margin:", 0},
    {5, K::kEdit, 66, 40, 36, 12, "", 0},
    {21, K::kStatic, 105, 42, 18, 8, "in.", 0},
    {-1, K::kStatic, 8, 58, 56, 8, "&Top Margin:", 0},
    {6, K::kEdit, 66, 56, 36, 12, "", 0},
    {22, K::kStatic, 105, 58, 18, 8, "in.", 0},
    {-1, K::kStatic, 8, 74, 56, 8, "&Right Margin:", 0},
    {7, K::kEdit, 66, 72, 36, 12, "", 0},
    {23, K::kStatic, 105, 74, 18, 8, "in.", 0},
    {-1, K::kStatic, 8, 90, 56, 8, "&Bottom Margin:", 0},
    {8, K::kEdit, 66, 88, 36, 12, "", 0},
    {24, K::kStatic, 105, 90, 18, 8, "in.", 0},
    {-1, K::kStatic, 8, 108, 56, 8, "Re&duction:", 0},
    {15, K::kEdit, 66, 106, 36, 12, "", 0},
    {-1, K::kStatic, 105, 108, 10, 8, "%", 0},
    {11, K::kCheckBox, 8, 124, 100, 10, "&Use Tiles", 0},
    {9, K::kPushButton, 8, 140, 56, 14, "&Normal Size", 0},
    {10, K::kPushButton, 68, 140, 56, 14, "Paper &Size", 0},
    {12, K::kFrame, 130, 8, 150, 150, "", 0},
    {1, K::kDefButton, 290, 8, 50, 14, "OK", 0},
    {2, K::kPushButton, 290, 26, 50, 14, "Cancel", 0},
};

// The page picture decides the height, 8 + 150 + 8 = 166, as it ends lower than the paper buttons,
// which stop at 154. The width is that of the button column, 290 + 50 + 8 = 348.
const TDlgTemplate kPageSizeTemplate = {241,
                                        "Page Dimensions",
                                        348,
                                        166,
                                        "MS Sans Serif",
                                        8,
                                        kPageSizeItems,
                                        int16_t(std::size(kPageSizeItems))};

// Grid and scroll bar are separate items that have to be moved and resized together: both start at
// 18 and are 110 high, and the bar at 160 follows the grid's right edge, 8 + 150 = 158, after a
// gap of 2.
const TDlgItemTemplate kOptimizeItems[] = {
    {3, K::kFrame, 8, 18, 150, 110, "", 0},
    {4, K::kScrollBar, 160, 18, 10, 110, "", 0},
    {5, K::kCheckBox, 8, 142, 80, 10, "&AutoHide", 0},
    {-1, K::kStatic, 8, 160, 50, 8, "A&pply to next", 0},
    {6, K::kEdit, 60, 158, 24, 12, "", 0},
    {-1, K::kStatic, 88, 160, 30, 8, "systems", 0},
    {1, K::kDefButton, 186, 8, 50, 14, "OK", 0},
    {2, K::kPushButton, 186, 26, 50, 14, "Cancel", 0},
};

// Field 6 is the lowest item, so the height is 158 + 12 + 8 = 178.
const TDlgTemplate kOptimizeTemplate = {242,
                                        "Hide/Show Staves",
                                        244,
                                        178,
                                        "MS Sans Serif",
                                        8,
                                        kOptimizeItems,
                                        int16_t(std::size(kOptimizeItems))};

} // namespace

// Returns the template with this id, or null when the id is none of the six. The result points to
// a constant with static lifetime, so it stays valid for the whole run and the caller must not
// free it.
const TDlgTemplate* FindPageDialogTemplate(unsigned id)
{
    // The templates are separate constants, not an array, so the loop runs over a braced list of
    // their addresses. A new template must be added to this list too, or it compiles but is never
    // found. The list itself lasts only as long as the loop, which does no harm because the
    // pointer handed out refers to the constant and not to the list.
    for (const TDlgTemplate* dlg :
         {&kInsertPageTemplate, &kDeletePageTemplate, &kLayoutPageTemplate, &kRespaceTemplate,
          &kPageSizeTemplate, &kOptimizeTemplate})
        if (dlg->id == id)
            return dlg;
    // Reached only after all six ids have failed to match, so callers have to test for null before
    // using the result.
    return nullptr;
}
