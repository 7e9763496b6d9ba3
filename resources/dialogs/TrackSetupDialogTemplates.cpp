// The templates of the track and bar-mark dialogs: 246 "Set Tempo", 303 "Insert Track", 253
// "Setup Track", 251 "Set Measure Numbers", 259 "Set Multi-measure Rest", 264 "Set Codas,
// Segnos, etc.", 215 "Set Ending" and 214 "Repeat Setting".
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// Set Tempo: the beat-note row (3) and its tempo (4); the metronome marking (5-8, the number
// label 20 and the second-note row 9); the text (10, 11); the fonts (12, 13).
const TDlgItemTemplate kTempoItems[] = {
    {-1, K::kStatic, 7, 6, 100, 8, "Beat:", 0},
    {3, K::kFrame, 7, 16, 104, 16, "", 0},
    {-1, K::kStatic, 116, 20, 8, 8, "=", 0},
    {4, K::kEdit, 126, 18, 30, 12, "", 0},
    {-1, K::kStatic, 160, 20, 30, 8, "BPM", 0},
    {5, K::kCheckBox, 7, 40, 70, 10, "M&etronome in", 0},
    {6, K::kCheckBox, 80, 40, 70, 10, "&parentheses", 0},
    {7, K::kRadioButton, 14, 54, 20, 10, "=", 1},
    {20, K::kStatic, 38, 55, 40, 8, "", 0},
    {8, K::kRadioButton, 14, 72, 20, 10, "=", 1},
    {9, K::kFrame, 38, 68, 104, 16, "", 0},
    {10, K::kCheckBox, 7, 94, 40, 10, "Te&xt", 0},
    {11, K::kEdit, 50, 93, 140, 12, "", 0},
    {12, K::kPushButton, 7, 114, 70, 14, "&Text Font...", 0},
    {13, K::kPushButton, 82, 114, 80, 14, "&Metronome Font...", 0},
    {1, K::kDefButton, 200, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 200, 24, 50, 14, "Cancel", 0},
};

// Insert Track: the track type (3-6) with the staff list (7); the place (8, 9).
const TDlgItemTemplate kInsertTrackItems[] = {
    {-1, K::kGroupBox, 7, 4, 190, 72, "Track Type", 0},
    {3, K::kRadioButton, 14, 16, 60, 10, "Single Staff", 1},
    {7, K::kComboBox, 76, 15, 114, 12, "", 0},
    {4, K::kRadioButton, 14, 30, 60, 10, "Piano", 1},
    {5, K::kRadioButton, 14, 44, 60, 10, "Percussion", 1},
    {6, K::kRadioButton, 14, 58, 60, 10, "Tablature", 1},
    {-1, K::kGroupBox, 7, 80, 190, 40, "Location", 0},
    {8, K::kRadioButton, 14, 92, 120, 10, "&Before current track", 2},
    {9, K::kRadioButton, 14, 105, 120, 10, "&After current track", 2},
    {1, K::kDefButton, 204, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 204, 24, 50, 14, "Cancel", 0},
};

