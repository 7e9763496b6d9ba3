// The templates of the dialogs of the Notes menu's tasks: 209 "Quantize", 245 "Set Stem
// Height", 248 "Transpose", 250 "Modify Notes", 252 "Insert Ottava", 265 "Set
// Scale Factor", 227 "Edit Dynamic", 302 "Edit Hairpin", 223 "Harp Pedal Settings", 258 "Tablature
// Settings".
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// Transpose: kind (radios 3, 4), direction (radios 5, 6) and the interval (combo box 7).
const TDlgItemTemplate kTransposeItems[] = {
    {-1, K::kGroupBox, 7, 4, 74, 40, "Type:", 0},
    {3, K::kRadioButton, 14, 15, 60, 10, "&Diatonic", 1},
    {4, K::kRadioButton, 14, 28, 60, 10, "&Chromatic", 1},
    {-1, K::kGroupBox, 88, 4, 74, 40, "Direction:", 0},
    {5, K::kRadioButton, 95, 15, 60, 10, "&Up", 2},
    {6, K::kRadioButton, 95, 28, 60, 10, "Dow&n", 2},
    {-1, K::kStatic, 7, 53, 36, 8, "&Interval:", 0},
    {7, K::kComboBox, 46, 51, 116, 120, "", 0},
    {1, K::kDefButton, 170, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 170, 24, 50, 14, "Cancel", 0},
};

// Quantize: the grid (radios 3-7, triplet 8), what moves (9, 10) and the four numbers (11-14),
// each with its spin button (15-18) beside it.
const TDlgItemTemplate kQuantizeItems[] = {
    {-1, K::kGroupBox, 7, 4, 90, 86, "Resolution:", 0},
    {3, K::kRadioButton, 14, 15, 76, 10, "H&alf", 1},
    {4, K::kRadioButton, 14, 27, 76, 10, "&Quarter", 1},
    {5, K::kRadioButton, 14, 39, 76, 10, "&Eighth", 1},
    {6, K::kRadioButton, 14, 51, 76, 10, "&Sixteenth", 1},
    {7, K::kRadioButton, 14, 63, 76, 10, "&Thirty Second", 1},
    {8, K::kCheckBox, 14, 76, 76, 10, "T&riplet", 0},
    {-1, K::kGroupBox, 104, 4, 90, 40, "Change:", 0},
    {9, K::kCheckBox, 111, 15, 76, 10, "Start Ti&mes", 0},
    {10, K::kCheckBox, 111, 28, 76, 10, "Note &Durations", 0},
    {-1, K::kStatic, 104, 52, 36, 8, "Stre&ngth:", 0},
    {11, K::kEdit, 142, 50, 26, 12, "", 0},
    {15, K::kScrollBar, 168, 50, 9, 12, "", 0},
    {-1, K::kStatic, 180, 52, 30, 8, "percent", 0},
    {-1, K::kStatic, 104, 66, 36, 8, "Swin&g:", 0},
    {12, K::kEdit, 142, 64, 26, 12, "", 0},
    {16, K::kScrollBar, 168, 64, 9, 12, "", 0},
    {-1, K::kStatic, 180, 66, 30, 8, "percent", 0},
    {-1, K::kStatic, 104, 80, 36, 8, "&Window:", 0},
    {13, K::kEdit, 142, 78, 26, 12, "", 0},
    {17, K::kScrollBar, 168, 78, 9, 12, "", 0},
    {-1, K::kStatic, 180, 80, 30, 8, "percent", 0},
    {-1, K::kStatic, 104, 94, 36, 8, "&Offset:", 0},
    {14, K::kEdit, 142, 92, 26, 12, "", 0},
    {18, K::kScrollBar, 168, 92, 9, 12, "", 0},
    {-1, K::kStatic, 180, 94, 30, 8, "ticks", 0},
    {1, K::kDefButton, 212, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 212, 24, 50, 14, "Cancel", 0},
};

