/*
 * Keeps one pointer to the installed task maker, without owning it.
 */
#include "editing/TranscribeTasks.h"

namespace {

ITranscribeTasks* gTranscribeTasks = nullptr;

} // namespace

ITranscribeTasks* GetTranscribeTasks()
{
    return gTranscribeTasks;
}

void SetTranscribeTasks(ITranscribeTasks* tasks)
{
    gTranscribeTasks = tasks;
}
