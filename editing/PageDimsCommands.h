#pragma once
// The Score menu's Page Dimensions (33003) and Hide/Show Staves (33006): each runs its task.
// CZinDoc::DoCommand offers each command here first (ZinDocPageDims.cpp).
class CZinDoc;

// True for the commands routed here.
bool IsPageDimsCommand(int id);
// Runs the command's task; false when the command is none of these.
bool RunPageDimsCommand(CZinDoc& document, int id);
