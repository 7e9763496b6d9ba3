/*
 * Edits an ending through a byte copy of its record. Prepare copies the live item into m_buffer
 * and lets the dialog change the copy, so a cancelled dialog leaves the score as it was. Do saves
 * the bar over every track, finds the item again and writes the record back.
 */
#include "editing/EndingTask.h"

#include "editing/BarItemLookup.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Ending.h"
#include "editing/TaskDialogs.h"

#include <cstring>

CEndingTask* CEndingTask::Create(CZinDoc& document, int command)
{
    auto* task = new CEndingTask;
    task->Init(&document, command, 0);
    return task;
}

bool CEndingTask::Prepare()
{
    const TBarItemPlace ending =
        FindLiveBarItem(*m_score, m_document->GetCursor().hitObject, CEnding::kKind);
    if (!ending.item)
        return false;
    m_endingBar = ending.bar;
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memcpy(m_buffer, ending.item, CEnding::kLength);
    return GetTaskDialogs().RunEnding(*reinterpret_cast<TEndingRec*>(m_buffer));
}

void CEndingTask::Do()
{
    if (!SaveRange(0, m_endingBar, int16_t(m_score->GetTrackCount() - 1), m_endingBar))
        RaiseMemoryError();
    // The item is looked up afresh because Prepare keeps only its bar and contents, not a pointer.
    // If the lookup finds no live ending, nothing is written.
    const TBarItemPlace ending =
        FindLiveBarItem(*m_score, m_document->GetCursor().hitObject, CEnding::kKind);
    if (!ending.item)
        return;
    std::memcpy(static_cast<void*>(ending.item), m_buffer, CEnding::kLength);
    CBar& bar = *m_score->GetBar(ending.bar);
    bar.MakeCurrent();
    ending.item->Invalidate();
}