// Modify Notes: operation (combo box 3), target (4), the sign button (8) and the amount:
// quarters (5) and ticks (6), or one value (7).
const TDlgItemTemplate kModifyItems[] = {
    {3, K::kComboBox, 7, 7, 70, 100, "", 0},
    {4, K::kComboBox, 82, 7, 86, 100, "", 0},
    {8, K::kPushButton, 7, 28, 12, 12, "+", 0},
    {5, K::kEdit, 22, 28, 24, 12, "", 0},
    {9, K::kStatic, 49, 30, 8, 8, ":", 0},
    {6, K::kEdit, 58, 28, 28, 12, "", 0},
    {7, K::kEdit, 22, 28, 32, 12, "", 0},
    {10, K::kStatic, 22, 42, 24, 8, "Qtrs", 0},
    {11, K::kStatic, 58, 42, 28, 8, "Units", 0},
    {1, K::kDefButton, 176, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 176, 24, 50, 14, "Cancel", 0},
};

// Set Scale Factor: the percentage (number field 3).
const TDlgItemTemplate kScaleFactorItems[] = {
    {-1, K::kStatic, 7, 9, 80, 8, "Scale to (25%-250%)", 0},
    {3, K::kEdit, 90, 7, 28, 12, "", 0},
    {-1, K::kStatic, 121, 9, 10, 8, "%", 0},
    {1, K::kDefButton, 140, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 140, 23, 50, 14, "Cancel", 0},
};

// Insert Ottava: the kind (radios 3-5), courtesies (6), suffix (7), brackets (8), dashed or
// dotted (radios 9, 10).
const TDlgItemTemplate kOttavaItems[] = {
    {-1, K::kGroupBox, 7, 4, 70, 52, "Type:", 0},
    {3, K::kRadioButton, 14, 15, 56, 10, "8v&a", 1},
    {4, K::kRadioButton, 14, 27, 56, 10, "8v&b", 1},
    {5, K::kRadioButton, 14, 39, 56, 10, "15&ma", 1},
    {6, K::kCheckBox, 84, 8, 90, 10, "&Courtesies (8va)", 0},
    {7, K::kCheckBox, 84, 21, 90, 10, "&va,vb,ma", 0},
    {8, K::kCheckBox, 84, 34, 90, 10, "B&rackets", 0},
    {9, K::kRadioButton, 94, 46, 70, 10, "Da&shed", 2},
    {10, K::kRadioButton, 94, 58, 70, 10, "Do&tted", 2},
    {1, K::kDefButton, 180, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 180, 24, 50, 14, "Cancel", 0},
};

// Edit Dynamic: the sign (panel 3), the level (4), play (5), change all (6), volume or velocity
// (radios 7, 8).
const TDlgItemTemplate kDynamicItems[] = {
    {-1, K::kStatic, 7, 7, 40, 8, "Dynamic:", 0},
    {3, K::kFrame, 7, 18, 48, 32, "", 0},
    {-1, K::kStatic, 64, 7, 30, 8, "Level:", 0},
    {4, K::kEdit, 64, 18, 28, 12, "", 0},
    {7, K::kRadioButton, 100, 8, 56, 10, "Volume", 1},
    {8, K::kRadioButton, 100, 20, 56, 10, "Velocity", 1},
    {5, K::kCheckBox, 64, 38, 90, 10, "&Play", 0},
    {6, K::kCheckBox, 7, 56, 150, 10, "&Change All Of This Type", 0},
    {1, K::kDefButton, 166, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 166, 24, 50, 14, "Cancel", 0},
};

// Edit Hairpin: four levels (3-6), play (7), change all (8), volume or velocity (radios 9, 10).
const TDlgItemTemplate kHairpinItems[] = {
    {-1, K::kStatic, 7, 7, 60, 8, "Levels:", 0},
    {3, K::kEdit, 7, 18, 26, 12, "", 0},
    {4, K::kEdit, 37, 18, 26, 12, "", 0},
    {5, K::kEdit, 67, 18, 26, 12, "", 0},
    {6, K::kEdit, 97, 18, 26, 12, "", 0},
    {9, K::kRadioButton, 7, 36, 56, 10, "Volume", 1},
    {10, K::kRadioButton, 67, 36, 56, 10, "Velocity", 1},
    {7, K::kCheckBox, 7, 50, 90, 10, "&Play", 0},
    {8, K::kCheckBox, 7, 63, 150, 10, "&Change All Of This Type", 0},
    {1, K::kDefButton, 166, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 166, 24, 50, 14, "Cancel", 0},
};

