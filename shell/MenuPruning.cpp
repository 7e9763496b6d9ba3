/*
 * Prunes a menu tree in place: PruneMenu descends into each popup it meets, deletes the items
 * whose ids stand in kPrunedCommands, and drops separators left doubled or last.
 */
#include "shell/MenuPruning.h"

#include "platform/ui/Menu.h"

namespace {

// 75%, Triplet, Quintuplet, Septuplet, Reset Stem Height, Units in Inches.
const UINT kPrunedCommands[] = {38013, 35307, 35308, 35309, 35507, 36105, 0};

} // namespace

bool IsInIdList(const UINT* list, UINT id)
{
    for (; list && *list; ++list)
        if (*list == id)
            return true;
    return false;
}

bool IsPrunedCommand(UINT id)
{
    return IsInIdList(kPrunedCommands, id);
}

void PruneMenu(CMenu* menu)
{
    if (!menu)
        return;
    int pos = 0;
    // A deletion moves the next item into pos, so pos advances only past what stays and the count
    // is read afresh.
    while (pos < menu->GetMenuItemCount()) {
        if (CMenu* sub = menu->GetSubMenu(pos)) {
            PruneMenu(sub);
            ++pos;
            continue;
        }
        UINT id = menu->GetMenuItemID(pos);
        if (id != 0) {
            if (IsPrunedCommand(id))
                menu->DeleteMenu(UINT(pos), MF_BYPOSITION);
            else
                ++pos;
            continue;
        }
        if (pos > 0 && menu->GetSubMenu(pos - 1) == nullptr && menu->GetMenuItemID(pos - 1) == 0)
            menu->DeleteMenu(UINT(pos), MF_BYPOSITION);
        else
            ++pos;
    }
    // Runs are down to one separator by now, so a single deletion is enough.
    int count = menu->GetMenuItemCount();
    if (count > 0 && !menu->GetSubMenu(count - 1) && menu->GetMenuItemID(count - 1) == 0)
        menu->DeleteMenu(UINT(count - 1), MF_BYPOSITION);
}
