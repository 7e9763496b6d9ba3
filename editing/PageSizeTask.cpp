#include "editing/PageSizeTask.h"

#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"

#include <utility>

CPageSizeTask* CPageSizeTask::Create(CZinDoc& document)
{
    auto* task = new CPageSizeTask;
    task->Init(&document, kCommand, 0);
    return task;
}

bool CPageSizeTask::Prepare()
{
    if (!SaveAll())
        return true;
    SavePageSetup();
    m_savedReduction = int16_t(m_document->GetPrintScale());
    return GetTaskDialogs().RunPageSize(*m_document);
}

void CPageSizeTask::Do()
{
    m_document->ApplyPaperSize(true, true);
    SetRedrawAll(true);
    SetChanged(true);
    m_document->MarkModified(true);
}

void CPageSizeTask::Undo()
{
    if (IsSaved()) {
        const int16_t reduction = int16_t(m_document->GetPrintScale());
        m_document->SetPrintScaleValue(m_savedReduction);
        m_savedReduction = reduction;
    }
    CCruise::Undo();
}
