// The document's routing of Page Dimensions and Hide/Show Staves to their tasks.
#include "editing/OptimizeTask.h"
#include "editing/PageDimsCommands.h"
#include "editing/PageSizeTask.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

bool IsPageDimsCommand(int id)
{
    return id == CPageSizeTask::kCommand || id == kCmdHideShowStaves;
}

bool RunPageDimsCommand(CZinDoc& document, int id)
{
    if (id == CPageSizeTask::kCommand)
        document.RunTask(CPageSizeTask::Create(document));
    else if (id == kCmdHideShowStaves)
        document.RunTask(COptimizeTask::Create(document));
    else
        return false;
    return true;
}