// Setup Track: names (3-7), staff options (8-15, 34), size (16), staff lines (17), instrument
// (18) and its General MIDI equivalent (19); range, transpositions and clefs (20-29) or, for
// percussion, the drum grid (30, 31, titles 36-40); Prev and Next (32, 33).
const TDlgItemTemplate kSetupTrackItems[] = {
    {-1, K::kStatic, 7, 8, 40, 8, "&Name:", 0},
    {3, K::kEdit, 50, 6, 110, 12, "", 0},
    {5, K::kCheckBox, 166, 7, 60, 10, "Sho&w", 0},
    {-1, K::kStatic, 7, 24, 40, 8, "A&bbrev.:", 0},
    {4, K::kEdit, 50, 22, 110, 12, "", 0},
    {6, K::kCheckBox, 166, 23, 60, 10, "Show &Abbrev.", 0},
    {7, K::kPushButton, 230, 14, 50, 14, "&Font...", 0},
    {-1, K::kGroupBox, 7, 40, 150, 112, "Staff", 0},
    {8, K::kCheckBox, 14, 52, 66, 10, "&Clef", 0},
    {9, K::kCheckBox, 14, 64, 66, 10, "&Barlines", 0},
    {10, K::kCheckBox, 14, 76, 66, 10, "&Ledger Lines", 0},
    {11, K::kCheckBox, 14, 88, 66, 10, "&Key Signature", 0},
    {12, K::kCheckBox, 14, 100, 66, 10, "&Time Signature", 0},
    {13, K::kCheckBox, 82, 52, 72, 10, "Filled &Rests", 0},
    {14, K::kCheckBox, 82, 64, 72, 10, "Flat Bea&ms", 0},
    {15, K::kCheckBox, 82, 76, 72, 10, "&Hide Staff Clefs", 0},
    {34, K::kCheckBox, 82, 88, 72, 18, "Hide Staff Ke&y Signatures", 0},
    {-1, K::kStatic, 14, 116, 30, 8, "Si&ze:", 0},
    {16, K::kEdit, 46, 114, 30, 12, "", 0},
    {-1, K::kStatic, 80, 116, 10, 8, "%", 0},
    {17, K::kFrame, 164, 44, 40, 108, "", 0},
    {18, K::kFrame, 212, 44, 120, 14, "", 0},
    {19, K::kFrame, 212, 62, 120, 14, "", 0},
    {26, K::kStatic, 212, 84, 40, 8, "Range:", 0},
    {20, K::kEdit, 256, 82, 34, 12, "", 0},
    {21, K::kEdit, 294, 82, 34, 12, "", 0},
    {27, K::kStatic, 212, 100, 40, 8, "Transpose:", 0},
    {22, K::kEdit, 256, 98, 34, 12, "", 0},
    {28, K::kStatic, 212, 116, 40, 8, "Playback:", 0},
    {23, K::kEdit, 256, 114, 34, 12, "", 0},
    {29, K::kStatic, 212, 132, 40, 8, "Clefs:", 0},
    {24, K::kFrame, 256, 130, 34, 24, "", 0},
    {25, K::kFrame, 294, 130, 34, 24, "", 0},
    {30, K::kFrame, 212, 82, 140, 140, "", kDlgItemHidden},
    {31, K::kScrollBar, 352, 82, 10, 140, "", kDlgItemHidden},
    {36, K::kStatic, 0, 0, 20, 8, "Pitch", kDlgItemHidden},
    {37, K::kStatic, 0, 0, 20, 8, "Name", kDlgItemHidden},
    {38, K::kStatic, 0, 0, 20, 8, "Head", kDlgItemHidden},
    {39, K::kStatic, 0, 0, 20, 8, "Pos", kDlgItemHidden},
    {40, K::kStatic, 0, 0, 20, 8, "Voice", kDlgItemHidden},
    {32, K::kPushButton, 7, 160, 50, 14, "&Prev", 0},
    {33, K::kPushButton, 62, 160, 50, 14, "&Next", 0},
    {1, K::kDefButton, 370, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 370, 24, 50, 14, "Cancel", 0},
};

// Set Measure Numbers: the first number (3), font (20), enclosure (4), section starts (21), the
// interval (5-8 with 9), the prefix (12), the justification (13-15), the position picture (11)
// and the lettering (16-19).
const TDlgItemTemplate kBarNumberItems[] = {
    {-1, K::kStatic, 7, 8, 70, 8, "&Starting Measure:", 0},
    {3, K::kEdit, 80, 6, 30, 12, "", 0},
    {20, K::kPushButton, 120, 5, 50, 14, "&Font...", 0},
    {4, K::kCheckBox, 7, 24, 70, 10, "&Enclosure", 0},
    {21, K::kCheckBox, 80, 24, 110, 10, "Show at start of section", 0},
    {-1, K::kGroupBox, 7, 38, 120, 66, "Show every", 0},
    {5, K::kRadioButton, 14, 50, 50, 10, "Pa&ge", 1},
    {6, K::kRadioButton, 14, 62, 50, 10, "S&ystem", 1},
    {7, K::kRadioButton, 14, 74, 12, 10, "", 1},
    {9, K::kEdit, 28, 73, 24, 12, "", 0},
    {-1, K::kStatic, 56, 75, 50, 8, "&measure(s)", 0},
    {8, K::kRadioButton, 14, 88, 50, 10, "&None", 1},
    {-1, K::kStatic, 134, 42, 30, 8, "&Prefix:", 0},
    {12, K::kEdit, 166, 40, 24, 12, "", 0},
    {13, K::kRadioButton, 134, 58, 50, 10, "&Left", 2},
    {14, K::kRadioButton, 134, 70, 50, 10, "&Center", 2},
    {15, K::kRadioButton, 134, 82, 50, 10, "&Right", 2},
    {10, K::kStatic, 7, 110, 60, 8, "Position:", 0},
    {11, K::kFrame, 7, 120, 180, 50, "", 0},
    {16, K::kCheckBox, 7, 178, 50, 10, "Start &with:", 0},
    {17, K::kEdit, 60, 177, 16, 12, "", 0},
    {18, K::kRadioButton, 84, 178, 60, 10, "&AA,BB,CC", 3},
    {19, K::kRadioButton, 146, 178, 60, 10, "AA,A&B,AC", 3},
    {1, K::kDefButton, 214, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 214, 24, 50, 14, "Cancel", 0},
};