// Harp Pedal Settings: display (radios 5-8), changed pedals (checks 9-15), the pedal panel (4).
const TDlgItemTemplate kHarpItems[] = {
    {-1, K::kGroupBox, 7, 4, 80, 62, "Display Type", 0},
    {5, K::kRadioButton, 14, 15, 66, 10, "Graphic", 1},
    {6, K::kRadioButton, 14, 27, 66, 10, "Letter", 1},
    {7, K::kRadioButton, 14, 39, 66, 10, "Letter-Split", 1},
    {8, K::kRadioButton, 14, 51, 66, 10, "Change", 1},
    {9, K::kCheckBox, 94, 8, 24, 10, "D", 0},
    {10, K::kCheckBox, 120, 8, 24, 10, "C", 0},
    {11, K::kCheckBox, 146, 8, 24, 10, "B", 0},
    {12, K::kCheckBox, 172, 8, 24, 10, "E", 0},
    {13, K::kCheckBox, 94, 20, 24, 10, "F", 0},
    {14, K::kCheckBox, 120, 20, 24, 10, "G", 0},
    {15, K::kCheckBox, 146, 20, 24, 10, "A", 0},
    {-1, K::kGroupBox, 7, 70, 190, 70, "Pedal Settings", 0},
    {4, K::kFrame, 14, 82, 176, 40, "", 0},
    {-1, K::kStatic, 14, 126, 180, 8, "Click above, on, or below center line to set position.", 0},
    {1, K::kDefButton, 206, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 206, 24, 50, 14, "Cancel", 0},
};

// Tablature Settings: the strings' pitches (3-10, labels 103-110 in group 40), floating or fixed
// position (radios 11, 12 and number 13), finger span (14), capo (15), links (33), stems (34).
const TDlgItemTemplate kTablatureItems[] = {
    {40, K::kGroupBox, 7, 4, 70, 140, "Tuning:", 0},
    {103, K::kStatic, 14, 16, 12, 8, "&1", 0},
    {3, K::kEdit, 30, 14, 36, 12, "", 0},
    {104, K::kStatic, 14, 32, 12, 8, "&2", 0},
    {4, K::kEdit, 30, 30, 36, 12, "", 0},
    {105, K::kStatic, 14, 48, 12, 8, "&3", 0},
    {5, K::kEdit, 30, 46, 36, 12, "", 0},
    {106, K::kStatic, 14, 64, 12, 8, "&4", 0},
    {6, K::kEdit, 30, 62, 36, 12, "", 0},
    {107, K::kStatic, 14, 80, 12, 8, "&5", 0},
    {7, K::kEdit, 30, 78, 36, 12, "", 0},
    {108, K::kStatic, 14, 96, 12, 8, "&6", 0},
    {8, K::kEdit, 30, 94, 36, 12, "", 0},
    {109, K::kStatic, 14, 112, 12, 8, "&7", 0},
    {9, K::kEdit, 30, 110, 36, 12, "", 0},
    {110, K::kStatic, 14, 128, 12, 8, "&8", 0},
    {10, K::kEdit, 30, 126, 36, 12, "", 0},
    {11, K::kRadioButton, 86, 8, 60, 10, "F&loating", 1},
    {12, K::kRadioButton, 86, 21, 40, 10, "F&ixed", 1},
    {13, K::kEdit, 128, 20, 24, 12, "", 0},
    {-1, K::kStatic, 86, 40, 50, 8, "&Finger Span:", 0},
    {14, K::kEdit, 140, 38, 24, 12, "", 0},
    {-1, K::kStatic, 86, 56, 54, 8, "&Capo On Fret:", 0},
    {15, K::kEdit, 140, 54, 24, 12, "", 0},
    {33, K::kCheckBox, 86, 74, 120, 10, "&Glissandos, Slurs, and Ties", 0},
    {34, K::kCheckBox, 86, 88, 120, 10, "&Show stems and beams", 0},
    {1, K::kDefButton, 212, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 212, 24, 50, 14, "Cancel", 0},
};

