// The templates of the library dialogs: 201 "Allotment Table", 212 "Music Font Map", 216
// "Instrument Library", 218 "Drum Map" and 219 "Expression Library", and of the playback of one
// expression, 221 "Expression Playback", the drum notes of one instrument, 270 "Drum Map", and
// 275 "Chord Library" and 301 "Guitar Frame Library".
// Every library dialog has "Save &As..." (3) and "&Save" (4) beside OK and Cancel.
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

// Instrument Library: the library's name (8), the grid of the entries (6) with its scroll bar (7)
// and the buttons that insert, delete and clear entries.
const TDlgItemTemplate kInstrumentItems[] = {
    {8, K::kStatic, 7, 7, 300, 8, "Name:", 0},
    {6, K::kFrame, 7, 20, 400, 196, "", 0},
    {7, K::kScrollBar, 409, 20, 10, 196, "", 0},
    {1, K::kDefButton, 426, 20, 50, 14, "OK", 0},
    {2, K::kPushButton, 426, 37, 50, 14, "Cancel", 0},
    {10, K::kPushButton, 426, 80, 50, 14, "&Insert", 0},
    {11, K::kPushButton, 426, 97, 50, 14, "&Delete", 0},
    {12, K::kPushButton, 426, 114, 50, 14, "&Clear", 0},
    {4, K::kPushButton, 426, 140, 50, 14, "&Save", 0},
    {3, K::kPushButton, 426, 157, 50, 14, "Save &As...", 0},
};

// Expression Library: as the instrument library's, without Clear (12, hidden).
const TDlgItemTemplate kExpressionItems[] = {
    {8, K::kStatic, 7, 7, 300, 8, "Name:", 0},
    {6, K::kFrame, 7, 20, 342, 196, "", 0},
    {7, K::kScrollBar, 351, 20, 10, 196, "", 0},
    {1, K::kDefButton, 312, 20, 50, 14, "OK", 0},
    {2, K::kPushButton, 312, 37, 50, 14, "Cancel", 0},
    {10, K::kPushButton, 312, 80, 50, 14, "&Insert", 0},
    {11, K::kPushButton, 312, 97, 50, 14, "&Delete", 0},
    {12, K::kPushButton, 312, 114, 50, 14, "&Clear", kDlgItemHidden},
    {4, K::kPushButton, 312, 140, 50, 14, "&Save", 0},
    {3, K::kPushButton, 312, 157, 50, 14, "Save &As...", 0},
};

// Expression Playback: the kind (radio buttons 3-6), the tempo (7), the patch (8), the
// controller (9) and its value (10).
const TDlgItemTemplate kPlaybackItems[] = {
    {3, K::kRadioButton, 7, 8, 60, 10, "&None", 1},
    {4, K::kRadioButton, 7, 23, 60, 10, "&Tempo", 1},
    {7, K::kEdit, 70, 22, 40, 12, "", 0},
    {5, K::kRadioButton, 7, 38, 60, 10, "&Patch", 1},
    {8, K::kFrame, 70, 37, 120, 13, "", 0},
    {6, K::kRadioButton, 7, 53, 60, 10, "&Controller", 1},
    {9, K::kFrame, 70, 52, 120, 13, "", 0},
    {-1, K::kStatic, 196, 54, 22, 8, "Value:", 0},
    {10, K::kEdit, 220, 52, 30, 12, "", 0},
    {1, K::kDefButton, 262, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 262, 24, 50, 14, "Cancel", 0},
};

// Guitar Frame Library: the chord and tuning (5-8) with the browser of its frames (9), the
// fretboard (14) with the first fret (15) and the frame's name (16), the spellings of four chord
// qualities (22-25) and the bin (21) that frames are dropped on to delete them.
const TDlgItemTemplate kGuitarItems[] = {
    {13, K::kStatic, 7, 7, 200, 8, "Name:", 0},
    {-1, K::kGroupBox, 7, 18, 200, 152, "Chord Description", 0},
    {-1, K::kStatic, 14, 32, 28, 8, "Root:", 0},
    {5, K::kComboBox, 44, 30, 40, 12, "", 0},
    {-1, K::kStatic, 90, 32, 26, 8, "Suffix:", 0},
    {6, K::kComboBox, 118, 30, 60, 12, "", 0},
    {-1, K::kStatic, 14, 48, 28, 8, "Bass:", 0},
    {7, K::kComboBox, 44, 46, 40, 12, "", 0},
    {-1, K::kStatic, 90, 48, 26, 8, "Tuning:", 0},
    {8, K::kComboBox, 118, 46, 84, 12, "", 0},
    {9, K::kFrame, 14, 64, 188, 100, "", 0},
    {-1, K::kGroupBox, 214, 18, 150, 206, "Fretboard", 0},
    {-1, K::kStatic, 221, 32, 20, 8, "Fret:", 0},
    {15, K::kComboBox, 245, 30, 36, 12, "", 0},
    {-1, K::kStatic, 221, 48, 26, 8, "Suffix:", 0},
    {16, K::kEdit, 250, 46, 64, 12, "", 0},
    {14, K::kFrame, 221, 62, 136, 124, "", 0},
    {17, K::kStatic, 221, 190, 136, 32,
     "Click on fret position to place a dot. Click at top to toggle between O and X. Shift "
     "click two dots to connect them with a barre.",
     0},
    {-1, K::kGroupBox, 7, 174, 200, 50, "Suffix Text Options", 0},
    {-1, K::kStatic, 14, 188, 24, 8, "Major", 0},
    {22, K::kComboBox, 40, 186, 40, 12, "", 0},
    {-1, K::kStatic, 88, 188, 24, 8, "Minor", 0},
    {23, K::kComboBox, 114, 186, 40, 12, "", 0},
    {-1, K::kStatic, 14, 206, 24, 8, "Aug", 0},
    {24, K::kComboBox, 40, 204, 40, 12, "", 0},
    {-1, K::kStatic, 88, 206, 24, 8, "Dim", 0},
    {25, K::kComboBox, 114, 204, 40, 12, "", 0},
    {21, K::kFrame, 166, 186, 30, 32, "", 0},
    {1, K::kDefButton, 372, 20, 50, 14, "OK", 0},
    {2, K::kPushButton, 372, 37, 50, 14, "Cancel", 0},
    {10, K::kPushButton, 372, 60, 50, 14, "&Font...", 0},
    {11, K::kPushButton, 372, 80, 50, 14, "&Insert", 0},
    {12, K::kPushButton, 372, 97, 50, 14, "&Replace", 0},
    {4, K::kPushButton, 372, 120, 50, 14, "&Save", 0},
    {3, K::kPushButton, 372, 137, 50, 14, "Save &As...", 0},
};

