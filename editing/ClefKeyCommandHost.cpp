#include "editing/ClefKeyCommandHost.h"

#include "editing/mouse/DragTask.h"
#include "model/DocumentShell.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"

void CClefKeyCommandHost::PostDocumentCommand(int commandId)
{
    if (CZinDoc* document = gScoreContext.document)
        GetDocumentShell().DoCommand(*document, commandId);
}

int CClefKeyCommandHost::GetCurrentToolId() const
{
    // The tool box that keeps the current tool is not part of the program yet: the selection tool
    // is always the current one, so no clef is selectable by the scale tool.
    return kSelectionToolId;
}
