// The instrument definition dialogs: Import Instrument Definitions (952), Assign Instruments
// (953), Define Instruments and Names (954), Bank Number (955) and Patch Number (956). A Help
// button (57670) asks for the dialog's help topic. The two trees of 954 are frames that the
// dialog puts its tree controls on.
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

// Describes dialogs purely as constant data: each item array lists one dialog's controls,
// kInstrTemplates joins the array with a title and size, and FindInstrDialogTemplate hands the
// entry out by id. The item arrays have to stand above that table because it takes their addresses
// and lengths.
const TDlgItemTemplate kImportInstrumentsItems[] = {
    {-1, K::kStatic, 7, 7, 200, 8, "Pick one or more instrument definitions to import:", 0},
    {8801, K::kListBox, 7, 18, 200, 175, "", 0},
    {1, K::kDefButton, 215, 18, 50, 14, "OK", 0},
    {2, K::kPushButton, 215, 36, 50, 14, "Cancel", 0},
    {57670, K::kPushButton, 215, 54, 50, 14, "Help", 0},
};

// The marked letters P, U, v and f differ, so no two controls here claim the same key.
const TDlgItemTemplate kAssignInstrumentsItems[] = {
    {-1, K::kStatic, 12, 6, 300, 8,
     "Select one or more Port/Channel destinations, then click on an Instrument.", 0},
    {-1, K::kStatic, 12, 24, 100, 8, "&Port/Channel:", 0},
    {8806, K::kListBox, 12, 34, 153, 132, "", 0},
    {-1, K::kStatic, 178, 24, 100, 8, "&Uses Instrument:", 0},
    {8807, K::kListBox, 178, 34, 135, 114, "", 0},
    {8808, K::kCheckBox, 178, 154, 135, 10, "Sa&ve Changes for Next Session", 0},
    {8809, K::kPushButton, 321, 88, 50, 14, "De&fine...", 0},
    {1, K::kDefButton, 321, 34, 50, 14, "OK", 0},
    {2, K::kPushButton, 321, 52, 50, 14, "Cancel", 0},
    {57670, K::kPushButton, 321, 70, 50, 14, "Help", 0},
};

// Labels 8804 and 8805 repeat the x and width of frames 8802 and 8803, so a frame that is moved or
// widened needs its label changed too.
const TDlgItemTemplate kInstrumentTreeItems[] = {
    {8802, K::kFrame, 4, 4, 197, 204, "", 0},
    {8803, K::kFrame, 207, 4, 171, 204, "", 0},
    {8804, K::kStatic, 4, 212, 197, 8, "", 0},
    {8805, K::kStatic, 207, 212, 171, 8, "", 0},
    {1, K::kDefButton, 390, 4, 50, 14, "&Close", 0},
    {8810, K::kPushButton, 390, 22, 50, 14, "&Import...", 0},
    {57670, K::kPushButton, 390, 40, 50, 14, "Help", 0},
};

// Same geometry as the patch dialog, but the edit field is 8812 here and 8811 there.
const TDlgItemTemplate kBankNumberItems[] = {
    {-1, K::kStatic, 7, 9, 60, 8, "&Bank Number:", 0},
    {8812, K::kEdit, 70, 7, 50, 12, "", 0},
    {1, K::kDefButton, 129, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 129, 25, 50, 14, "Cancel", 0},
};

const TDlgItemTemplate kPatchNumberItems[] = {
    {-1, K::kStatic, 7, 9, 60, 8, "&Patch Number:", 0},
    {8811, K::kEdit, 70, 7, 50, 12, "", 0},
    {1, K::kDefButton, 129, 7, 50, 14, "OK", 0},
    {2, K::kPushButton, 129, 25, 50, 14, "Cancel", 0},
};

// The item count is stored because the array decays to a pointer here and loses its length.
const TDlgTemplate kInstrTemplates[] = {
    {952, "Import Instrument Definitions", 272, 199, "MS Sans Serif", 8, kImportInstrumentsItems,
     int16_t(std::size(kImportInstrumentsItems))},
    {953, "Assign Instruments", 378, 174, "MS Sans Serif", 8, kAssignInstrumentsItems,
     int16_t(std::size(kAssignInstrumentsItems))},
    {954, "Define Instruments and Names", 446, 230, "MS Sans Serif", 8, kInstrumentTreeItems,
     int16_t(std::size(kInstrumentTreeItems))},
    {955, "Bank Number", 186, 53, "MS Sans Serif", 8, kBankNumberItems,
     int16_t(std::size(kBankNumberItems))},
    {956, "Patch Number", 186, 53, "MS Sans Serif", 8, kPatchNumberItems,
     int16_t(std::size(kPatchNumberItems))},
};

} // namespace

// Returns a pointer into the static table, which stays valid until the program ends and must not
// be freed.
const TDlgTemplate* FindInstrDialogTemplate(unsigned id)
{
    // Iterates by reference because the element's address is returned; a copy would leave it
    // dangling.
    for (const TDlgTemplate& dlg : kInstrTemplates)
        if (dlg.id == id)
            return &dlg;
    // An id outside 952-956 ends here, so callers need a null check.
    return nullptr;
}
