// The program's menus and accelerator tables. The full menus of the frames arrive with their
// commands; the shell keeps here what it needs to stand on its own.
#include "resources/menus/MenuResource.h"

#include <iterator>

namespace {

using E = EMenuEntry;

// Menu 128: the frame's menu while no score is open.
const TMenuEntry kFrameMenu[] = {
    {E::kPopup, 0, "&File"},
    {E::kCommand, 57600, "&New...\tCtrl+N"},
    {E::kCommand, 57601, "&Open...\tCtrl+O"},
    {E::kSeparator, 0, nullptr},
    {E::kCommand, 57665, "E&xit"},
    {E::kEnd, 0, nullptr},
    {E::kPopup, 0, "&Help"},
    {E::kCommand, 57664, "&About Zinfonia..."},
    {E::kEnd, 0, nullptr},
};

const TMenuResource kMenus[] = {
    {128, kFrameMenu, int16_t(std::size(kFrameMenu))},
};

// Accelerators 128: the frame's keys.
const TAccelEntry kFrameAccels[] = {
    {kAccelControl, 'N', 57600},
    {kAccelControl, 'O', 57601},
};

const TAccelResource kAccels[] = {
    {128, kFrameAccels, int16_t(std::size(kFrameAccels))},
};

} // namespace

const TMenuResource* FindMenuResource(unsigned id)
{
    for (const TMenuResource& menu : kMenus)
        if (menu.id == id)
            return &menu;
    return nullptr;
}

const TAccelResource* FindAccelResource(unsigned id)
{
    for (const TAccelResource& table : kAccels)
        if (table.id == id)
            return &table;
    return nullptr;
}
