// The templates of the Score menu's page dialogs: 241 "Page Dimensions" (the six lengths 3-8 with
// their unit labels 19-24, the reduction 15, Use Tiles 11, the printer's paper buttons 9 and 10
// and the page picture 12) and 242 "Hide/Show Staves" (the track grid 3 with its scroll bar 4,
// AutoHide 5 and the system count 6).
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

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

const TDlgTemplate kPageSizeTemplate = {241,
                                        "Page Dimensions",
                                        348,
                                        166,
                                        "MS Sans Serif",
                                        8,
                                        kPageSizeItems,
                                        int16_t(std::size(kPageSizeItems))};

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

const TDlgTemplate kOptimizeTemplate = {242,
                                        "Hide/Show Staves",
                                        244,
                                        178,
                                        "MS Sans Serif",
                                        8,
                                        kOptimizeItems,
                                        int16_t(std::size(kOptimizeItems))};

} // namespace

const TDlgTemplate* FindPageDialogTemplate(unsigned id)
{
    if (id == kPageSizeTemplate.id)
        return &kPageSizeTemplate;
    if (id == kOptimizeTemplate.id)
        return &kOptimizeTemplate;
    return nullptr;
}
