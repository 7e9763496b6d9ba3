/*
 * Changes the stems of selected notes and repairs the beams that depend on them. DoItem edits each
 * note, and SetChanged carries to EndVoice whether the voice needs retiming and beaming again.
 */
#include "editing/notes/StemTask.h"

#include "model/ItemRecord.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/RawNote.h"
#include "editing/TaskDialogs.h"

int16_t gStemHeight = CStemTask::kNormalHeight;

CStemTask* CStemTask::Create(CZinDoc& document, int command)
{
    if (command != kHideStem && command != kShowStem && command != kSetStemHeight &&
        command != kResetStemHeight)
        return nullptr;
    auto* task = new CStemTask;
    task->Init(&document, command, command);
    task->SetDeselectItems(0);
    return task;
}

bool CStemTask::Prepare()
{
    // Only setting a height asks something; the other commands go straight on.
    if (m_value == kSetStemHeight)
        return GetTaskDialogs().RunStemHeight(gStemHeight);
    return true;
}

void CStemTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNote())
        return;
    auto& note = item.As<CRawNote>();
    note.Invalidate();
    CBeam* beam = note.IsBeamed() ? m_trkBar->FindBeamOf(note) : nullptr;
    // The beam's bars are kept before the switch below changes or deletes the beam.
    if (beam)
        KeepBeamBars(*beam, *gFoundTrkBar);
    switch (m_value) {
    case kHideStem:
        // A tremolo's notes leave it at their full values: the voice is retimed after them.
        if (beam && beam->IsTremolo())
            SetChanged(true);
        if (beam)
            beam->MarkDeleted();
        note.Rec().notation |= kNotationNoStem;
        break;
    case kShowStem:
        note.Rec().notation &= uint8_t(~kNotationNoStem);
        break;
    default:
        if (beam) {
            beam->Rec().item.workFlags |= kWorkRelayout;
            beam->Rec().beamFlags |= kBeamRecompute;
            SetChanged(true);
        }
        // Reset gives the normal length back whatever length was set last.
        note.SetStemHeight(m_value == kResetStemHeight ? 0 : gStemHeight - kNormalHeight);
        break;
    }
}

void CStemTask::EndVoice()
{
    if (!IsChanged())
        return;
    m_trkBar->Retime();
    m_trkBar->RebeamMarked(1);
    // Cleared so that the next voice is not retimed for this one's changes.
    SetChanged(false);
}
