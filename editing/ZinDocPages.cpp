// The routing of the page layout commands to their tasks.
#include "editing/AddPageTask.h"
#include "editing/PageCommands.h"
#include "editing/PageLayoutTask.h"
#include "editing/RespaceTask.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

// Recognises the page layout commands and runs each as a task through the document's RunTask,
// which takes ownership of it. The test and the switch list the same four ids and must be changed
// together.
bool IsPageCommand(int id)
{
    return id == kCmdInsertPage || id == kCmdDeletePage || id == CPageLayoutTask::kCommand ||
           id == CRespaceTask::kCommand;
}

bool RunPageCommand(CZinDoc& document, int id)
{
    switch (id) {
    case kCmdInsertPage:
    case kCmdDeletePage:
        document.RunTask(CAddPageTask::Create(document, id));
        return true;
    case CPageLayoutTask::kCommand:
        document.RunTask(CPageLayoutTask::Create(document));
        return true;
    case CRespaceTask::kCommand:
        document.RunTask(CRespaceTask::Create(document));
        return true;
    // Nothing has run, so the caller may offer the id elsewhere.
    default:
        return false;
    }
}
