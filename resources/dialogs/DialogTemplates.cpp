// The program's dialog templates that the shell itself owns. Other subsystems' dialogs join this
// table as they arrive.
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// The progress dialogs: caption text 3, the changing number or name 4, the bar 5 and Cancel 2.
const TDlgItemTemplate kConvertingItems[] = {
    {3, K::kStatic, 7, 7, 70, 8, "Converting  Track:", 0},
    {4, K::kStatic, 80, 7, 80, 8, "", 0},
    {5, K::kProgress, 7, 20, 160, 10, "", 0},
    {2, K::kDefButton, 64, 36, 50, 14, "Cancel", 0},
};
// Import File: the file's name (3), the two switches (4, 7) and the table of staves (frame 5 with
// its scroll bar 6).
const TDlgItemTemplate kImportFileItems[] = {
    {-1, K::kStatic, 7, 7, 34, 8, "Filename:", 0},
    {3, K::kStatic, 44, 7, 260, 8, "", 0},
    {4, K::kCheckBox, 7, 20, 110, 10, "&Map Channels to Staves", 0},
    {7, K::kCheckBox, 130, 20, 90, 10, "&Optimize Staves", 0},
    {5, K::kFrame, 7, 48, 296, 128, "", 0},
    {6, K::kScrollBar, 305, 48, 10, 128, "", 0},
    {1, K::kDefButton, 145, 184, 50, 14, "OK", 0},
    {2, K::kPushButton, 205, 184, 50, 14, "Cancel", 0},
    {57670, K::kPushButton, 265, 184, 50, 14, "Help", 0},
};
// Apart from the label text this is the same layout as kConvertingItems, with the same ids in the
// same places. Cancel is the default button and there is no OK, so Enter cancels the extraction.
// The bar ends at 7 + 160 = 167, which fits the width of 176 that template 267 gives the dialog.
const TDlgItemTemplate kExtractingItems[] = {
    {3, K::kStatic, 7, 7, 70, 8, "Extracting:", 0},
    {4, K::kStatic, 80, 7, 80, 8, "", 0},
    {5, K::kProgress, 7, 20, 160, 10, "", 0},
    {2, K::kDefButton, 64, 36, 50, 14, "Cancel", 0},
};
// Extract Parts: the track grid in frame 3 with scroll bar 4, the multi-bar rest switch 5 and its
// limits 6 and 7.
const TDlgItemTemplate kExtractPartsItems[] = {
    {3, K::kFrame, 7, 7, 226, 120, "", 0},
    {4, K::kScrollBar, 233, 7, 10, 120, "", 0},
    {5, K::kCheckBox, 7, 134, 80, 10, "&Multi-Bar Rests", 0},
    {-1, K::kStatic, 90, 135, 36, 8, "Mi&nimum:", 0},
    {6, K::kEdit, 128, 133, 24, 12, "", 0},
    {-1, K::kStatic, 160, 135, 36, 8, "Ma&ximum:", 0},
    {7, K::kEdit, 198, 133, 30, 12, "", 0},
    {1, K::kDefButton, 76, 152, 50, 14, "OK", 0},
    {2, K::kPushButton, 132, 152, 50, 14, "Cancel", 0},
    {57670, K::kPushButton, 188, 152, 50, 14, "Help", 0},
};
// The third progress layout also keeps ids 3, 4, 5 and 2 in the places the other two use. The
// label runs from 7 to 77 and the changing text starts at 80, so a longer label than its 70 units
// allow means moving control 4 as well. Template 268 shows it at the same 176 by 56 as the other
// progress dialogs.
const TDlgItemTemplate kWritingItems[] = {
    {3, K::kStatic, 7, 7, 70, 8, "Writing Track:", 0},
    {4, K::kStatic, 80, 7, 80, 8, "", 0},
    {5, K::kProgress, 7, 20, 160, 10, "", 0},
    {2, K::kDefButton, 64, 36, 50, 14, "Cancel", 0},
};
// The wait while a long take is transcribed: two lines, nothing to press.
const TDlgItemTemplate kTranscribingTakeItems[] = {
    {3, K::kStatic, 7, 9, 162, 8, "Please wait while Zinfonia", 0},
    {4, K::kStatic, 7, 21, 162, 8, "converts recorded measures!", 0},
};

