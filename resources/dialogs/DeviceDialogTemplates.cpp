// The templates of the MIDI set-up dialogs: 256 "Track Bank Select", 278 "MIDI Devices" and its
// two notices, 279 "No MIDI Outputs" and 280 "No MIDI Inputs".
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// Track Bank Select: the method (3, filled by the dialog), the bank (4) and the instrument
// definitions button (5).
const TDlgItemTemplate kBankItems[] = {
    {-1, K::kStatic, 7, 9, 80, 8, "Bank &Select Method:", 0},
    {3, K::kComboBox, 90, 7, 90, 12, "", 0},
    {-1, K::kStatic, 7, 27, 80, 8, "&Bank:", 0},
    {4, K::kComboBox, 90, 25, 90, 12, "", 0},
    {5, K::kPushButton, 90, 45, 90, 14, "&Instruments...", 0},
    {1, K::kDefButton, 190, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 190, 24, 50, 14, "Cancel", 0},
};

// MIDI Devices: the inputs (3) with their lights (100), MIDI thru (6), the outputs (4) with
// their test buttons (101) and the button that moves the selected outputs up (5).
const TDlgItemTemplate kDevicesItems[] = {
    {-1, K::kGroupBox, 7, 4, 236, 126, "&Input Devices:", 0},
    {-1, K::kStatic, 14, 16, 220, 8, "Select the device to be used as input.", 0},
    {-1, K::kStatic, 14, 25, 220, 8, "(Click to select/deselect each device).", 0},
    {-1, K::kStatic, 206, 36, 24, 8, "Test:", 0},
    {3, K::kMultiList, 14, 46, 186, 50, "", 0},
    {100, K::kFrame, 206, 46, 14, 50, "", 0},
    {-1, K::kStatic, 14, 100, 220, 8, "Play a note on your MIDI Keyboard.", 0},
    {-1, K::kStatic, 14, 109, 220, 8, "A red light should blink beside the device.", 0},
    {6, K::kCheckBox, 14, 118, 120, 10, "MIDI Thru Enabled", 0},
    {-1, K::kGroupBox, 7, 136, 236, 134, "&Output Devices:", 0},
    {-1, K::kStatic, 14, 148, 220, 8, "Select the device(s) to be used as output.", 0},
    {-1, K::kStatic, 14, 157, 220, 8, "(Click to select/deselect each device).", 0},
    {-1, K::kStatic, 206, 168, 24, 8, "Test:", 0},
    {4, K::kMultiList, 14, 178, 186, 50, "", 0},
    {101, K::kFrame, 206, 178, 14, 50, "", 0},
    {5, K::kPushButton, 14, 232, 120, 14, "Move Selected devices to &Top", 0},
    {-1, K::kStatic, 14, 250, 220, 8, "Click the Test button beside each device.", 0},
    {-1, K::kStatic, 14, 259, 220, 8, "You should hear four notes.", 0},
    {1, K::kDefButton, 252, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 252, 24, 50, 14, "Cancel", 0},
};

// Enter presses "Choose MIDI Ports Now..." here, because the default button carries id 2, while
// "Continue With No MIDI Output" carries id 1. The two buttons span 10 to 120 and 126 to 240, so
// they end flush with the labels (10 + 230 = 240).
const TDlgItemTemplate kNoOutputsItems[] = {
    {-1, K::kStatic, 10, 10, 230, 8, "You have not selected any MIDI output ports.", 0},
    {-1, K::kStatic, 10, 22, 230, 8, "This means you won't be able to hear anything play!", 0},
    {2, K::kDefButton, 10, 40, 110, 14, "Choose MIDI Ports Now...", 0},
    {1, K::kPushButton, 126, 40, 114, 14, "Continue With No MIDI Output", 0},
};

// The ids and positions match kNoOutputsItems row for row, so 1 means continue and 2 means choose
// ports in both notices. Keep the two in step when one of them changes.
const TDlgItemTemplate kNoInputsItems[] = {
    {-1, K::kStatic, 10, 10, 230, 8, "You have not selected any MIDI input ports.", 0},
    {-1, K::kStatic, 10, 22, 230, 8, "This means recording will not work!", 0},
    {2, K::kDefButton, 10, 40, 110, 14, "Choose MIDI Ports Now...", 0},
    {1, K::kPushButton, 126, 40, 114, 14, "Continue With No MIDI Input", 0},
};

// Each row points at an item array above, so the arrays must be defined first. std::size counts
// them at compile time: 7 for the bank dialog, 20 for the devices and 4 for each notice. Adding a
// control therefore needs no change here, unless the dialog must grow to hold it.
const TDlgTemplate kTemplates[] = {
    {256, "Track Bank Select", 248, 66, "MS Sans Serif", 8, kBankItems,
     int16_t(std::size(kBankItems))},
    {278, "MIDI Devices", 310, 276, "MS Sans Serif", 8, kDevicesItems,
     int16_t(std::size(kDevicesItems))},
    {279, "No MIDI Outputs", 250, 62, "MS Sans Serif", 8, kNoOutputsItems,
     int16_t(std::size(kNoOutputsItems))},
    {280, "No MIDI Inputs", 250, 62, "MS Sans Serif", 8, kNoInputsItems,
     int16_t(std::size(kNoInputsItems))},
};

} // namespace

// The result points into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const TDlgTemplate* FindDeviceDialogTemplate(unsigned id)
{
    // The 16-bit dlg.id is widened for the comparison and id is not cut down, so 65792 (65536 +
    // 256) does not match 256.
    for (const TDlgTemplate& dlg : kTemplates)
        if (dlg.id == id)
            return &dlg;
    // Null tells FindDialogTemplate to go on to its next finder, so an unknown id must not yield a
    // fallback template here.
    return nullptr;
}
