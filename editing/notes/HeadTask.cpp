/*
 * Gives the selected heads the shape or fret number of the current palette button. The button is
 * read once in Create, DoItem applies it head by head and adjusts the pitch on drum and tablature
 * tracks, and EndVoice relinks the ties, since heads may have changed pitch.
 */
#include "editing/notes/HeadTask.h"

#include "editing/Select.h"
#include "editing/ToolState.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <algorithm>

namespace {

constexpr int kHeadDrumEntries = 16;

} // namespace

CHeadTask* CHeadTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdSetNoteHead && command != kCmdSetTabHead)
        return nullptr;
    if (document.GetSelect().GetItemCount() == 0)
        return nullptr;
    auto* task = new CHeadTask;
    // Fret buttons are shifted by kHeadFirstFret, so one value range holds both shapes and frets.
    task->Init(&document, command,
               command == kCmdSetTabHead ? gToolButton + kHeadFirstFret : gToolButton);
    task->SetDeselectItems(0);
    return task;
}

void CHeadTask::Do()
{
    SetDeselectItems(1);
    Execute();
}

void CHeadTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNote())
        return;
    auto& note = item.As<CRawNote>();
    // Laid out again, the note's beam sets the stems of all its notes, in every bar it reaches.
    if (note.IsBeamed())
        if (CBeam* beam = m_trkBar->FindBeamOf(note))
            KeepBeamBars(*beam, *gFoundTrkBar);
    const bool drums = m_track && m_track->IsPercussion();
    // A fret number on a tablature string sounds that fret: the head plays what it shows.
    const bool fret = m_track && m_track->IsTablature() && m_value >= kHeadFirstFret &&
                      m_value <= kHeadLastFret;
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        if (!CRawNote::IsHeadSelected(note.GetHead(h)))
            continue;
        note.SetHeadType(h, m_value);
        if (fret) {
            // The head is read again after SetHeadType, so writing it back keeps the new type.
            THeadRec head = note.GetHead(h);
            // With button 3 on a string of pitch 64 the head gets 64 + 3 = 67; the result is held
            // within 0 to 127.
            const int pitch = m_track->GetStringPitch(m_track->FindString(head.line)) + m_value -
                              kHeadFirstFret;
            head.pitch = uint8_t(std::clamp(pitch, 0, 127));
            note.SetHead(h, head);
        }
        if (!drums)
            continue;
        THeadRec head = note.GetHead(h);
        // The first entry that matches both shape and line wins. Without a match the head keeps
        // its pitch and takes only the new shape.
        for (int entry = 0; entry < kHeadDrumEntries; ++entry) {
            if (m_track->GetDrumHead(entry) == m_value &&
                m_track->GetDrumPosition(entry) == head.line) {
                head.pitch = uint8_t(m_track->GetDrumPitch(entry) & 0x7F);
                note.SetHead(h, head);
                break;
            }
        }
    }
    note.LayoutHeads();
}

void CHeadTask::EndVoice()
{
    m_trkBar->RelinkTies();
}
