/*
 * Keeps the score's arrays, then has the score redo its layout and the document redraw its pages.
 */
#include "editing/RecalcLayoutTask.h"

#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Score.h"
#include "model/ZinDoc.h"

CRecalcLayoutTask* CRecalcLayoutTask::Create(CZinDoc& document, int command)
{
    if (command != kRecalcLayout)
        return nullptr;
    auto* task = new CRecalcLayoutTask;
    task->Init(&document, command, 0);
    return task;
}

void CRecalcLayoutTask::Do()
{
    // SaveAll also marks the whole score, which makes Undo update the pages.
    if (!SaveAll())
        RaiseError(kErrOutOfMemory);
    BeginBusyCursor(true);
    SetRedrawAll(true);
    SetChanged(true);
    m_score->RecalcLayout();
    m_document->RedrawPages();
    BeginBusyCursor(false);
}
