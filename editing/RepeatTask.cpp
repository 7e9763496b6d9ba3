/*
 * Prepare finds the mark from the last hit, notes its bar and list index and hands its count to
 * the dialog; Do looks the mark up again by those two numbers and writes the count into its
 * record.
 */
#include "editing/RepeatTask.h"

#include "editing/BarItemLookup.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"
#include "notation/Jumper.h"
#include "editing/TaskDialogs.h"

CRepeatTask* CRepeatTask::Create(CZinDoc& document, int command)
{
    auto* task = new CRepeatTask;
    task->Init(&document, command, 0);
    return task;
}

bool CRepeatTask::Prepare()
{
    const TBarItemPlace hit = FindLiveBarItem(*m_score, gHitItem, CJumper::kKind);
    if (!hit.item || hit.item->As<CJumper>().GetSubtype() != kJumpRepeatCount)
        return false;
    m_markBar = hit.bar;
    CItemArray* list = m_score->GetBar(hit.bar)->GetItems();
    for (int16_t i = 0; list && i < list->GetCount(); ++i)
        if (list->GetAt(i) == hit.item)
            m_markIndex = i;
    m_count = hit.item->As<CJumper>().Rec().count;
    return GetTaskDialogs().RunRepeat(m_count);
}

void CRepeatTask::Do()
{
    // The bar is kept before its record changes, so Undo has the old count to bring back.
    if (!SaveRange(0, m_markBar, int16_t(m_score->GetTrackCount() - 1), m_markBar))
        RaiseMemoryError();
    CItemArray* list = m_score->GetBar(m_markBar)->GetItems();
    // An index still at -1 changes nothing.
    if (!list || m_markIndex < 0 || m_markIndex >= list->GetCount())
        return;
    static_cast<CBarItem*>(list->GetAt(m_markIndex))->As<CJumper>().Rec().count = m_count;
}
