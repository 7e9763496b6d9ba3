#include "editing/notes/AddDotTask.h"

#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "model/EntrySwitches.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"
#include "editing/Preferences.h"
#include "resources/CommandIds.h"

CAddDotTask* CAddDotTask::Create(CZinDoc& document)
{
    auto* task = new CAddDotTask;
    task->Init(&document, kCmdAddDot, 0);
    return task;
}

void CAddDotTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNoteOrRest())
        return;
    auto& head = item.As<CRawHead>();
    head.CycleDots();
    if (item.IsNote())
        item.LayoutHeads();
    SetChanged(true);
}

void CAddDotTask::EndVoice()
{
    if (!IsChanged())
        return;
    gKeepStemDirections = 1;
    m_trkBar->DropUnfilledTuplets(m_voice);
    m_trkBar->Retime();
    // Dotted notes can run a voice on past the latest time a bar holds: the dots are refused and
    // the runner puts back what it saved.
    if (m_trkBar->RunsPastLatestTime()) {
        gKeepStemDirections = 0;
        Beep();
        RaiseError(kErrCancelled);
    }
    if (gPreferences.autoBeam)
        m_trkBar->AutoBeam(m_voice, 0);
    m_trkBar->SetAccidentals();
    gKeepStemDirections = 0;
    SetChanged(false);
}