// Set Multi-measure Rest: the flags (5-11), the preview (4) and the count (3 between 12, 13).
const TDlgItemTemplate kMultiRestItems[] = {
    {12, K::kStatic, 7, 8, 36, 8, "&Combine", 0},
    {3, K::kEdit, 44, 6, 30, 12, "", 0},
    {13, K::kStatic, 78, 8, 80, 8, "bars into a rest", 0},
    {4, K::kFrame, 7, 24, 200, 60, "", 0},
    {5, K::kCheckBox, 7, 90, 70, 10, "&Show Range", 0},
    {6, K::kCheckBox, 7, 102, 70, 10, "&Below Staff", 0},
    {-1, K::kGroupBox, 84, 88, 56, 40, "Style", 0},
    {7, K::kRadioButton, 90, 100, 46, 10, "&Normal", 1},
    {8, K::kRadioButton, 90, 112, 46, 10, "&Jazz", 1},
    {-1, K::kGroupBox, 146, 88, 60, 52, "Ends", 0},
    {9, K::kRadioButton, 152, 100, 50, 10, "&Thin", 2},
    {10, K::kRadioButton, 152, 112, 50, 10, "Thic&k", 2},
    {11, K::kRadioButton, 152, 124, 50, 10, "Non&e", 2},
    {1, K::kDefButton, 214, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 214, 24, 50, 14, "Cancel", 0},
};

// Set Codas, Segnos, etc.: the bar (3), the kind of mark (4-11, picture 17), its text (12) and
// font (13).
const TDlgItemTemplate kJumperItems[] = {
    {3, K::kStatic, 7, 6, 180, 8, "Choose Repeat for Measure:", 0},
    {4, K::kRadioButton, 14, 20, 80, 10, "&Segno", 1},
    {5, K::kRadioButton, 14, 32, 80, 10, "&Coda", 1},
    {6, K::kRadioButton, 14, 44, 60, 10, "&To Coda", 1},
    {17, K::kFrame, 76, 42, 16, 14, "", 0},
    {7, K::kRadioButton, 14, 56, 80, 10, "D.S. &al Coda", 1},
    {8, K::kRadioButton, 100, 20, 80, 10, "D.S. a&l Fine", 1},
    {9, K::kRadioButton, 100, 32, 80, 10, "D.C. al C&oda", 1},
    {10, K::kRadioButton, 100, 44, 80, 10, "D.C. al F&ine", 1},
    {11, K::kRadioButton, 100, 56, 80, 10, "Fi&ne", 1},
    {-1, K::kStatic, 7, 74, 24, 8, "Text:", 0},
    {12, K::kEdit, 34, 72, 110, 12, "", 0},
    {13, K::kPushButton, 150, 71, 44, 14, "&Font...", 0},
    {1, K::kDefButton, 200, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 200, 24, 50, 14, "Cancel", 0},
};

