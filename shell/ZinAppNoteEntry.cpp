// The application's side of note entry with the mouse.
#include "shell/ZinApp.h"

#include "editing/tools/QuickNote.h"

void CZinApp::EnterQuickNote(CZinDoc& document)
{
    CQuickNote::Enter(document);
}
