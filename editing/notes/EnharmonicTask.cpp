/*
 * Respells the chosen notes in place and repairs what the new spelling moves. Tie chains are
 * selected before the walk starts, DoItem then narrows the selected heads to the wanted
 * accidental, respells and lays out each note, and EndVoice rebeams and redoes the accidentals
 * once per voice. The changed flag carries the news of a respelled note from DoItem to EndVoice.
 */
#include "editing/notes/EnharmonicTask.h"

#include "model/ItemRecord.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/RawNote.h"

CEnharmonicTask* CEnharmonicTask::Create(CZinDoc& document, int command)
{
    // The range test relies on the three command ids being consecutive, 35401 to 35403.
    if (command < kEnharmonic || command > kFlatsToSharps)
        return nullptr;
    auto* task = new CEnharmonicTask;
    task->Init(&document, command, command);
    task->SetDeselectItems(0);
    return task;
}

void CEnharmonicTask::ForEachTrack()
{
    SelectTieChains();
    CCruise::ForEachTrack();
}

void CEnharmonicTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (item.IsNote() && item.As<CRawNote>().IsFretChord())
        return;
    if (item.IsNoteOrRawNote() && m_value != kEnharmonic) {
        // For Sharps to Flats a chord with a selected sharp head and a selected flat head loses
        // only the flat head's mark, so the sharp head alone stays chosen when Respell runs.
        const int keep = m_value == kSharpsToFlats ? kAccSharp : kAccFlat;
        auto& note = item.As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            if (CRawNote::IsHeadSelected(head) && CRawNote::GetAccidental(head) != keep) {
                head.shape &= uint8_t(~kHeadSelected);
                note.SetHead(h, head);
            }
        }
    }
    item.Respell();
    item.Invalidate();
    item.InvalidateAttached();
    if (!item.IsNote())
        return;
    SetChanged(true);
    auto& note = item.As<CRawNote>();
    note.LayoutHeads();
    note.SetStemDirection(3, true);
    if (note.IsBeamed())
        if (CBeam* beam = m_trkBar->FindBeamOf(note)) {
            KeepBeamBars(*beam, *gFoundTrkBar);
            // A beam held by an earlier bar is laid out there when the voice is done: the mark
            // left on it would wait for whatever task next lays out that bar.
            if (gFoundTrkBar != m_trkBar)
                KeepEarlierBeam(*beam, *gFoundTrkBar);
            else
                beam->CBarItem::Rec().workFlags |= kWorkRelayout;
        }
}

void CEnharmonicTask::EndVoice()
{
    if (!IsChanged())
        return;
    SetChanged(false);
    // Beams of this bar come first, then those held by earlier bars.
    m_trkBar->RebeamMarked(0);
    RefitEarlierBeams();
    m_trkBar->SetAccidentals();
}
