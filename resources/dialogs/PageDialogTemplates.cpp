// The templates of the dialogs the page layout commands open: 233 "Insert Page" (the count 3, the
// radio buttons 4 Before and 5 After), 235 "Delete Page" (the count 3), 239 "Layout Page" (the
// check boxes 3, 5 and 7 with the fields 4 and 6) and 240 "Respace Staves" (the distances 3-5,
// the check boxes 6-8).
#include "resources/dialogs/DialogTemplate.h"

#include <initializer_list>
#include <iterator>

namespace {

using K = EDlgControl;

const TDlgItemTemplate kInsertPageItems[] = {
    {-1, K::kStatic, 8, 10, 26, 8, "&Insert", 0},
    {3, K::kEdit, 36, 8, 24, 12, "", 0},
    {-1, K::kStatic, 64, 10, 40, 8, "page(s)", 0},
    {4, K::kRadioButton, 8, 28, 100, 10, "&Before current page", 1},
    {5, K::kRadioButton, 8, 42, 100, 10, "&After current page", 1},
    {1, K::kDefButton, 116, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 116, 24, 50, 14, "Cancel", 0},
};

const TDlgTemplate kInsertPageTemplate = {233,
                                          "Insert Page",
                                          172,
                                          60,
                                          "MS Sans Serif",
                                          8,
                                          kInsertPageItems,
                                          int16_t(std::size(kInsertPageItems))};

const TDlgItemTemplate kDeletePageItems[] = {
    {-1, K::kStatic, 8, 10, 26, 8, "&Delete", 0},      {3, K::kEdit, 36, 8, 24, 12, "", 0},
    {-1, K::kStatic, 64, 10, 40, 8, "page(s)", 0},     {1, K::kDefButton, 116, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 116, 24, 50, 14, "Cancel", 0},
};

const TDlgTemplate kDeletePageTemplate = {235,
                                          "Delete Page",
                                          172,
                                          44,
                                          "MS Sans Serif",
                                          8,
                                          kDeletePageItems,
                                          int16_t(std::size(kDeletePageItems))};

const TDlgItemTemplate kLayoutPageItems[] = {
    {3, K::kCheckBox, 8, 10, 90, 10, "&Systems per page", 0},
    {4, K::kEdit, 100, 8, 24, 12, "", 0},
    {5, K::kCheckBox, 8, 28, 90, 10, "&Measures per system", 0},
    {6, K::kEdit, 100, 26, 24, 12, "", 0},
    {7, K::kCheckBox, 8, 46, 110, 10, "&All remaining pages", 0},
    {1, K::kDefButton, 136, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 136, 24, 50, 14, "Cancel", 0},
};

const TDlgTemplate kLayoutPageTemplate = {239,
                                          "Layout Page",
                                          192,
                                          64,
                                          "MS Sans Serif",
                                          8,
                                          kLayoutPageItems,
                                          int16_t(std::size(kLayoutPageItems))};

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

const TDlgTemplate kRespaceTemplate = {240,
                                       "Respace Staves",
                                       192,
                                       110,
                                       "MS Sans Serif",
                                       8,
                                       kRespaceItems,
                                       int16_t(std::size(kRespaceItems))};

} // namespace

const TDlgTemplate* FindPageDialogTemplate(unsigned id)
{
    for (const TDlgTemplate* dlg :
         {&kInsertPageTemplate, &kDeletePageTemplate, &kLayoutPageTemplate, &kRespaceTemplate})
        if (dlg->id == id)
            return dlg;
    return nullptr;
}
