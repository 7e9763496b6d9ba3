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
const TDlgItemTemplate kExtractingItems[] = {
    {3, K::kStatic, 7, 7, 70, 8, "Extracting:", 0},
    {4, K::kStatic, 80, 7, 80, 8, "", 0},
    {5, K::kProgress, 7, 20, 160, 10, "", 0},
    {2, K::kDefButton, 64, 36, 50, 14, "Cancel", 0},
};
const TDlgItemTemplate kWritingItems[] = {
    {3, K::kStatic, 7, 7, 70, 8, "Writing Track:", 0},
    {4, K::kStatic, 80, 7, 80, 8, "", 0},
    {5, K::kProgress, 7, 20, 160, 10, "", 0},
    {2, K::kDefButton, 64, 36, 50, 14, "Cancel", 0},
};

const TDlgTemplate kTemplates[] = {
    {255, "Converting MIDI File", 176, 56, "MS Sans Serif", 8, kConvertingItems,
     int16_t(std::size(kConvertingItems))},
    {267, "Extracting Parts", 176, 56, "MS Sans Serif", 8, kExtractingItems,
     int16_t(std::size(kExtractingItems))},
    {268, "Writing MIDI File", 176, 56, "MS Sans Serif", 8, kWritingItems,
     int16_t(std::size(kWritingItems))},
};

} // namespace

const TDlgTemplate* FindDialogTemplate(unsigned id)
{
    for (const TDlgTemplate& dlg : kTemplates)
        if (dlg.id == id)
            return &dlg;
    return FindItemDialogTemplate(id);
}
