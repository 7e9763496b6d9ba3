/*
 * Runs the MIDI data dialog as a task whose work is all done in Prepare, between saving the undo
 * copies and the dialog's answer.
 */
#include "editing/EditData.h"

#include "foundation/Errors.h"
#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

CEditData* CEditData::Create(CZinDoc& document)
{
    auto* task = new CEditData;
    task->Init(&document, kCmdMidiData, 0);
    return task;
}

bool CEditData::Prepare()
{
    if (!m_bar || !m_trkBar || !m_track)
        return false;
    // The copies must exist before the dialog opens, because it edits the bar directly and a
    // cancel restores from them.
    if (!SaveBar(m_barIndex) || !SaveTrackBar(m_trackIndex, m_barIndex))
        RaiseMemoryError();
    if (GetTaskDialogs().RunMidiData(*m_document))
        return true;
    Undo();
    return false;
}

bool IsEditDataCommand(int id)
{
    return id == kCmdMidiData;
}

bool RunEditDataCommand(CZinDoc& document, int id)
{
    if (!IsEditDataCommand(id))
        return false;
    document.RunTask(CEditData::Create(document));
    return true;
}
