#include "editing/AddPageTask.h"

#include "editing/BarSpanCut.h"
#include "editing/CommandIds.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/PageText.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"

#include <algorithm>

CAddPageTask* CAddPageTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdInsertPage && command != kCmdDeletePage)
        return nullptr;
    auto* task = new CAddPageTask;
    task->Init(&document, command, command == kCmdInsertPage ? 1 : 0);
    task->m_insert = command == kCmdInsertPage ? 1 : 0;
    task->m_at = int16_t(
        std::clamp<int>(document.GetCurrentPage(), 0, document.GetScore().GetPageCount() - 1));
    return task;
}

bool CAddPageTask::Prepare()
{
    const int16_t largest = m_insert ? kLargestInsert : int16_t(m_score->GetPageCount() - m_at);
    int16_t count = 1;
    bool after = true;
    if (!GetTaskDialogs().RunAddPages(m_insert != 0, largest, count, after))
        return false;
    SetPages(count, after);
    return true;
}

void CAddPageTask::SetPages(int16_t count, bool after)
{
    m_count = std::max<int16_t>(count, 1);
    m_after = after ? 1 : 0;
}

void CAddPageTask::Do()
{
    if (!SavePageTextArray()) {
        m_saved = 0;
        RaiseError(kErrOutOfMemory);
    }
    if (!SaveRange(0, 0, int16_t(m_score->GetTrackCount() - 1),
                   int16_t(m_score->GetBarCount() - 1)))
        RaiseError(kErrOutOfMemory);
    SetRedrawAll(true);
    SetChanged(true);
    if (m_insert)
        InsertPages();
    else
        DeletePages();
    if (!m_document->ArrangePanes())
        RaiseError(kErrOutOfMemory);
    m_document->UpdatePages(true);
    m_score->PropagateAttributes();
}

void CAddPageTask::InsertPages()
{
    m_at = int16_t(std::clamp<int>(m_at, 0, m_score->GetPageCount() - 1));
    const int16_t index = int16_t(m_at + (m_after ? 1 : 0));
    const int barsBefore = m_score->GetBarCount();
    int cursorBar = m_document->GetCursor().barIndex;
    // Each new page copies the cursor's page, and all their bars go in at one place: after the
    // cursor's page or before it. Spans of earlier bars reaching over that place are cut or
    // grown as Insert Measure does, so no mark ends in the new empty bars.
    const CPage* model = m_score->GetPage(m_at);
    const CLine* firstLine = model->GetLine(0);
    const CLine* lastLine = model->GetLine(model->GetLineCount() - 1);
    int16_t insertAt = 0;
    int barsPerPage = 0;
    if (firstLine && lastLine) {
        insertAt = m_after ? int16_t(lastLine->Rec().firstBar + lastLine->Rec().barCount)
                           : firstLine->Rec().firstBar;
        barsPerPage =
            lastLine->Rec().firstBar + lastLine->Rec().barCount - firstLine->Rec().firstBar;
    }
    CBarSpanCut spans(*this, *m_score, insertAt, int16_t(barsPerPage * m_count), true);
    if (insertAt > 0 && barsPerPage > 0)
        spans.CutSpans();
    for (int n = 0; n < m_count; ++n) {
        StepBusyCursor();
        if (!m_score->InsertPageLike(index, m_after != 0))
            RaiseError(kErrOutOfMemory);
    }
    spans.ClearLostMarks();
    if (m_after) {
        if (const CLine* first = m_score->GetPage(index)->GetLine(0))
            cursorBar = first->Rec().firstBar;
    } else {
        // The bar the cursor was on now follows the new pages.
        cursorBar += m_score->GetBarCount() - barsBefore;
    }
    m_document->SetCurrentBar(cursorBar, false);
}

void CAddPageTask::DeletePages()
{
    const int16_t pages = m_score->GetPageCount();
    m_at = int16_t(std::clamp<int>(m_at, 0, pages - 1));
    m_count = int16_t(std::clamp<int>(m_count, 1, pages - m_at));
    const CPage* first = m_score->GetPage(m_at);
    const CPage* last = m_score->GetPage(int16_t(m_at + m_count - 1));
    const CLine* firstLine = first->GetLine(0);
    const CLine* lastLine = last->GetLine(last->GetLineCount() - 1);
    if (firstLine && lastLine) {
        const int16_t firstBar = firstLine->Rec().firstBar;
        const int bars = lastLine->Rec().firstBar + lastLine->Rec().barCount - firstBar;
        // Marks of earlier bars reaching into the deleted ones are cut back as Delete Measure
        // cuts them, and those starting in them leave nothing on the notes after them.
        CBarSpanCut spans(*this, *m_score, firstBar, int16_t(bars), false);
        if (firstBar > 0)
            spans.CutSpans();
        for (int n = 0; n < bars && m_score->GetBarCount() > 1; ++n) {
            StepBusyCursor();
            m_score->DeleteBar(std::min<int16_t>(firstBar, int16_t(m_score->GetBarCount() - 1)));
        }
        spans.ClearLostMarks();
    }
    MovePageTexts(pages);
    m_document->SetCurrentBar(m_document->GetCursor().barIndex, false);
}

void CAddPageTask::MovePageTexts(int pagesBefore)
{
    const int end = m_at + m_count;
    // The first page that followed the deleted ones is now at index m_at.
    const bool pagesFollow = end < pagesBefore;
    for (int16_t i = int16_t(m_score->GetPageTextCount() - 1); i >= 0; --i) {
        CPageText* text = m_score->GetPageText(i);
        if (!text)
            continue;
        TPageTextRec& rec = text->Rec();
        if (rec.pageIndex >= end) {
            rec.pageIndex = int16_t(rec.pageIndex - m_count);
            continue;
        }
        if (rec.pageIndex < m_at)
            continue;
        switch (text->GetPageMode()) {
        case kPageTextOwnPage:
            m_score->DeletePageText(text);
            break;
        case kPageTextFromOwnPage:
            // Shown from its page on: it starts on the page after the deleted ones, and goes
            // only when none is left.
            if (pagesFollow)
                rec.pageIndex = m_at;
            else
                m_score->DeletePageText(text);
            break;
        default:
            // Every, odd or even page: it stays, kept on a page that exists.
            rec.pageIndex = int16_t(std::min<int>(m_at, m_score->GetPageCount() - 1));
            break;
        }
    }
}
