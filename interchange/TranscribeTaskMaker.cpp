/*
 * Allocates a new CNotateTask on every call, keeping no pointer.
 */
#include "interchange/TranscribeTaskMaker.h"

#include "interchange/NotateTask.h"

CNoteToRawTask* CTranscribeTaskMaker::CreateTranscribeTask()
{
    return new CNotateTask;
}
