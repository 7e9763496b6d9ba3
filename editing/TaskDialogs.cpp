/*
 * Keeps one program-wide pointer to the dialogs, not owned here: GetTaskDialogs throws while it is
 * null, FindTaskDialogs returns the null instead.
 */
#include "editing/TaskDialogs.h"

#include <stdexcept>

namespace {

ITaskDialogs* gTaskDialogs = nullptr;

} // namespace

ITaskDialogs& GetTaskDialogs()
{
    if (!gTaskDialogs)
        throw std::logic_error("a task asked for a dialog, but no task dialogs are installed");
    return *gTaskDialogs;
}

void SetTaskDialogs(ITaskDialogs* dialogs)
{
    gTaskDialogs = dialogs;
}

ITaskDialogs* FindTaskDialogs()
{
    return gTaskDialogs;
}
