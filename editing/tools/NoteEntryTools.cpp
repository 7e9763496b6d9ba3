#include "editing/tools/NoteEntryTools.h"

#include "editing/tools/EditTool.h"

CEditTool* CreateNoteEntryTool(EPlacingTool)
{
    // The note and mark tools are not there yet: a click with them places nothing.
    return nullptr;
}
