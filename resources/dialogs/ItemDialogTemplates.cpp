// The templates of the dialogs that score items and the engraver settings open: 213 "Font
// Symbol", 217 "Engraver Settings", 220 "Expression" and 244 "Set Trill".
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// Engraver Settings: the layout distances in whole staff spaces, the element spacing in quarter
// spaces and the line thicknesses in quarter points; each edit field follows its label.
const TDlgItemTemplate kEngraverItems[] = {
    {-1, K::kGroupBox, 7, 7, 150, 84, "Layout Spacing:", 0},
    {-1, K::kStatic, 14, 22, 90, 8, "&Measures per system:", 0},
    {11, K::kEdit, 110, 20, 36, 12, "", 0},
    {-1, K::kStatic, 14, 36, 90, 8, "&Systems per page:", 0},
    {9, K::kEdit, 110, 34, 36, 12, "", 0},
    {-1, K::kStatic, 14, 50, 90, 8, "Spaces between s&taves:", 0},
    {3, K::kEdit, 110, 48, 36, 12, "", 0},
    {-1, K::kStatic, 14, 64, 90, 8, "Spaces between s&ystems:", 0},
    {5, K::kEdit, 110, 62, 36, 12, "", 0},
    {-1, K::kStatic, 14, 78, 90, 8, "Spaces between &groups:", 0},
    {7, K::kEdit, 110, 76, 36, 12, "", 0},

    {-1, K::kGroupBox, 165, 7, 158, 116, "Element Spacing:", 0},
    {-1, K::kStatic, 172, 22, 90, 8, "&Barline to clef:", 0},
    {13, K::kEdit, 276, 20, 36, 12, "", 0},
    {-1, K::kStatic, 172, 36, 90, 8, "Barline to cha&r:", 0},
    {15, K::kEdit, 276, 34, 36, 12, "", 0},
    {-1, K::kStatic, 172, 50, 90, 8, "Clef to &note:", 0},
    {17, K::kEdit, 276, 48, 36, 12, "", 0},
    {-1, K::kStatic, 172, 64, 90, 8, "&Clef to other:", 0},
    {19, K::kEdit, 276, 62, 36, 12, "", 0},
    {-1, K::kStatic, 172, 78, 90, 8, "&Key to other:", 0},
    {21, K::kEdit, 276, 76, 36, 12, "", 0},
    {-1, K::kStatic, 172, 92, 90, 8, "Meter to &other:", 0},
    {23, K::kEdit, 276, 90, 36, 12, "", 0},
    {-1, K::kStatic, 172, 108, 140, 8, "( In 1/4th of a  space )", 0},

    {-1, K::kGroupBox, 7, 97, 150, 100, "Line Thickness:", 0},
    {-1, K::kStatic, 14, 112, 90, 8, "Bar &lines:", 0},
    {25, K::kEdit, 110, 110, 36, 12, "", 0},
    {-1, K::kStatic, 14, 126, 90, 8, "Be&am lines:", 0},
    {27, K::kEdit, 110, 124, 36, 12, "", 0},
    {-1, K::kStatic, 14, 140, 90, 8, "Sta&ff lines:", 0},
    {29, K::kEdit, 110, 138, 36, 12, "", 0},
    {-1, K::kStatic, 14, 154, 90, 8, "St&em lines:", 0},
    {31, K::kEdit, 110, 152, 36, 12, "", 0},
    {-1, K::kStatic, 14, 168, 90, 8, "Beam ga&p:", 0},
    {33, K::kEdit, 110, 166, 36, 12, "", 0},
    {-1, K::kStatic, 14, 182, 136, 8, "( In 1/4th of a point )", 0},

    {1, K::kDefButton, 213, 183, 50, 14, "OK", 0},
    {2, K::kPushButton, 273, 183, 50, 14, "Cancel", 0},
};

// Set Trill: the interval to the auxiliary note (radios 3-5), whether the trill starts on it (6)
// and the rate (radios 7-10, 11 none).
const TDlgItemTemplate kTrillItems[] = {
    {-1, K::kGroupBox, 7, 7, 90, 52, "Interval:", 0},
    {3, K::kRadioButton, 14, 19, 78, 10, "&Diatonic", 1},
    {4, K::kRadioButton, 14, 31, 78, 10, "Half &Step", 1},
    {5, K::kRadioButton, 14, 43, 78, 10, "&Whole Step", 1},
    {6, K::kCheckBox, 14, 66, 80, 10, "&Auxiliary First", 0},
    {-1, K::kGroupBox, 105, 7, 90, 76, "Rate:", 0},
    {7, K::kRadioButton, 112, 19, 78, 10, "1/&8", 2},
    {8, K::kRadioButton, 112, 31, 78, 10, "&1/16", 2},
    {9, K::kRadioButton, 112, 43, 78, 10, "1/&32", 2},
    {10, K::kRadioButton, 112, 55, 78, 10, "1/&64", 2},
    {11, K::kRadioButton, 112, 67, 78, 10, "Don't &Trill", 2},
    {1, K::kDefButton, 41, 92, 50, 14, "OK", 0},
    {2, K::kPushButton, 109, 92, 50, 14, "Cancel", 0},
};