// New Score (304): score type radios 3-7 with the instrument list 8 and the template list 9,
// title texts 11-13, the key panel 14 with its scroll bar 15 and name 16, the meter panel 17, the
// tempo check box 18, note panel 19 and number 20, the pickup 21 and the start-up check box 22.
const TDlgItemTemplate kNewScoreItems[] = {
    {-1, K::kGroupBox, 7, 4, 146, 94, "Score Type", 0},
    {3, K::kRadioButton, 14, 17, 64, 10, "Single Staff", 1},
    {8, K::kComboBox, 80, 15, 68, 90, "", 0},
    {4, K::kRadioButton, 14, 32, 130, 10, "Piano", 1},
    {5, K::kRadioButton, 14, 47, 130, 10, "Piano and Voice", 1},
    {6, K::kRadioButton, 14, 62, 130, 10, "Guitar with Tablature", 1},
    {7, K::kRadioButton, 14, 77, 130, 10, "Template", 1},
    {-1, K::kStatic, 160, 4, 120, 8, "Templates:", 0},
    {9, K::kListBox, 160, 14, 134, 84, "", 0},
    {-1, K::kStatic, 7, 108, 42, 8, "Title:", 0},
    {11, K::kEdit, 52, 106, 242, 12, "", 0},
    {-1, K::kStatic, 7, 124, 42, 8, "Composer:", 0},
    {12, K::kEdit, 52, 122, 242, 12, "", 0},
    {-1, K::kStatic, 7, 140, 42, 8, "Copyright:", 0},
    {13, K::kEdit, 52, 138, 242, 12, "", 0},
    {-1, K::kStatic, 7, 158, 42, 8, "Key:", 0},
    {14, K::kFrame, 52, 156, 100, 30, "", 0},
    {15, K::kScrollBar, 52, 188, 100, 10, "", 0},
    {16, K::kStatic, 160, 166, 134, 10, "", 0},
    {-1, K::kStatic, 7, 208, 42, 8, "Meter:", 0},
    {17, K::kFrame, 52, 206, 150, 14, "", 0},
    {18, K::kCheckBox, 7, 230, 60, 10, "Show Tempo", 0},
    {19, K::kFrame, 70, 226, 96, 14, "", 0},
    {-1, K::kStatic, 180, 230, 10, 8, "=", 0},
    {20, K::kEdit, 192, 228, 30, 12, "", 0},
    {21, K::kCheckBox, 7, 250, 90, 10, "Pickup Measure", 0},
    {22, K::kCheckBox, 110, 250, 140, 10, "Open this dialog at startup", 0},
    {1, K::kDefButton, 188, 268, 50, 14, "OK", 0},
    {2, K::kPushButton, 244, 268, 50, 14, "Cancel", 0},
};

// About Zinfonia (297): the picture 514, the hidden icon 1251 whose place the icon is drawn at,
// the product line 1246 and the legal notice 1247 between two rules.
const TDlgItemTemplate kAboutItems[] = {
    {514, K::kFrame, 4, 7, 150, 44, "", 0},
    {1251, K::kStatic, 226, 61, 20, 20, "", kDlgItemHidden},
    {1246, K::kStatic, 27, 68, 191, 16, "", 0},
    {-1, K::kFrame, 4, 84, 247, 1, "", 0},
    {1247, K::kStatic, 10, 130, 240, 10, "", 0},
    {-1, K::kFrame, 4, 124, 247, 1, "", 0},
};

// The start-up notices about missing MIDI ports (279 outputs, 280 inputs): OK continues without,
// the other button (2) opens the MIDI set-up, Help (57670) asks for the notice's help topic.
const TDlgItemTemplate kNoOutputsItems[] = {
    {-1, K::kStatic, 10, 10, 230, 8, "You have not selected any MIDI output ports.", 0},
    {-1, K::kStatic, 10, 22, 230, 8, "This means you won't be able to hear anything play!", 0},
    {2, K::kPushButton, 10, 40, 110, 14, "Choose MIDI Ports Now...", 0},
    {1, K::kDefButton, 126, 40, 114, 14, "Continue With No MIDI Output", 0},
    {57670, K::kPushButton, 190, 60, 50, 14, "Help", 0},
};
// The ids and layout are those of kNoOutputsItems above, so a change to one notice belongs in the
// other too. Enter continues without input, because the default button is id 1. Help stands in a
// row of its own from 60 to 74, which is why these notices are 80 units tall, and its right edge
// (190 + 50 = 240) lines up with the Continue button above it.
const TDlgItemTemplate kNoInputsItems[] = {
    {-1, K::kStatic, 10, 10, 230, 8, "You have not selected any MIDI input ports.", 0},
    {-1, K::kStatic, 10, 22, 230, 8, "This means recording will not work!", 0},
    {2, K::kPushButton, 10, 40, 110, 14, "Choose MIDI Ports Now...", 0},
    {1, K::kDefButton, 126, 40, 114, 14, "Continue With No MIDI Input", 0},
    {57670, K::kPushButton, 190, 60, 50, 14, "Help", 0},
};

