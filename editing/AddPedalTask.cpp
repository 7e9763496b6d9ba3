/*
 * Builds a full or half pedal mark with the slur walk, but collects rests as well as notes and
 * lays the mark on a fixed line instead of following the notes' heights.
 */
#include "editing/AddPedalTask.h"

#include "editing/Select.h"
#include "foundation/Input.h"
#include "model/KindRegistry.h"
#include "model/ZinDoc.h"
#include "notation/Pedal.h"
#include "notation/RawHead.h"

#include <cstring>

CAddPedalTask* CAddPedalTask::Create(CZinDoc& document, int command)
{
    if (command != kFullPedal && command != kHalfPedal)
        return nullptr;
    if (document.GetSelect().GetItemCount() == 0)
        return nullptr;
    auto* task = new CAddPedalTask;
    task->Init(&document, command, command == kHalfPedal ? 1 : 0);
    task->SetKeys(gCtrlDown, gAltDown);
    return task;
}

void CAddPedalTask::CreateItem()
{
    CScoreItem* item = ConstructItemOfKind(CPedal::kKind, m_buffer);
    item->Header().length = CBend::kLength;
    auto& pedal = item->As<CPedal>();
    pedal.Rec().type = m_value != 0 ? kPedalHalf : kPedalFull;
    pedal.InitFromEntry(m_document->GetCursor());
}

void CAddPedalTask::DoItem()
{
    // Calls the cruise step directly: CAddSlurTask::DoItem would collect the notes itself, and
    // they would be counted twice.
    CCruise::DoItem();
    auto* item = static_cast<CBarItem*>(m_item);
    if (item->IsNoteOrRest())
        Collect(item->As<CRawHead>());
    item->Deselect();
}

void CAddPedalTask::Finish()
{
    TTieTypeRec& rec = Item().Rec();
    rec.startLine = rec.endLine = kPedalLine;
    rec.startY = 0;
    // A value of 1 is the half pedal, whose end stays level.
    rec.endY = m_value != 0 ? 0 : kFullPedalDrop;
}
