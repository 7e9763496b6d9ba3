#pragma once
// Removes from a menu the commands this program does not offer and tidies the separators left
// behind: a run of separators becomes one, and a trailing separator goes. Popup entries stay,
// even when every item in them went.
#include "platform/ui/UiDefs.h"

class CMenu;

// True when the 0-terminated list holds id.
bool IsInIdList(const UINT* list, UINT id);
bool IsPrunedCommand(UINT id);
void PruneMenu(CMenu* menu);