// Record Options: the split point and transcription, then the record mode and its filters.
const TDlgItemTemplate kRecordOptionsItems[] = {
    {3, K::kCheckBox, 7, 8, 62, 10, "&Split point is:", 0},
    {4, K::kEdit, 72, 7, 36, 12, "", 0},
    {5, K::kCheckBox, 7, 24, 90, 10, "Auto&Transcribe", 0},
    {6, K::kCheckBox, 17, 37, 90, 10, "One &voice per staff", 0},
    {-1, K::kGroupBox, 7, 52, 232, 128, "Record", 0},
    {7, K::kRadioButton, 14, 64, 40, 10, "&All", 1},
    {8, K::kRadioButton, 64, 64, 40, 10, "&Only", 1},
    {9, K::kRadioButton, 114, 64, 60, 10, "All &Except", 1},
    {10, K::kCheckBox, 14, 80, 100, 10, "&Notes", 0},
    {11, K::kCheckBox, 14, 92, 100, 10, "Program &Changes", 0},
    {12, K::kCheckBox, 14, 104, 100, 10, "Pitch &Bends", 0},
    {13, K::kCheckBox, 14, 116, 100, 10, "Afte&r Touch", 0},
    {14, K::kCheckBox, 14, 128, 100, 10, "Pol&y After Touch", 0},
    {15, K::kCheckBox, 14, 140, 100, 10, "Old D&X7 After Touch", 0},
    {16, K::kCheckBox, 120, 80, 110, 10, "Mod Wheel (&1)", 0},
    {17, K::kCheckBox, 120, 92, 110, 10, "Breath Controller (&2)", 0},
    {18, K::kCheckBox, 120, 104, 110, 10, "Foot Controller (&4)", 0},
    {19, K::kCheckBox, 120, 116, 110, 10, "Portamento Time (&5)", 0},
    {20, K::kCheckBox, 120, 128, 110, 10, "Volume (&7)", 0},
    {21, K::kCheckBox, 120, 140, 110, 10, "&Pan (10)", 0},
    {22, K::kCheckBox, 120, 152, 110, 10, "S&ustain Pedal (64)", 0},
    {23, K::kCheckBox, 120, 164, 110, 10, "Portamento Pe&dal (65)", 0},
    {1, K::kDefButton, 248, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 248, 25, 50, 14, "Cancel", 0},
};

// Metronome: the accented click on the left, the plain one on the right.
const TDlgItemTemplate kMetronomeItems[] = {
    {-1, K::kGroupBox, 7, 7, 142, 98, "Accented", 0},
    {-1, K::kStatic, 14, 21, 30, 8, "Device:", 0},
    {4, K::kComboBox, 46, 19, 96, 80, "", 0},
    {-1, K::kStatic, 14, 39, 30, 8, "Channel:", 0},
    {3, K::kComboBox, 46, 37, 34, 80, "", 0},
    {-1, K::kStatic, 14, 57, 30, 8, "Note:", 0},
    {6, K::kComboBox, 46, 55, 60, 80, "", 0},
    {-1, K::kStatic, 14, 73, 30, 8, "Velocity:", 0},
    {7, K::kEdit, 46, 71, 30, 12, "", 0},
    {-1, K::kStatic, 14, 89, 30, 8, "Duration:", 0},
    {8, K::kEdit, 46, 87, 30, 12, "", 0},
    {-1, K::kGroupBox, 156, 7, 142, 98, "Unaccented", 0},
    {-1, K::kStatic, 163, 21, 30, 8, "Device:", 0},
    {10, K::kComboBox, 195, 19, 96, 80, "", 0},
    {-1, K::kStatic, 163, 39, 30, 8, "Channel:", 0},
    {9, K::kComboBox, 195, 37, 34, 80, "", 0},
    {-1, K::kStatic, 163, 57, 30, 8, "Note:", 0},
    {12, K::kComboBox, 195, 55, 60, 80, "", 0},
    {-1, K::kStatic, 163, 73, 30, 8, "Velocity:", 0},
    {13, K::kEdit, 195, 71, 30, 12, "", 0},
    {-1, K::kStatic, 163, 89, 30, 8, "Duration:", 0},
    {14, K::kEdit, 195, 87, 30, 12, "", 0},
    {15, K::kPushButton, 7, 112, 50, 14, "&Test", 0},
    {1, K::kDefButton, 194, 112, 50, 14, "OK", 0},
    {2, K::kPushButton, 248, 112, 50, 14, "Cancel", 0},
};