// Set Ending: the ending numbers (3-10), the text (11) and its font (12).
const TDlgItemTemplate kEndingItems[] = {
    {3, K::kCheckBox, 7, 8, 20, 10, "&1", 0},
    {4, K::kCheckBox, 29, 8, 20, 10, "&2", 0},
    {5, K::kCheckBox, 51, 8, 20, 10, "&3", 0},
    {6, K::kCheckBox, 73, 8, 20, 10, "&4", 0},
    {7, K::kCheckBox, 95, 8, 20, 10, "&5", 0},
    {8, K::kCheckBox, 117, 8, 20, 10, "&6", 0},
    {9, K::kCheckBox, 139, 8, 20, 10, "&7", 0},
    {10, K::kCheckBox, 161, 8, 20, 10, "&8", 0},
    {-1, K::kStatic, 7, 28, 24, 8, "Text:", 0},
    {11, K::kEdit, 34, 26, 110, 12, "", 0},
    {12, K::kPushButton, 150, 25, 44, 14, "&Font...", 0},
    {1, K::kDefButton, 200, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 200, 24, 50, 14, "Cancel", 0},
};

// Repeat Setting: the count (3).
const TDlgItemTemplate kRepeatItems[] = {
    {-1, K::kStatic, 7, 10, 30, 8, "&Repeat", 0},      {3, K::kEdit, 40, 8, 24, 12, "", 0},
    {-1, K::kStatic, 68, 10, 30, 8, "time(s)", 0},     {1, K::kDefButton, 110, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 110, 24, 50, 14, "Cancel", 0},
};

// Each row names its item array twice, once as the pointer and once inside std::size. Change both
// together: a count taken from another array still compiles, but items would be dropped or read
// past the end. Repeat Setting, for example, gets 5. The height of Setup Track looks too large for
// what is visible, since its lowest visible item ends at 160 + 14 = 174. It is set by the hidden
// drum grid 30 and its scroll bar, 82 + 140 + 8 = 230, and a smaller height would cut them off
// once they are shown.
const TDlgTemplate kTemplates[] = {
    {246, "Set Tempo", 256, 136, "MS Sans Serif", 8, kTempoItems, int16_t(std::size(kTempoItems))},
    {303, "Insert Track", 260, 126, "MS Sans Serif", 8, kInsertTrackItems,
     int16_t(std::size(kInsertTrackItems))},
    {253, "Setup Track", 426, 230, "MS Sans Serif", 8, kSetupTrackItems,
     int16_t(std::size(kSetupTrackItems))},
    {251, "Set Measure Numbers", 270, 196, "MS Sans Serif", 8, kBarNumberItems,
     int16_t(std::size(kBarNumberItems))},
    {259, "Set Multi-measure Rest", 270, 146, "MS Sans Serif", 8, kMultiRestItems,
     int16_t(std::size(kMultiRestItems))},
    {264, "Set Codas, Segnos, etc.", 256, 92, "MS Sans Serif", 8, kJumperItems,
     int16_t(std::size(kJumperItems))},
    {215, "Set Ending", 256, 46, "MS Sans Serif", 8, kEndingItems,
     int16_t(std::size(kEndingItems))},
    {214, "Repeat Setting", 166, 46, "MS Sans Serif", 8, kRepeatItems,
     int16_t(std::size(kRepeatItems))},
};

} // namespace

// Returns the row whose id matches, or null if there is none. The eight ids differ, so the first
// match is the only one. The pointer leads into the static table: it stays valid for the whole run
// and is not the caller's to free. An item id has a meaning only together with the template found
// here, as the tables reuse the small numbers: 3 is the beat-note row in Set Tempo, the name field
// in Setup Track and a radio button in Insert Track. Code handling an item must therefore know
// which dialog it belongs to.
const TDlgTemplate* FindTrackSetupDialogTemplate(unsigned id)
{
    // The rows are not sorted by id (246, 303, 253 and so on), so the search goes through them one
    // by one; 253 is found at the third row. The loop variable has to stay a reference: with a
    // copy, the address returned below would be that of a local variable that is gone after the
    // return. As the loop covers the whole array, a new row in the table is found without any
    // change here.
    for (const TDlgTemplate& dlg : kTemplates)
        if (dlg.id == id)
            return &dlg;
    // An id such as 233, which belongs to the Insert Page dialog, passes all eight rows and ends
    // here. Null is thus an ordinary answer meaning "not in this table", and a caller has to check
    // for it before reading the title, the size or the items.
    return nullptr;
}
