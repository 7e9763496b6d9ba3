/*
 * Allocates a new tool on each call and keeps no pointer to it, leaving ownership with the caller.
 */
#include "editing/tools/NoteEntryTools.h"

#include "editing/tools/MarkTool.h"
#include "editing/tools/NoteTool.h"

CEditTool* CreateNoteEntryTool(EPlacingTool kind)
{
    switch (kind) {
    case EPlacingTool::kNote:
        return new CNoteTool;
    case EPlacingTool::kMark:
        return new CMarkTool;
    default:
        return nullptr;
    }
}
