// The program's tool-bar resources.
#include "resources/toolbars/ToolBarResource.h"

#include <array>
#include <iterator>

namespace {

// 2604: the standard tool bar: New, Open, Save | Cut, Copy, Paste, Print.
const uint16_t kStandardItems[] = {57600, 57601, 57603, 0, 57635, 57634, 57637, 57607};
// 128: the main tool bar's two items; its tool buttons are placed over them.
const uint16_t kMainItems[] = {40000, 40001};
// 2600: the text style bar: Bold, Italic, Underline | Left, Centre, Right | Opaque | the typeface
// and size lists' places.
const uint16_t kStyleItems[] = {2600, 2601, 2602, 0, 2605, 2606, 2607, 0, 2608, 0, 2610, 2611};

// The palettes: a run of `count` commands from `first`, one button each, no separators.
template <uint16_t first, int count> constexpr std::array<uint16_t, count> PaletteItems()
{
    std::array<uint16_t, count> items{};
    for (int n = 0; n < count; ++n)
        items[std::size_t(n)] = uint16_t(first + n);
    return items;
}

// 1000: the Notes palette; its buttons 30 and 31 carry each other's commands (1031, 1030), so
// that the pictures stay in order: double sharp, then double flat.
constexpr std::array<uint16_t, 33> kNotesItems = [] {
    std::array<uint16_t, 33> items = PaletteItems<1000, 33>();
    items[30] = 1031;
    items[31] = 1030;
    return items;
}();
constexpr auto kGroupsItems = PaletteItems<1100, 16>();
constexpr auto kOrnamentsItems = PaletteItems<1200, 16>();
constexpr auto kArticulationsItems = PaletteItems<1300, 33>();
constexpr auto kHeadsItems = PaletteItems<1400, 22>();
constexpr auto kTablatureItems = PaletteItems<1500, 26>();
constexpr auto kGuitarItems = PaletteItems<1600, 26>();
constexpr auto kJazzItems = PaletteItems<1700, 12>();
constexpr auto kDynamicsItems = PaletteItems<1800, 18>();
constexpr auto kTextItems = PaletteItems<1900, 4>();
constexpr auto kGraphicsItems = PaletteItems<2000, 10>();
constexpr auto kClefsItems = PaletteItems<2100, 9>();
constexpr auto kStavesItems = PaletteItems<2200, 12>();
constexpr auto kBarlinesItems = PaletteItems<2300, 10>();
// The Expressions palette's buttons are 48 x 14: scroll up, sixteen library entries, scroll down.
constexpr auto kExpressionsItems = PaletteItems<2400, 18>();

template <std::size_t count>
constexpr TToolBarResource Palette(uint16_t id, const std::array<uint16_t, count>& items,
                                   int16_t width = 16, int16_t height = 16)
{
    return TToolBarResource{id, width, height, items.data(), int16_t(count)};
}
// 2500: the transport bar: Record, Play From Beginning, Stop, Play (the places between them become
// narrow separators; the strip's fifth image is the lit Record).
const uint16_t kTransportItems[] = {2500, 0, 2504, 0, 2501, 0, 2502};
// 195: the graphic window: Select, Draw, Draw Line, Erase, Scrub, then Snap to Grid.
const uint16_t kGraphicItems[] = {33192, 33193, 33194, 33195, 33196, 0, 33197};

const TToolBarResource kToolBars[] = {
    Palette(1000, kNotesItems),
    Palette(1100, kGroupsItems),
    Palette(1200, kOrnamentsItems),
    Palette(1300, kArticulationsItems),
    Palette(1400, kHeadsItems),
    Palette(1500, kTablatureItems),
    Palette(1600, kGuitarItems),
    Palette(1700, kJazzItems),
    Palette(1800, kDynamicsItems),
    Palette(1900, kTextItems),
    Palette(2000, kGraphicsItems),
    Palette(2100, kClefsItems),
    Palette(2200, kStavesItems),
    Palette(2300, kBarlinesItems),
    Palette(2400, kExpressionsItems, 48, 14),
    {2604, 16, 15, kStandardItems, int16_t(std::size(kStandardItems))},
    {128, 16, 15, kMainItems, int16_t(std::size(kMainItems))},
    {2600, 16, 16, kStyleItems, int16_t(std::size(kStyleItems))},
    {2500, 16, 15, kTransportItems, int16_t(std::size(kTransportItems))},
    {195, 16, 15, kGraphicItems, int16_t(std::size(kGraphicItems))},
};

} // namespace

const TToolBarResource* FindToolBarResource(unsigned id)
{
    for (const TToolBarResource& bar : kToolBars)
        if (bar.id == id)
            return &bar;
    return nullptr;
}
