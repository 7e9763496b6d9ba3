// The program's tool-bar resources.
#include "resources/toolbars/ToolBarResource.h"

#include <iterator>

namespace {

// 2604: the standard tool bar: New, Open, Save | Cut, Copy, Paste, Print.
const uint16_t kStandardItems[] = {57600, 57601, 57603, 0, 57635, 57634, 57637, 57607};
// 128: the main tool bar's two items; its tool buttons are placed over them.
const uint16_t kMainItems[] = {40000, 40001};
// 2600: the text style bar: Bold, Italic, Underline | Left, Centre, Right | Opaque | the typeface
// and size lists' places.
const uint16_t kStyleItems[] = {2600, 2601, 2602, 0, 2605, 2606, 2607, 0, 2608, 0, 2610, 2611};

// 2500: the transport bar: Record, Play From Beginning, Stop, Play (the places between them become
// narrow separators; the strip's fifth image is the lit Record).
const uint16_t kTransportItems[] = {2500, 0, 2504, 0, 2501, 0, 2502};

const TToolBarResource kToolBars[] = {
    {2604, 16, 15, kStandardItems, int16_t(std::size(kStandardItems))},
    {128, 16, 15, kMainItems, int16_t(std::size(kMainItems))},
    {2600, 16, 16, kStyleItems, int16_t(std::size(kStyleItems))},
    {2500, 16, 15, kTransportItems, int16_t(std::size(kTransportItems))},
};

} // namespace

const TToolBarResource* FindToolBarResource(unsigned id)
{
    for (const TToolBarResource& bar : kToolBars)
        if (bar.id == id)
            return &bar;
    return nullptr;
}
