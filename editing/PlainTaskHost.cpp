/*
 * Passes the host interface's calls on to plain score tasks. A created task is the caller's to
 * hand over with AddUndoTask or free with DeleteTask.
 */
#include "editing/PlainTaskHost.h"

#include "editing/ScoreTask.h"
#include "model/ZinDoc.h"

#include <new>

CScoreTask* CPlainTaskHost::CreateTask(CZinDoc* document, int nameId)
{
    if (!document)
        return nullptr;
    // A failed allocation gives null here instead of an exception, and Init is then skipped.
    auto* task = new (std::nothrow) CScoreTask;
    if (task)
        task->Init(document, nameId);
    return task;
}

bool CPlainTaskHost::SaveAll(CScoreTask& task)
{
    return task.SaveAll();
}

bool CPlainTaskHost::SaveRange(CScoreTask& task, int16_t firstTrack, int16_t firstBar,
                               int16_t lastTrack, int16_t lastBar)
{
    return task.SaveRange(firstTrack, firstBar, lastTrack, lastBar);
}

void CPlainTaskHost::SetRedrawAll(CScoreTask& task, bool on)
{
    task.SetRedrawAll(on);
}

void CPlainTaskHost::AddUndoTask(CZinDoc* document, CScoreTask& task)
{
    if (document)
        document->AddUndoTask(&task);
    else
        delete &task;
}

void CPlainTaskHost::DeleteTask(CScoreTask* task)
{
    // Null may be passed, since delete ignores it.
    delete task;
}
