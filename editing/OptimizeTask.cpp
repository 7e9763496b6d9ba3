/*
 * Applies one choice of visible staves to a run of systems. Prepare fills the fields from the
 * dialog and saves the score; Do reads those fields, so it has to come second. Do sets staves
 * system by system, then settles paper height and pages once for the whole score.
 */
#include "editing/OptimizeTask.h"

#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"
#include "model/ZinDoc.h"
#include "editing/Preferences.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <algorithm>

COptimizeTask* COptimizeTask::Create(CZinDoc& document)
{
    auto* task = new COptimizeTask;
    task->Init(&document, kCmdHideShowStaves, 0);
    return task;
}

bool COptimizeTask::Prepare()
{
    SetRedrawAll(true);
    if (!GetTaskDialogs().RunOptimize(*m_document, &m_count, &m_autoHide, m_shown))
        return false;
    return SaveAll();
}

void COptimizeTask::Do()
{
    SetChanged(true);
    // The paper may grow to take the systems: undo shrinks it again.
    SavePageSetup();
    const int16_t lineCount = m_score->GetLineCount();
    // An index past the end falls back to the last system: with 5 systems, index 7 gives first 4,
    // and a count of 3 still stops at 5. An empty score skips the loop.
    const int first = std::clamp<int>(m_lineIndex, 0, std::max(0, lineCount - 1));
    const int last = std::min<int>(lineCount, first + std::max<int>(m_count, 0));
    for (int l = first; l < last; ++l) {
        CLine* line = m_score->GetLine(int16_t(l));
        if (!line)
            continue;
        if (m_autoHide) {
            // The first system of the score always shows every staff.
            if (l != 0)
                line->AutoHideStaves();
        } else {
            // Keeps i inside m_shown; staves beyond kMaxTracks keep their visibility.
            const int16_t staves = std::min<int16_t>(line->GetStaffCount(), CScore::kMaxTracks);
            bool any = false;
            for (int16_t i = 0; i < staves; ++i) {
                line->GetStaff(i)->SetVisible(m_shown[i] != 0);
                any = any || m_shown[i] != 0;
            }
            // With every flag zero, staff 0 is turned back on so the system keeps a visible staff.
            if (!any && staves > 0)
                line->GetStaff(0)->SetVisible(true);
            line->LayoutStaves();
        }
        if (CPage* page = line->GetPage())
            page->RespaceStaves(false);
    }
    if (m_autoHide)
        m_score->FlowLines();
    if (!gPreferences.autoWrapSystems)
        m_score->FitPaperHeight(false);
    m_document->UpdatePages(m_score->GetPageCount() != m_pageCount);
}