// The General page: the document folder (16, Browse 17), the remap switch (4) with its port (5)
// and channel (6), the switches 3, 7-9 and 18, middle C (10-12), note names (13) and the page
// background (14) with its preview (15).
const TDlgItemTemplate kPrefGeneralItems[] = {
    {-1, K::kStatic, 7, 7, 120, 8, "Default Document Folder", 0},
    {16, K::kEdit, 7, 18, 250, 12, "", 0},
    {17, K::kPushButton, 263, 17, 50, 14, "Browse", 0},
    {3, K::kCheckBox, 7, 38, 140, 10, "&Drag Notes Chromatically", 0},
    {7, K::kCheckBox, 7, 52, 140, 10, "Auto &Wrap Systems", 0},
    {8, K::kCheckBox, 7, 66, 140, 10, "&Skip Tied Notes in Lyrics", 0},
    {9, K::kCheckBox, 7, 80, 140, 10, "Add Double &Bar for Key Changes", 0},
    {18, K::kCheckBox, 7, 94, 140, 10, "Sh&ow Raw Data as Note Heads", 0},
    {4, K::kCheckBox, 7, 112, 120, 10, "&Remap Unknown Devices To:", 0},
    {5, K::kComboBox, 17, 126, 180, 12, "", 0},
    {6, K::kComboBox, 203, 126, 40, 12, "", 0},
    {-1, K::kGroupBox, 160, 36, 153, 28, "Middle C", 0},
    {10, K::kRadioButton, 168, 48, 40, 10, "C&3", 1},
    {11, K::kRadioButton, 214, 48, 40, 10, "C&4", 1},
    {12, K::kRadioButton, 260, 48, 40, 10, "C&5", 1},
    {-1, K::kStatic, 160, 72, 50, 8, "&Note Names:", 0},
    {13, K::kComboBox, 214, 70, 99, 12, "", 0},
    {-1, K::kStatic, 7, 148, 50, 8, "Background:", 0},
    {14, K::kComboBox, 60, 146, 100, 12, "", 0},
    {15, K::kFrame, 170, 144, 143, 40, "", 0},
};
// The Libraries page: the default library of each kind (3-8) and the auto-save switch (9).
const TDlgItemTemplate kPrefLibrariesItems[] = {
    {-1, K::kStatic, 7, 9, 70, 8, "&Allotment:", 0},
    {3, K::kComboEdit, 80, 7, 200, 12, "", 0},
    {-1, K::kStatic, 7, 27, 70, 8, "&Chord Symbol:", 0},
    {4, K::kComboEdit, 80, 25, 200, 12, "", 0},
    {-1, K::kStatic, 7, 45, 70, 8, "&Drum Map:", 0},
    {5, K::kComboEdit, 80, 43, 200, 12, "", 0},
    {-1, K::kStatic, 7, 63, 70, 8, "&Expressions:", 0},
    {6, K::kComboEdit, 80, 61, 200, 12, "", 0},
    {-1, K::kStatic, 7, 81, 70, 8, "&Instruments:", 0},
    {7, K::kComboEdit, 80, 79, 200, 12, "", 0},
    {-1, K::kStatic, 7, 99, 70, 8, "&Guitar Frames:", 0},
    {8, K::kComboEdit, 80, 97, 200, 12, "", 0},
    {9, K::kCheckBox, 7, 121, 160, 10, "Auto &Save Changed Libraries", 0},
};
// The Playback page's six switches.
const TDlgItemTemplate kPrefPlaybackItems[] = {
    {3, K::kCheckBox, 7, 10, 200, 10, "&MIDI Through Follows Tracks", 0},
    {4, K::kCheckBox, 7, 26, 200, 10, "&Play Dynamics", 0},
    {5, K::kCheckBox, 7, 42, 200, 10, "Play &Notes While Inserting/Dragging", 0},
    {6, K::kCheckBox, 7, 58, 200, 10, "Play &Trills/Tremolos", 0},
    {7, K::kCheckBox, 7, 74, 200, 10, "&Space Bar Plays From Cursor", 0},
    {8, K::kCheckBox, 7, 90, 200, 10, "S&how MIDI Activity on Windows Taskbar", 0},
};
// The Preferences sheet's Engraver page: each setting's edit with its spin control (the edit's
// id + 1) beside it.
const TDlgItemTemplate kPrefEngraverItems[] = {
    {-1, K::kGroupBox, 7, 7, 150, 84, "Layout Spacing:", 0},
    {-1, K::kStatic, 14, 22, 90, 8, "Spaces between staves:", 0},
    {3, K::kEdit, 110, 20, 28, 12, "", 0},
    {4, K::kScrollBar, 138, 20, 9, 12, "", 0},
    {-1, K::kStatic, 14, 36, 90, 8, "Spaces between systems:", 0},
    {5, K::kEdit, 110, 34, 28, 12, "", 0},
    {6, K::kScrollBar, 138, 34, 9, 12, "", 0},
    {-1, K::kStatic, 14, 50, 90, 8, "Spaces between groups:", 0},
    {7, K::kEdit, 110, 48, 28, 12, "", 0},
    {8, K::kScrollBar, 138, 48, 9, 12, "", 0},
    {-1, K::kStatic, 14, 64, 90, 8, "Systems per page:", 0},
    {9, K::kEdit, 110, 62, 28, 12, "", 0},
    {10, K::kScrollBar, 138, 62, 9, 12, "", 0},
    {-1, K::kStatic, 14, 78, 90, 8, "Measures per system:", 0},
    {11, K::kEdit, 110, 76, 28, 12, "", 0},
    {12, K::kScrollBar, 138, 76, 9, 12, "", 0},
    {-1, K::kGroupBox, 165, 7, 158, 116, "Element Spacing:", 0},
    {-1, K::kStatic, 172, 22, 90, 8, "Barline to clef:", 0},
    {13, K::kEdit, 268, 20, 28, 12, "", 0},
    {14, K::kScrollBar, 296, 20, 9, 12, "", 0},
    {-1, K::kStatic, 172, 36, 90, 8, "Barline to char:", 0},
    {15, K::kEdit, 268, 34, 28, 12, "", 0},
    {16, K::kScrollBar, 296, 34, 9, 12, "", 0},
    {-1, K::kStatic, 172, 50, 90, 8, "Clef to note:", 0},
    {17, K::kEdit, 268, 48, 28, 12, "", 0},
    {18, K::kScrollBar, 296, 48, 9, 12, "", 0},
    {-1, K::kStatic, 172, 64, 90, 8, "Clef to other:", 0},
    {19, K::kEdit, 268, 62, 28, 12, "", 0},
    {20, K::kScrollBar, 296, 62, 9, 12, "", 0},
    {-1, K::kStatic, 172, 78, 90, 8, "Key to other:", 0},
    {21, K::kEdit, 268, 76, 28, 12, "", 0},
    {22, K::kScrollBar, 296, 76, 9, 12, "", 0},
    {-1, K::kStatic, 172, 92, 90, 8, "Meter to other:", 0},
    {23, K::kEdit, 268, 90, 28, 12, "", 0},
    {24, K::kScrollBar, 296, 90, 9, 12, "", 0},
    {-1, K::kStatic, 172, 106, 140, 8, "( In 1/4th of a  space )", 0},
    {-1, K::kGroupBox, 7, 97, 150, 100, "Line Thickness:", 0},
    {-1, K::kStatic, 14, 112, 90, 8, "Barlines:", 0},
    {25, K::kEdit, 110, 110, 28, 12, "", 0},
    {26, K::kScrollBar, 138, 110, 9, 12, "", 0},
    {-1, K::kStatic, 14, 126, 90, 8, "Beam lines:", 0},
    {27, K::kEdit, 110, 124, 28, 12, "", 0},
    {28, K::kScrollBar, 138, 124, 9, 12, "", 0},
    {-1, K::kStatic, 14, 140, 90, 8, "Staff lines:", 0},
    {29, K::kEdit, 110, 138, 28, 12, "", 0},
    {30, K::kScrollBar, 138, 138, 9, 12, "", 0},
    {-1, K::kStatic, 14, 154, 90, 8, "Stem lines:", 0},
    {31, K::kEdit, 110, 152, 28, 12, "", 0},
    {32, K::kScrollBar, 138, 152, 9, 12, "", 0},
    {-1, K::kStatic, 14, 168, 90, 8, "Beam gap:", 0},
    {33, K::kEdit, 110, 166, 28, 12, "", 0},
    {34, K::kScrollBar, 138, 166, 9, 12, "", 0},
    {-1, K::kStatic, 14, 182, 140, 8, "( In 1/4th of a point )", 0},
};
// The Fonts page: one "Select..." button per text style.
const TDlgItemTemplate kPrefFontsItems[] = {
    {-1, K::kStatic, 14, 17, 80, 8, "&Bar Numbers", 0},
    {100, K::kPushButton, 98, 14, 50, 14, "Select...", 0},
    {-1, K::kStatic, 14, 37, 80, 8, "&Endings", 0},
    {101, K::kPushButton, 98, 34, 50, 14, "Select...", 0},
    {-1, K::kStatic, 14, 57, 80, 8, "&Tempo", 0},
    {102, K::kPushButton, 98, 54, 50, 14, "Select...", 0},
    {-1, K::kStatic, 14, 77, 80, 8, "T&ablature", 0},
    {103, K::kPushButton, 98, 74, 50, 14, "Select...", 0},
    {-1, K::kStatic, 14, 97, 80, 8, "Trac&k Names", 0},
    {104, K::kPushButton, 98, 94, 50, 14, "Select...", 0},
    {-1, K::kStatic, 14, 117, 80, 8, "&Meters", 0},
    {105, K::kPushButton, 98, 114, 50, 14, "Select...", 0},
    {-1, K::kStatic, 174, 17, 80, 8, "Meas&ure", 0},
    {106, K::kPushButton, 258, 14, 50, 14, "Select...", 0},
    {-1, K::kStatic, 174, 37, 80, 8, "&Page", 0},
    {107, K::kPushButton, 258, 34, 50, 14, "Select...", 0},
    {-1, K::kStatic, 174, 57, 80, 8, "Re&hearsal", 0},
    {108, K::kPushButton, 258, 54, 50, 14, "Select...", 0},
    {-1, K::kStatic, 174, 77, 80, 8, "&System", 0},
    {109, K::kPushButton, 258, 74, 50, 14, "Select...", 0},
    {-1, K::kStatic, 174, 97, 80, 8, "&Lyrics", 0},
    {110, K::kPushButton, 258, 94, 50, 14, "Select...", 0},
    {-1, K::kStatic, 174, 117, 80, 8, "Multi-&Rest", 0},
    {111, K::kPushButton, 258, 114, 50, 14, "Select...", 0},
};
// The Dynamics page: the MIDI level of each dynamic mark (edits 3-29, spins 4-30) and frame
// 31, which shows the marks beside the spins (first, so that it lies behind them).
const TDlgItemTemplate kPrefDynamicsItems[] = {
    {31, K::kFrame, 0, 0, 320, 200, "", 0},      {3, K::kEdit, 14, 12, 28, 12, "", 0},
    {4, K::kScrollBar, 42, 12, 9, 12, "", 0},    {5, K::kEdit, 14, 38, 28, 12, "", 0},
    {6, K::kScrollBar, 42, 38, 9, 12, "", 0},    {7, K::kEdit, 14, 64, 28, 12, "", 0},
    {8, K::kScrollBar, 42, 64, 9, 12, "", 0},    {9, K::kEdit, 14, 90, 28, 12, "", 0},
    {10, K::kScrollBar, 42, 90, 9, 12, "", 0},   {11, K::kEdit, 14, 116, 28, 12, "", 0},
    {12, K::kScrollBar, 42, 116, 9, 12, "", 0},  {13, K::kEdit, 14, 142, 28, 12, "", 0},
    {14, K::kScrollBar, 42, 142, 9, 12, "", 0},  {15, K::kEdit, 14, 168, 28, 12, "", 0},
    {16, K::kScrollBar, 42, 168, 9, 12, "", 0},  {17, K::kEdit, 174, 12, 28, 12, "", 0},
    {18, K::kScrollBar, 202, 12, 9, 12, "", 0},  {19, K::kEdit, 174, 38, 28, 12, "", 0},
    {20, K::kScrollBar, 202, 38, 9, 12, "", 0},  {21, K::kEdit, 174, 64, 28, 12, "", 0},
    {22, K::kScrollBar, 202, 64, 9, 12, "", 0},  {23, K::kEdit, 174, 90, 28, 12, "", 0},
    {24, K::kScrollBar, 202, 90, 9, 12, "", 0},  {25, K::kEdit, 174, 116, 28, 12, "", 0},
    {26, K::kScrollBar, 202, 116, 9, 12, "", 0}, {27, K::kEdit, 174, 142, 28, 12, "", 0},
    {28, K::kScrollBar, 202, 142, 9, 12, "", 0}, {29, K::kEdit, 174, 168, 28, 12, "", 0},
    {30, K::kScrollBar, 202, 168, 9, 12, "", 0},
};

