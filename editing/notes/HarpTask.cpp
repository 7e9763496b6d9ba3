/*
 * Edits a harp diagram through a private copy. Prepare copies the opened record and runs the
 * dialog on the copy, so the score's bytes stay unchanged while the dialog is open; Do saves the
 * bar for undo and writes the copy back. Both look the diagram up again from the document's
 * cursor.
 */
#include "editing/notes/HarpTask.h"

#include "foundation/Errors.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/HarpPed.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <cstring>

namespace {

// Gives null unless the cursor's hit object is a harp diagram whose record is at least kLength
// long.
CHarpPed* OpenedHarp(CZinDoc& document)
{
    CScoreItem* item = document.GetCursor().hitObject;
    if (!item || item->Header().kind != CHarpPed::kKind ||
        item->Header().length < CHarpPed::kLength)
        return nullptr;
    return &item->As<CHarpPed>();
}

} // namespace

CHarpTask* CHarpTask::Create(CZinDoc& document)
{
    if (!OpenedHarp(document))
        return nullptr;
    auto* task = new CHarpTask;
    task->Init(&document, kCmdHarpPedals, 0);
    return task;
}

bool CHarpTask::Prepare()
{
    CHarpPed* opened = OpenedHarp(*m_document);
    if (!opened)
        return false;
    std::memcpy(m_copy, opened->Bytes(), sizeof m_copy);
    opened->Invalidate();
    return GetTaskDialogs().RunHarpPedals(reinterpret_cast<CBarItem*>(m_copy)->As<CHarpPed>());
}

void CHarpTask::Do()
{
    const TScorePos& cursor = m_document->GetCursor();
    CHarpPed* opened = OpenedHarp(*m_document);
    if (!opened || !cursor.trkBar)
        return;
    const auto track = int16_t(cursor.trkBar->GetTrackIndex());
    const auto bar = int16_t(cursor.trkBar->GetBarIndex());
    // The save must come before the copy below, or undo would keep the edited diagram.
    if (!SaveRange(track, bar, track, bar))
        RaiseError(kErrOutOfMemory);
    std::memcpy(opened->Bytes(), m_copy, sizeof m_copy);
    opened->Invalidate();
}
