/*
 * Sets the sub-group size of each selected beam and rebuilds it through the shared gBeamer.
 */
#include "editing/notes/GroupBeamTask.h"

#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "resources/CommandIds.h"

CGroupBeamTask* CGroupBeamTask::Create(CZinDoc& document, int command)
{
    if (command < kCmdBeamGroupFirst || command > kLastCommand)
        return nullptr;
    auto* task = new CGroupBeamTask;
    // All the keys run under one command id; the key survives only as the value, from 1 for the
    // first command up to 8 for 4127.
    task->Init(&document, kCmdBeamManually, command - kCmdBeamGroupFirst + 1);
    return task;
}

void CGroupBeamTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsBeam())
        return;
    auto& beam = item.As<CBeam>();
    if (beam.Rec().beamFlags & kBeamTremolo)
        return;
    // The beamer must be started on this bar before it rebuilds, and the subdivision stored before
    // the rebuild. A rebuilt beam replaces m_item, so the walk goes on from it; a null result
    // leaves m_item alone.
    gBeamer.Begin(m_trkBar, true, 0);
    beam.Rec().subdivision = uint8_t(m_value);
    if (CBeam* rebuilt = gBeamer.RebuildBeam(&beam, 0))
        m_item = rebuilt;
}
