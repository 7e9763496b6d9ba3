/*
 * Keeps the whole score for undo, then goes through its systems and clears the joined flag of the
 * current track's staff, passing over systems that have no such staff.
 */
#include "editing/BreakLineTask.h"

#include "foundation/Errors.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

CBreakLineTask* CBreakLineTask::Create(CZinDoc& document)
{
    auto* task = new CBreakLineTask;
    task->Init(&document, kCmdBreakBarline, 0);
    return task;
}

void CBreakLineTask::Do()
{
    if (!SaveAll())
        RaiseMemoryError();
    for (int16_t l = 0; l < m_score->GetLineCount(); ++l)
        if (CStaff* staff = m_score->GetLine(l)->GetStaff(m_trackIndex))
            staff->SetFlagA(kStaffAJoined, false);
    SetRedrawAll(true);
}
