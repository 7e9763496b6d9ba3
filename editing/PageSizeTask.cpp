/*
 * Changes the paper as one task: Prepare keeps the score, the reduction and the printer settings
 * before the dialog can alter them, Do applies the paper, and Undo puts them back ahead of the
 * base class's undo.
 */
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
    m_savedPrinter = m_document->GetPrinterHolder().GetSettings();
    return GetTaskDialogs().RunPageSize(*m_document);
}

void CPageSizeTask::Do()
{
    if (IsSaved())
        m_document->TurnPrinterToPaper();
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
        // The replaced value is kept in turn, so a second call swaps back: 100 saved and 80
        // current leaves 80 saved.
        m_savedReduction = reduction;
        m_document->GetPrinterHolder().ExchangeSettings(m_savedPrinter);
        m_document->ReadPrinterPaper(false);
    }
    CCruise::Undo();
}