// Font Symbol: the face (3), size (4) and style (6) of the font and a scrolling grid of its
// characters 32-255 (frame 7, scroll bar 8).
const TDlgItemTemplate kSymbolItems[] = {
    {-1, K::kStatic, 7, 9, 24, 8, "&Font:", 0},
    {3, K::kComboBox, 32, 7, 110, 120, "", 0},
    {9, K::kStatic, 150, 9, 20, 8, "&Size:", 0},
    {4, K::kComboBox, 172, 7, 36, 120, "", 0},
    {5, K::kStatic, 216, 9, 24, 8, "St&yle:", 0},
    {6, K::kComboBox, 242, 7, 66, 80, "", 0},
    {7, K::kFrame, 7, 26, 290, 150, "", 0},
    {8, K::kScrollBar, 299, 26, 10, 150, "", 0},
    {1, K::kDefButton, 199, 184, 50, 14, "OK", 0},
    {2, K::kPushButton, 259, 184, 50, 14, "Cancel", 0},
};

// Expression: the text with its font (3), size (4) and style (6); the line drawn after it (line
// type 10 and end cap 11 with their labels 20 and 21) and whether it is printed (9) and goes to
// every track's part (8); what it does when played (radios 12-15) with the tempo (16), the patch
// (17), the controller (18) and its value (19).
const TDlgItemTemplate kExpressionItems[] = {
    {-1, K::kStatic, 7, 9, 30, 8, "&Text:", 0},
    {7, K::kEdit, 40, 7, 140, 12, "", 0},
    {-1, K::kStatic, 7, 27, 30, 8, "&Font:", 0},
    {3, K::kComboBox, 40, 25, 100, 120, "", 0},
    {-1, K::kStatic, 146, 27, 20, 8, "Si&ze:", 0},
    {4, K::kComboBox, 168, 25, 36, 120, "", 0},
    {-1, K::kStatic, 210, 27, 24, 8, "St&yle:", 0},
    {6, K::kComboBox, 236, 25, 66, 80, "", 0},
    {20, K::kStatic, 7, 45, 30, 8, "&Line:", 0},
    {10, K::kComboBox, 40, 43, 70, 60, "", 0},
    {21, K::kStatic, 118, 45, 30, 8, "&End:", 0},
    {11, K::kComboBox, 150, 43, 70, 60, "", 0},
    {9, K::kCheckBox, 7, 61, 90, 10, "&Print Text", 0},
    {8, K::kCheckBox, 110, 61, 110, 10, "Extract On All Tracks", 0},
    {-1, K::kGroupBox, 7, 76, 295, 80, "Playback:", 0},
    {12, K::kRadioButton, 14, 89, 60, 10, "&None", 1},
    {13, K::kRadioButton, 14, 103, 60, 10, "Te&mpo", 1},
    {16, K::kEdit, 80, 102, 36, 12, "", 0},
    {14, K::kRadioButton, 14, 119, 60, 10, "P&atch", 1},
    {17, K::kComboBox, 80, 118, 140, 120, "", 0},
    {15, K::kRadioButton, 14, 135, 60, 10, "&Controller", 1},
    {18, K::kComboBox, 80, 134, 140, 120, "", 0},
    {-1, K::kStatic, 226, 136, 24, 8, "&Value:", 0},
    {19, K::kEdit, 254, 134, 36, 12, "", 0},
    {1, K::kDefButton, 192, 164, 50, 14, "OK", 0},
    {2, K::kPushButton, 252, 164, 50, 14, "Cancel", 0},
};

const TDlgTemplate kTemplates[] = {
    {213, "Font Symbol", 316, 206, "MS Sans Serif", 8, kSymbolItems,
     int16_t(std::size(kSymbolItems))},
    {217, "Engraver Settings", 330, 204, "MS Sans Serif", 8, kEngraverItems,
     int16_t(std::size(kEngraverItems))},
    {220, "Expression", 309, 186, "MS Sans Serif", 8, kExpressionItems,
     int16_t(std::size(kExpressionItems))},
    {244, "Set Trill", 202, 114, "MS Sans Serif", 8, kTrillItems, int16_t(std::size(kTrillItems))},
};

} // namespace

const TDlgTemplate* FindItemDialogTemplate(unsigned id)
{
    for (const TDlgTemplate& dlg : kTemplates)
        if (dlg.id == id)
            return &dlg;
    return nullptr;
}
