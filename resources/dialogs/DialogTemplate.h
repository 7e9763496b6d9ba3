#pragma once
// Dialog templates as data: a caption, a size and a list of controls, all measured in dialog
// units (a quarter of the dialog font's average character width horizontally, an eighth of its
// height vertically). Controls are addressed by their numeric ids; OK is 1 and Cancel 2.
#include <cstdint>

enum class EDlgControl : uint8_t
{
    kPushButton,  // a button; sends a click notification
    kDefButton,   // the default button (Enter)
    kCheckBox,    // an automatic check box
    kRadioButton, // an automatic radio button; radios of one group number exclude each other
    kEdit,        // a one-line edit field
    kStatic,      // a text label
    kGroupBox,    // a titled frame drawn around other controls
    kFrame,       // an owner-drawn frame (the dialog paints it and takes its clicks)
    kComboBox,    // a drop-down list
    kComboEdit,   // a combo box with an edit field
    kListBox,     // a list of texts
    kScrollBar,   // a scroll bar; horizontal when wider than tall
    kProgress,    // a progress bar
    kMultiList,   // a list of texts in which each entry is selected or not by clicking it
};

struct TDlgItemTemplate
{
    int32_t id; // control id, 0-65535 (-1 for labels nobody addresses)
    EDlgControl kind;
    int16_t x, y;     // dialog units
    int16_t cx, cy;   // dialog units
    const char* text; // caption or initial text, Windows-1252
    uint8_t group;    // radio group number (0 none); hidden flag in bit 7
};

constexpr uint8_t kDlgItemHidden = 0x80;

struct TDlgTemplate
{
    uint16_t id; // the dialog's resource number
    const char* caption;
    int16_t cx, cy;   // dialog units
    const char* face; // the dialog font
    int16_t pointSize;
    const TDlgItemTemplate* items;
    int16_t itemCount;
};

// The template with resource number id, or null.
const TDlgTemplate* FindDialogTemplate(unsigned id);
// The templates of the dialogs that score items and the engraver settings open (213, 217, 220,
// 244), or null.
const TDlgTemplate* FindItemDialogTemplate(unsigned id);
// The instrument definition dialogs (952-956), or null.
const TDlgTemplate* FindInstrDialogTemplate(unsigned id);
// The library dialogs, or null.
const TDlgTemplate* FindLibraryDialogTemplate(unsigned id);
// The pages of the Title Page Text sheet (202, 204-208), or null.
const TDlgTemplate* FindTitleDialogTemplate(unsigned id);
// The note-value panel (225), or null.
const TDlgTemplate* FindNoteSizeDialogTemplate(unsigned id);
const TDlgTemplate* FindStepDialogTemplate(unsigned id);
// The lyric window (272), or null.
const TDlgTemplate* FindLyricDialogTemplate(unsigned id);
// The MIDI set-up dialogs (256, 278-280), or null.
const TDlgTemplate* FindDeviceDialogTemplate(unsigned id);
// The tuplet, barre and view percentage dialogs (234, 222, 257), or null.
const TDlgTemplate* FindTieDialogTemplate(unsigned id);
// The dialogs of the Notes menu's tasks (209, 223, 227, 245, 248, 250, 252,
// 258, 265, 302), or null.
const TDlgTemplate* FindNoteTaskDialogTemplate(unsigned id);
// The track and bar-mark dialogs (246, 303, 253, 251, 259, 264, 215, 214), or null.
const TDlgTemplate* FindTrackSetupDialogTemplate(unsigned id);
// The MIDI data editor (295), or null.
const TDlgTemplate* FindEditDataDialogTemplate(unsigned id);
// The Measures menu's dialogs (236-238, 247), or null.
const TDlgTemplate* FindMeasureDialogTemplate(unsigned id);
// The page dialogs (233, 235, 239-242), or null.
const TDlgTemplate* FindPageDialogTemplate(unsigned id);