// Paste Special: the kinds of music a paste includes (check boxes 3-8), and Help (57670).
const TDlgItemTemplate kPasteSpecialItems[] = {
    {-1, K::kStatic, 7, 7, 100, 8, "Include in Paste:", 0},
    {3, K::kCheckBox, 14, 20, 90, 10, "&Notes", 0},
    {4, K::kCheckBox, 14, 32, 90, 10, "&Chords", 0},
    {5, K::kCheckBox, 14, 44, 90, 10, "&Lyrics", 0},
    {6, K::kCheckBox, 14, 56, 90, 10, "Meters/&Beat Charts", 0},
    {7, K::kCheckBox, 14, 68, 90, 10, "&Tempo Changes", 0},
    {8, K::kCheckBox, 14, 80, 90, 10, "&Measure Text", 0},
    {1, K::kDefButton, 118, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 118, 24, 50, 14, "Cancel", 0},
    {57670, K::kPushButton, 118, 41, 50, 14, "Help", 0},
};

// One row for each dialog held in this file. The ids must stay unique within the table, because
// the search takes the first match; the order of the rows is otherwise free. The item counts come
// from std::size, so adding a control to an array updates its row by itself, but the width and
// height are written by hand and must be enlarged when a control would pass the edge. The six
// preference pages (228 to 232 and 271) all use 330 by 200, so a page that needs more room affects
// the common size.
const TDlgTemplate kTemplates[] = {
    {269, "Paste Special", 176, 98, "MS Sans Serif", 8, kPasteSpecialItems,
     int16_t(std::size(kPasteSpecialItems))},
    {228, "Engraver", 330, 200, "MS Sans Serif", 8, kPrefEngraverItems,
     int16_t(std::size(kPrefEngraverItems))},
    {229, "Fonts", 330, 200, "MS Sans Serif", 8, kPrefFontsItems,
     int16_t(std::size(kPrefFontsItems))},
    {230, "General", 330, 200, "MS Sans Serif", 8, kPrefGeneralItems,
     int16_t(std::size(kPrefGeneralItems))},
    {231, "Libraries", 330, 200, "MS Sans Serif", 8, kPrefLibrariesItems,
     int16_t(std::size(kPrefLibrariesItems))},
    {232, "Playback", 330, 200, "MS Sans Serif", 8, kPrefPlaybackItems,
     int16_t(std::size(kPrefPlaybackItems))},
    {271, "Dynamics", 330, 200, "MS Sans Serif", 8, kPrefDynamicsItems,
     int16_t(std::size(kPrefDynamicsItems))},
    {254, "Import File", 322, 206, "MS Sans Serif", 8, kImportFileItems,
     int16_t(std::size(kImportFileItems))},
    {261, "Record Options", 305, 187, "MS Sans Serif", 8, kRecordOptionsItems,
     int16_t(std::size(kRecordOptionsItems))},
    {263, "Metronome", 305, 133, "MS Sans Serif", 8, kMetronomeItems,
     int16_t(std::size(kMetronomeItems))},
    {255, "Converting MIDI File", 176, 56, "MS Sans Serif", 8, kConvertingItems,
     int16_t(std::size(kConvertingItems))},
    {266, "Extract Parts", 250, 172, "MS Sans Serif", 8, kExtractPartsItems,
     int16_t(std::size(kExtractPartsItems))},
    {267, "Extracting Parts", 176, 56, "MS Sans Serif", 8, kExtractingItems,
     int16_t(std::size(kExtractingItems))},
    {268, "Writing MIDI File", 176, 56, "MS Sans Serif", 8, kWritingItems,
     int16_t(std::size(kWritingItems))},
    {276, "Zinfonia", 176, 40, "MS Sans Serif", 8, kTranscribingTakeItems,
     int16_t(std::size(kTranscribingTakeItems))},
    {279, "No MIDI Outputs", 250, 80, "MS Sans Serif", 8, kNoOutputsItems,
     int16_t(std::size(kNoOutputsItems))},
    {280, "No MIDI Inputs", 250, 80, "MS Sans Serif", 8, kNoInputsItems,
     int16_t(std::size(kNoInputsItems))},
    {297, "", 256, 146, "MS Sans Serif", 8, kAboutItems, int16_t(std::size(kAboutItems))},
    {304, "New Score", 300, 288, "MS Sans Serif", 8, kNewScoreItems,
     int16_t(std::size(kNewScoreItems))},
};

} // namespace

