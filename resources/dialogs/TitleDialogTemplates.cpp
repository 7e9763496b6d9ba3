// The pages of the Title Page Text sheet: Title (202), Instructions (207), Composer (208) and
// Copyright (204) with four text lines each, and Header (205) and Footer (206) with the one line of
// the chosen block of their pair. A spin control's id is its field's id + 10.
#include "resources/dialogs/DialogTemplate.h"

#include <array>
#include <iterator>

namespace {

using K = EDlgControl;

// Text lines 3-6 with their "Font..." buttons 100-103, and the offsets 7 and 8 in points.
const TDlgItemTemplate kTitleTextItems[] = {
    {3, K::kEdit, 7, 7, 196, 12, "", 0},
    {100, K::kPushButton, 209, 6, 44, 14, "Font...", 0},
    {4, K::kEdit, 7, 25, 196, 12, "", 0},
    {101, K::kPushButton, 209, 24, 44, 14, "Font...", 0},
    {5, K::kEdit, 7, 43, 196, 12, "", 0},
    {102, K::kPushButton, 209, 42, 44, 14, "Font...", 0},
    {6, K::kEdit, 7, 61, 196, 12, "", 0},
    {103, K::kPushButton, 209, 60, 44, 14, "Font...", 0},
    {-1, K::kStatic, 7, 85, 50, 8, "X, Y &Offset:", 0},
    {7, K::kEdit, 60, 83, 28, 12, "", 0},
    {17, K::kScrollBar, 88, 83, 9, 12, "", 0},
    {8, K::kEdit, 104, 83, 28, 12, "", 0},
    {18, K::kScrollBar, 132, 83, 9, 12, "", 0},
};

// The pair's buttons 200 and 201, the flip box 205, the text line 3 with its font button 100, the
// alignment 202-204, the starting page 10 and the page offset 11.
constexpr std::array<TDlgItemTemplate, 17> HeaderFooterItems(const char* first, const char* second)
{
    return {{
        {200, K::kRadioButton, 7, 7, 60, 10, first, 1},
        {201, K::kRadioButton, 70, 7, 60, 10, second, 1},
        {205, K::kCheckBox, 140, 7, 113, 10, "Flip &on Even/Odd Pages", 0},
        {3, K::kEdit, 7, 25, 196, 12, "", 0},
        {100, K::kPushButton, 209, 24, 44, 14, "&Font...", 0},
        {202, K::kRadioButton, 7, 45, 70, 10, "&Left Justified", 2},
        {203, K::kRadioButton, 80, 45, 75, 10, "&Center Justified", 2},
        {204, K::kRadioButton, 160, 45, 75, 10, "&Right Justified", 2},
        {-1, K::kStatic, 7, 65, 54, 8, "&Starting page:", 0},
        {10, K::kEdit, 62, 63, 28, 12, "", 0},
        {20, K::kScrollBar, 90, 63, 9, 12, "", 0},
        {-1, K::kStatic, 110, 65, 50, 8, "&Page Offset:", 0},
        {11, K::kEdit, 162, 63, 28, 12, "", 0},
        {21, K::kScrollBar, 190, 63, 9, 12, "", 0},
        {-1, K::kStatic, 7, 85, 80, 8, "Use #P for page", 0},
        {-1, K::kStatic, 90, 85, 80, 8, "Use #D for date", 0},
        {-1, K::kStatic, 173, 85, 80, 8, "Use #T for time", 0},
    }};
}

constexpr auto kHeaderItems = HeaderFooterItems("Header &1", "Header &2");
constexpr auto kFooterItems = HeaderFooterItems("Footer &1", "Footer &2");

const TDlgTemplate kTitleTemplates[] = {
    {202, "Title", 260, 102, "MS Sans Serif", 8, kTitleTextItems,
     int16_t(std::size(kTitleTextItems))},
    {207, "Instructions", 260, 102, "MS Sans Serif", 8, kTitleTextItems,
     int16_t(std::size(kTitleTextItems))},
    {208, "Composer", 260, 102, "MS Sans Serif", 8, kTitleTextItems,
     int16_t(std::size(kTitleTextItems))},
    {204, "Copyright", 260, 102, "MS Sans Serif", 8, kTitleTextItems,
     int16_t(std::size(kTitleTextItems))},
    {205, "Header", 260, 102, "MS Sans Serif", 8, kHeaderItems.data(),
     int16_t(kHeaderItems.size())},
    {206, "Footer", 260, 102, "MS Sans Serif", 8, kFooterItems.data(),
     int16_t(kFooterItems.size())},
};

} // namespace

const TDlgTemplate* FindTitleDialogTemplate(unsigned id)
{
    for (const TDlgTemplate& dlg : kTitleTemplates)
        if (dlg.id == id)
            return &dlg;
    return nullptr;
}
