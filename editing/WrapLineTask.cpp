/*
 * Moves a system between the shown page and the next one through ShiftLine, or appends a system of
 * empty bars when the shown page is the last. Do saves the whole score and the page setup before
 * anything moves, because the reflow can reach every later page. A failed step raises an
 * out-of-memory error instead of returning.
 */
#include "editing/WrapLineTask.h"

#include "editing/CommandIds.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "editing/Preferences.h"

#include <algorithm>

CWrapLineTask* CWrapLineTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdIncreaseSystems && command != kCmdDecreaseSystems)
        return nullptr;
    auto* task = new CWrapLineTask;
    task->Init(&document, command, command == kCmdIncreaseSystems ? 1 : 0);
    return task;
}

void CWrapLineTask::Do()
{
    if (!SaveAll())
        RaiseError(kErrOutOfMemory);
    SetRedrawAll(true);
    SetChanged(true);
    SavePageSetup();
    // The page shown: without a page pane, the cursor's.
    const auto pageIndex =
        int16_t(std::clamp<int>(m_document->GetCurrentPage(), 0, m_score->GetPageCount() - 1));
    CPage* page = m_score->GetPage(pageIndex);
    if (!page)
        return;
    // A page may have no system, and then the current bar stays as it was.
    if (CLine* first = page->GetLine(0))
        if (CBar* bar = m_score->GetBar(first->Rec().firstBar))
            bar->MakeCurrent();
    // The last page has no following page to trade systems with, so ShiftLine is not reached.
    if (pageIndex == m_score->GetPageCount() - 1) {
        if (m_value == 1)
            AddSystem(pageIndex);
        return;
    }
    BeginBusyCursor(true);
    const bool shifted = m_score->ShiftLine(pageIndex, m_value == 1);
    BeginBusyCursor(false);
    if (!shifted)
        RaiseError(kErrOutOfMemory);
    m_document->ArrangePanes();
    if (!gPreferences.autoWrapSystems)
        m_score->FitPaperHeight(true);
}

void CWrapLineTask::AddSystem(int16_t pageIndex)
{
    CPage* page = m_score->GetPage(pageIndex);
    const int firstBar = page->GetLine(0) ? page->GetLine(0)->Rec().firstBar : 0;
    if (!SaveRange(0, int16_t(firstBar), int16_t(m_score->GetTrackCount() - 1),
                   int16_t(m_score->GetBarCount() - 1)))
        RaiseError(kErrOutOfMemory);
    if (!m_score->AddLine(pageIndex, false))
        RaiseError(kErrOutOfMemory);
    // A page that gives 0 bars per system still gets one bar, so the new system is not left empty.
    const int bars = std::max<int>(m_score->GetPage(pageIndex)->Rec().barsPerSystem, 1);
    for (int n = 0; n < bars; ++n)
        if (!m_score->InsertBar(m_score->GetBarCount()))
            RaiseError(kErrOutOfMemory);
    page = m_score->GetPage(pageIndex);
    page->RespaceStaves(false);
    page->CalcStaffDistances();
    page->FillPage();
    // Going through DoCommand rearranges the panes and tells the piano roll about the new bars.
    m_document->DoCommand(kCmdBarCountChanged);
    m_score->PropagateAttributes();
}