// Chord Library: the preview of the edited suffix (5), the palette of the suffix elements (6), the
// strip of the library's entries (7) with its scroll bar (8), the keyboard (19), the root (17)
// and the bin (23) that parts and entries are dropped on to delete them.
const TDlgItemTemplate kChordItems[] = {
    {-1, K::kStatic, 7, 7, 80, 8, "Chord Suffix", 0},
    {5, K::kFrame, 7, 17, 120, 48, "", 0},
    {-1, K::kStatic, 135, 7, 80, 8, "Suffix Elements", 0},
    {6, K::kFrame, 135, 17, 164, 48, "", 0},
    {-1, K::kStatic, 7, 72, 80, 8, "Suffix Library", 0},
    {7, K::kFrame, 7, 82, 228, 30, "", 0},
    {8, K::kScrollBar, 7, 113, 228, 10, "", 0},
    {23, K::kFrame, 244, 82, 26, 30, "", 0},
    {19, K::kFrame, 7, 130, 160, 36, "", 0},
    {-1, K::kStatic, 176, 130, 50, 8, "Upper Root:", 0},
    {17, K::kFrame, 176, 140, 40, 14, "", 0},
    {9, K::kCheckBox, 176, 158, 70, 10, "Sho&w Axis", 0},
    {16, K::kStatic, 7, 178, 228, 8, "Name:", 0},
    {1, K::kDefButton, 310, 7, 54, 14, "OK", 0},
    {2, K::kPushButton, 310, 24, 54, 14, "Cancel", 0},
    {10, K::kPushButton, 310, 46, 54, 14, "&Insert", 0},
    {11, K::kPushButton, 310, 63, 54, 14, "&Replace", 0},
    {12, K::kPushButton, 310, 80, 54, 14, "&Clear All", 0},
    {18, K::kPushButton, 310, 102, 54, 14, "&Font...", 0},
    {20, K::kPushButton, 310, 119, 54, 14, "R&oot Font...", 0},
    {22, K::kPushButton, 310, 136, 54, 14, "Acci Fo&nt...", 0},
    {4, K::kPushButton, 310, 158, 54, 14, "&Save", 0},
    {3, K::kPushButton, 310, 175, 54, 14, "Save &As...", 0},
};

// Drum Map of one instrument: its name (3) and the grid of its 16 drum notes (4) with its scroll
// bar (5).
const TDlgItemTemplate kDrumNotesItems[] = {
    {3, K::kStatic, 7, 7, 200, 8, "Instrument:", 0},   {4, K::kFrame, 7, 20, 204, 150, "", 0},
    {5, K::kScrollBar, 213, 20, 10, 150, "", 0},       {1, K::kDefButton, 232, 20, 50, 14, "OK", 0},
    {2, K::kPushButton, 232, 37, 50, 14, "Cancel", 0},
};

const TDlgTemplate kTemplates[] = {
    {201, "Allotment Table", 263, 90, "MS Sans Serif", 8, kAllotItems,
     int16_t(std::size(kAllotItems))},
    {212, "Music Font Map", 320, 201, "MS Sans Serif", 8, kFontMapItems,
     int16_t(std::size(kFontMapItems))},
    {216, "Instrument Library", 483, 223, "MS Sans Serif", 8, kInstrumentItems,
     int16_t(std::size(kInstrumentItems))},
    {218, "Drum Map", 275, 197, "MS Sans Serif", 8, kDrumMapItems,
     int16_t(std::size(kDrumMapItems))},
    {219, "Expression Library", 369, 223, "MS Sans Serif", 8, kExpressionItems,
     int16_t(std::size(kExpressionItems))},
    {221, "Expression Playback", 319, 72, "MS Sans Serif", 8, kPlaybackItems,
     int16_t(std::size(kPlaybackItems))},
    {301, "Guitar Frame Library", 430, 230, "MS Sans Serif", 8, kGuitarItems,
     int16_t(std::size(kGuitarItems))},
    {275, "Chord Library", 371, 196, "MS Sans Serif", 8, kChordItems,
     int16_t(std::size(kChordItems))},
    {270, "Drum Map", 289, 177, "MS Sans Serif", 8, kDrumNotesItems,
     int16_t(std::size(kDrumNotesItems))},
};

} // namespace

const TDlgTemplate* FindLibraryDialogTemplate(unsigned id)
{
    for (const TDlgTemplate& dlg : kTemplates)
        if (dlg.id == id)
            return &dlg;
    return nullptr;
}