// The lookup goes through this file's table and then asks fourteen finders one after another; the
// first template found wins and the rest are not asked. The result points at a template owned by
// the table that supplied it, so it is not the caller's to free. For a new group of dialogs,
// declare its finder in DialogTemplate.h and add a test for it here, or its ids cannot be reached
// through this function.
const TDlgTemplate* FindDialogTemplate(unsigned id)
{
    // The local table is searched first, so its ids take precedence over those of every finder
    // below. This matters for 279 and 280, which DeviceDialogTemplates.cpp also defines: 279
    // matches the sixteenth row here, and the caller gets the notice with the Help button, 80
    // units tall. Calling FindDeviceDialogTemplate(279) directly gives the 62-unit notice without
    // Help, in which Enter chooses ports instead of continuing.
    for (const TDlgTemplate& dlg : kTemplates)
        if (dlg.id == id)
            return &dlg;
    // A null result makes the condition false and the search moves on; any other result is passed
    // back unchanged. The steps below work the same way, so a finder has to return null for an id
    // it does not own. DialogTemplate.h gives this one the ids 952 to 956, well above those in the
    // local table.
    if (const TDlgTemplate* instr = FindInstrDialogTemplate(id))
        return instr;
    // DialogTemplate.h names no ids for the library dialogs. Look in their own table before giving
    // a new dialog a number, because an id used twice goes to whichever finder is asked first, and
    // this one comes before twelve others.
    if (const TDlgTemplate* library = FindLibraryDialogTemplate(id))
        return library;
    // The listed ids are 202 and 204 to 208. The number 203 is left out of that list, so do not
    // treat the title pages as one unbroken range.
    if (const TDlgTemplate* title = FindTitleDialogTemplate(id))
        return title;
    // This group has the single id 225. Its neighbours 223 and 227 are listed for the Notes menu's
    // tasks, which shows why each finder is asked in turn: the groups are interleaved, and a test
    // on number ranges could not tell them apart.
    if (const TDlgTemplate* noteSize = FindNoteSizeDialogTemplate(id))
        return noteSize;
    // The declaration of this finder carries no list of ids. As with the library dialogs, check
    // its table before choosing a new number; an id it shares with a later finder would be
    // answered here and the later template would not be returned.
    if (const TDlgTemplate* step = FindStepDialogTemplate(id))
        return step;
    // Of the four ids in the device table, only 256 and 278 can be answered from here, since 279
    // and 280 have already matched the local table. For 256 the local search finds nothing, and
    // once the finders above have returned null this call supplies "Track Bank Select". To change
    // the notices shown through this function, edit the arrays in this file.
    if (const TDlgTemplate* devices = FindDeviceDialogTemplate(id))
        return devices;
    // The listed ids are 222, 234 and 257. They sit between other groups: 256 belongs to the
    // device dialogs and 258 to the Notes menu's tasks, so a free-looking number next to one of
    // them may already be taken.
    if (const TDlgTemplate* ties = FindTieDialogTemplate(id))
        return ties;
    // The listed ids are 233, 235 and 239 to 242. The gaps are in use: 234 is listed for the
    // finder just above, and 236 to 238 for the Measures menu's dialogs further down.
    if (const TDlgTemplate* pages = FindPageDialogTemplate(id))
        return pages;
    // This is the most scattered list, ten ids from 209 to 302. Several lie among the ids of this
    // file's own table; 265, for example, comes between Metronome (263) and Extract Parts (266).
    // Compare a new id with both lists, because the local table would win.
    if (const TDlgTemplate* noteTasks = FindNoteTaskDialogTemplate(id))
        return noteTasks;
    // The listed ids alternate with those of the previous finder: 250 and 252 are there, 251 and
    // 253 here. As the two lists share no number, their order does not matter now, but it would
    // decide the result if an id were ever added to both.
    if (const TDlgTemplate* trackSetup = FindTrackSetupDialogTemplate(id))
        return trackSetup;
    // This finder holds one template and compares the id directly instead of scanning a table. For
    // 295 it returns the address of that template; for 296 it returns null and the search
    // continues. A second dialog in that file would need a table or another comparison.
    if (const TDlgTemplate* editData = FindEditDataDialogTemplate(id))
        return editData;
    // The listed ids are 236 to 238 and 247. The last one stands apart from the others, between
    // 246 of the track dialogs and 248 of the Notes menu's tasks, so both neighbours are taken.
    if (const TDlgTemplate* measures = FindMeasureDialogTemplate(id))
        return measures;
    // The listed id is 272, directly after the Dynamics page (271) in the local table. This is the
    // last finder whose null result leads to another one.
    if (const TDlgTemplate* lyrics = FindLyricDialogTemplate(id))
        return lyrics;
    // The last finder needs no test, because its null is also the final answer: an id that no
    // table holds, such as 60000, passes every step and comes back as null. Callers must therefore
    // check the result before reading the template. New finders have to go above this line, since
    // nothing after the return would run. The ids listed for this group are 213, 217, 220 and 244.
    return FindItemDialogTemplate(id);
}
