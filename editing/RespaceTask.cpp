/*
 * Prepare fills the shared settings and runs the dialog on them; Do copies them, keeps the pages
 * and the old defaults, writes the three distances to the defaults and to each chosen page, and
 * has those pages space themselves. Undo lets the base class exchange the arrays and then trades
 * the defaults itself, since they lie outside those arrays.
 */
#include "editing/RespaceTask.h"

#include "foundation/Errors.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/EngraverSettings.h"
#include "editing/Preferences.h"
#include "editing/RespaceSettings.h"
#include "editing/TaskDialogs.h"

#include <algorithm>
#include <utility>

TRespaceSettings gRespaceSettings;

CRespaceTask* CRespaceTask::Create(CZinDoc& document)
{
    auto* task = new CRespaceTask;
    task->Init(&document, kCommand, 0);
    return task;
}

int16_t CRespaceTask::ShownPage() const
{
    // The page shown: without a page pane, the cursor's.
    return int16_t(std::clamp<int>(m_document->GetCurrentPage(), 0, m_score->GetPageCount() - 1));
}

bool CRespaceTask::Prepare()
{
    TRespaceSettings& s = gRespaceSettings;
    const TPageRec& page = m_score->GetPage(ShownPage())->Rec();
    // One distance other than 0 is enough for the page to supply all three, so a page with 0, 240
    // and 0 gives its zeros too. The engraver's defaults come in only while all three settings are
    // still 0.
    if (page.staffSpacing != 0 || page.systemSpacing != 0 || page.groupSpacing != 0) {
        s.staffDistance = page.staffSpacing;
        s.systemDistance = page.systemSpacing;
        s.groupDistance = page.groupSpacing;
    } else if (s.staffDistance == 0 && s.systemDistance == 0 && s.groupDistance == 0) {
        const TEngraverSettings& defaults = m_document->GetEngraver();
        s.staffDistance = defaults.m_staffSpace;
        s.systemDistance = defaults.m_systemSpace;
        s.groupDistance = defaults.m_groupSpace;
    }
    return GetTaskDialogs().RunRespace();
}

void CRespaceTask::Do()
{
    const TRespaceSettings s = gRespaceSettings;
    const int16_t shown = ShownPage();
    int16_t firstBar = 0;
    if (const CLine* first = m_score->GetPage(shown)->GetLine(0))
        firstBar = first->Rec().firstBar;
    m_document->SetCurrentBar(firstBar, false);
    // One bar is named, but SaveRange copies the whole page and line arrays, which covers the
    // later pages too.
    if (!SaveRange(0, firstBar, int16_t(m_score->GetTrackCount() - 1), firstBar))
        RaiseError(kErrOutOfMemory);
    SetRedrawAll(true);
    SetChanged(true);
    SavePageSetup();

    TEngraverSettings& defaults = m_document->GetEngraver();
    m_otherDefaults[0] = defaults.m_staffSpace;
    m_otherDefaults[1] = defaults.m_systemSpace;
    m_otherDefaults[2] = defaults.m_groupSpace;
    m_defaultsSaved = 1;
    defaults.m_staffSpace = s.staffDistance;
    defaults.m_systemSpace = s.systemDistance;
    defaults.m_groupSpace = s.groupDistance;

    const TPreferences preferences = gPreferences;
    // With 5 pages and index 1 shown, the loop runs from 1 to 4, or over 1 alone.
    const int16_t last = s.allRemaining ? int16_t(m_score->GetPageCount() - 1) : shown;
    for (int16_t p = shown; p <= last; ++p) {
        CPage* page = m_score->GetPage(p);
        TPageRec& rec = page->Rec();
        rec.staffSpacing = s.staffDistance;
        rec.systemSpacing = s.systemDistance;
        rec.groupSpacing = s.groupDistance;
        page->RespaceStaves(false);
        if (s.avoidCollisions)
            page->CalcStaffDistances();
        if (s.fillPage)
            page->FillPage();
    }
    gPreferences = preferences;
    for (int16_t p = int16_t(m_document->GetCursor().pageIndex); p < m_score->GetPageCount(); ++p)
        m_document->UpdatePage(p);
}

void CRespaceTask::Undo()
{
    CCruise::Undo();
    // Until Do has kept the defaults the array holds zeros, which a swap would put into the score.
    if (!m_saved || !m_defaultsSaved)
        return;
    TEngraverSettings& defaults = m_document->GetEngraver();
    // Swapped, not copied, so the next call brings the new distances back.
    std::swap(defaults.m_staffSpace, m_otherDefaults[0]);
    std::swap(defaults.m_systemSpace, m_otherDefaults[1]);
    std::swap(defaults.m_groupSpace, m_otherDefaults[2]);
}
