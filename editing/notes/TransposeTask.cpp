#include "editing/notes/TransposeTask.h"

#include "editing/notes/TransposeSettings.h"
#include "model/BarItem.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

TTransposeSettings gTransposeSettings;

CTransposeTask* CTransposeTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdTranspose && command != kCmdOctaveUp && command != kCmdOctaveDown)
        return nullptr;
    auto* task = new CTransposeTask;
    task->Init(&document, kCmdTranspose, command);
    task->SetRedrawAll(true);
    return task;
}

bool CTransposeTask::Prepare()
{
    SetEraseItems(0);
    SetDeselectItems(0);
    if (m_value == kCmdOctaveUp || m_value == kCmdOctaveDown) {
        gTransposeSettings.diatonic = 1;
        gTransposeSettings.diatonicIndex = 7;
        gTransposeSettings.up = m_value == kCmdOctaveUp ? 1 : 0;
    } else if (!GetTaskDialogs().RunTranspose(gTransposeSettings)) {
        return false;
    }
    m_amount = gTransposeSettings.Amount();
    m_mode = gTransposeSettings.diatonic ? 1 : 0;
    return true;
}

void CTransposeTask::DoItem()
{
    CCruise::DoItem();
    if (!m_track || !m_track->IsPitched())
        return;
    auto& item = m_item->As<CBarItem>();
    item.Transpose(m_amount, m_mode);
    item.Invalidate();
}

void CTransposeTask::EndVoice()
{
    if (!m_trkBar)
        return;
    m_trkBar->SetAccidentals();
    m_trkBar->RebeamMarked(3);
}
