/*
 * Hands out the installed dialogs or the built-in set; only the pointer is kept.
 */
#include "notation/ItemDialogs.h"

namespace {

IItemDialogs gBuiltInItemDialogs;
IItemDialogs* gItemDialogs = nullptr;

} // namespace

IItemDialogs& GetItemDialogs()
{
    return gItemDialogs ? *gItemDialogs : gBuiltInItemDialogs;
}

void SetItemDialogs(IItemDialogs* dialogs)
{
    gItemDialogs = dialogs;
}