// Set Stem Height: the length in spaces (number field 3).
const TDlgItemTemplate kStemHeightItems[] = {
    {-1, K::kStatic, 7, 9, 66, 8, "Set stem height to", 0},
    {3, K::kEdit, 74, 7, 32, 12, "", 0},
    {-1, K::kStatic, 110, 9, 30, 8, "spaces", 0},
    {-1, K::kStatic, 7, 26, 120, 8, "(Default is 3.5 spaces)", 0},
    {1, K::kDefButton, 146, 6, 50, 14, "OK", 0},
    {2, K::kPushButton, 146, 23, 50, 14, "Cancel", 0},
};

// Joins each dialog's id, title, size and font with its item array. The order of rows is free
// because the lookup compares ids, but ids must stay unique: with a duplicate, the later row could
// never be found. The height cannot be taken from the lowest item edge: in Transpose, combo box 7
// starts at y 51 and is listed as 120 high, far beyond the dialog's 72. Nor do items always have a
// place of their own: in Modify Notes, fields 5 and 7 both start at 22, 28, as they are
// alternative forms of the amount.
const TDlgTemplate kNoteTaskTemplates[] = {
    {209, "Quantize", 270, 112, "MS Sans Serif", 8, kQuantizeItems,
     int16_t(std::size(kQuantizeItems))},
    {250, "Modify Notes", 234, 56, "MS Sans Serif", 8, kModifyItems,
     int16_t(std::size(kModifyItems))},
    {265, "Set Scale Factor", 198, 44, "MS Sans Serif", 8, kScaleFactorItems,
     int16_t(std::size(kScaleFactorItems))},
    {252, "Insert Ottava", 238, 74, "MS Sans Serif", 8, kOttavaItems,
     int16_t(std::size(kOttavaItems))},
    {227, "Edit Dynamic", 224, 74, "MS Sans Serif", 8, kDynamicItems,
     int16_t(std::size(kDynamicItems))},
    {302, "Edit Hairpin", 224, 80, "MS Sans Serif", 8, kHairpinItems,
     int16_t(std::size(kHairpinItems))},
    {223, "Harp Pedal Settings", 264, 146, "MS Sans Serif", 8, kHarpItems,
     int16_t(std::size(kHarpItems))},
    {258, "Tablature Settings", 270, 150, "MS Sans Serif", 8, kTablatureItems,
     int16_t(std::size(kTablatureItems))},
    {245, "Set Stem Height", 204, 44, "MS Sans Serif", 8, kStemHeightItems,
     int16_t(std::size(kStemHeightItems))},
    {248, "Transpose", 228, 72, "MS Sans Serif", 8, kTransposeItems,
     int16_t(std::size(kTransposeItems))},
};

} // namespace

// Gives access to the tables above, which have internal linkage and cannot be named from another
// source file. The result points into static constant data: it stays valid for the whole run, must
// not be freed and cannot be modified through the pointer. For 245 it yields the entry that is 204
// by 44 with a count of 6 items. That count is the only limit for walking the items, since the
// arrays have no closing row. Control ids are unique merely within one dialog: 3 is a combo box in
// Modify Notes but an edit field in Set Stem Height, so they mean nothing without the dialog's id.
const TDlgTemplate* FindNoteTaskDialogTemplate(unsigned id)
{
    // Searches from the front and stops at the first match. For 227 it passes 209, 250, 265 and
    // 252 and returns the fifth entry, Edit Dynamic. An unknown id costs ten comparisons, which is
    // why the table needs neither sorting nor an index. The loop variable has to remain a
    // reference: its address is returned, and with a copy per step the caller would receive a
    // pointer to a local that no longer exists.
    for (const TDlgTemplate& dlg : kNoteTaskTemplates)
        if (dlg.id == id)
            return &dlg;
    // Null means just that this table has no such dialog, not that the id is unused elsewhere: 237
    // ends here, although FindMeasureDialogTemplate knows it. The caller has to test the result
    // before reading the title, size or items from it. A new dialog therefore needs its row in
    // kNoteTaskTemplates as well as its item array; with the array alone, its id would still end
    // up here.
    return nullptr;
}
