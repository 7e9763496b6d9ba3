/*
 * Moves the selected items of pitched tracks by one signed amount. Prepare settles the amount and
 * mode from the shared settings. Do then runs the walk, in which DoItem transposes each item and
 * notes its beam, and EndVoice puts accidentals and beams right. A last pass over the same bars
 * compares the two heads of each tie, so it needs the pitches the walk has left.
 */
#include "editing/notes/TransposeTask.h"

#include "editing/notes/TransposeSettings.h"
#include "editing/TaskDialogs.h"
#include "foundation/Errors.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/RawNote.h"
#include "notation/Tie.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstddef>
#include <vector>

TTransposeSettings gTransposeSettings;

CTransposeTask* CTransposeTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdTranspose && command != kCmdOctaveUp && command != kCmdOctaveDown)
        return nullptr;
    auto* task = new CTransposeTask;
    // All three commands are initialised under kCmdTranspose. The command itself travels as the
    // value, which Prepare reads back from m_value.
    task->Init(&document, kCmdTranspose, command);
    task->SetRedrawAll(true);
    return task;
}

bool CTransposeTask::Prepare()
{
    SetEraseItems(0);
    SetDeselectItems(0);
    // The octave commands write into the shared settings, so the next Transpose dialog is handed a
    // diatonic octave. Index 7 makes Amount return 7 for up and -7 for down.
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

void CTransposeTask::Do()
{
    Execute();
    DropUnevenTies();
}

void CTransposeTask::DoItem()
{
    CCruise::DoItem();
    if (!m_track || !m_track->IsPitched())
        return;
    auto& item = m_item->As<CBarItem>();
    item.Transpose(m_amount, m_mode);
    item.Invalidate();
    // A beam held by an earlier bar is laid out there when the voice is done: the mark left on
    // it would wait for whatever task next lays out that bar.
    if (item.IsNote() && item.As<CRawNote>().IsBeamed())
        if (CBeam* beam = m_trkBar->FindBeamOf(item.As<CRawNote>())) {
            KeepBeamBars(*beam, *gFoundTrkBar);
            if (gFoundTrkBar != m_trkBar)
                KeepEarlierBeam(*beam, *gFoundTrkBar);
        }
}

void CTransposeTask::EndVoice()
{
    if (!m_trkBar)
        return;
    // This waits until the voice's notes have all moved, because the accidental a note needs
    // depends on the notes before it in the bar.
    m_trkBar->SetAccidentals();
    m_trkBar->RebeamMarked(3);
    RefitEarlierBeams();
}

void CTransposeTask::DropUnevenTies()
{
    // Only after the whole walk: the other end of a tie may lie in a later bar and move too. A
    // tie ending on the block's first bar is held by the bar before it.
    if (m_range.firstBar < 0 || m_range.firstTrack < 0)
        return;
    // The range may reach past the last track, so it is cut to the score. A range starting at bar
    // 4 is searched from bar 3, and one starting at bar 0 from bar 0.
    const int16_t lastTrack = std::min<int16_t>(m_range.lastTrack, m_score->GetTrackCount() - 1);
    const int16_t firstBar = std::max<int16_t>(0, int16_t(m_range.firstBar - 1));
    for (int16_t t = m_range.firstTrack; t <= lastTrack; ++t) {
        for (int16_t b = firstBar; b <= m_range.lastBar && b < m_score->GetBarCount(); ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            trkBar.MakeCurrent();
            // Offsets are kept instead of pointers so that each tie can be found again from
            // GetItems() after SaveTrackBar, wherever the run then lies.
            std::vector<std::ptrdiff_t> uneven; // the ties' offsets in the bar's run
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted() || item->Header().kind != CTie::kKind)
                    continue;
                int startHead = 0;
                int endHead = 0;
                const CRawHead* start = trkBar.FindTieTarget(*item, startHead, true);
                const CRawHead* end = trkBar.FindTieTarget(*item, endHead, false);
                // The second lookup leaves the end head's bar in gFoundTrkBar, so it is read at
                // once, before this bar is made current again.
                CTrkBar* endBar = gFoundTrkBar;
                trkBar.MakeCurrent();
                if (!start || !end)
                    continue;
                const THeadRec from = start->As<CRawNote>().GetHead(startHead);
                const THeadRec to = end->As<CRawNote>().GetHead(endHead);
                // A tie from 60 to 62 goes only if one of its heads is selected. When both heads
                // moved from 60 to 62 it stays, and so does an uneven tie between unselected
                // heads.
                if (from.pitch == to.pitch ||
                    !(CRawNote::IsHeadSelected(from) || CRawNote::IsHeadSelected(to)))
                    continue;
                if (endBar && endBar != &trkBar && !SaveTrackBar(t, int16_t(endBar->GetBarIndex())))
                    RaiseMemoryError();
                uneven.push_back(item->Bytes() - trkBar.GetItems()->Bytes());
            }
            if (uneven.empty())
                continue;
            if (!SaveTrackBar(t, b))
                RaiseMemoryError();
            trkBar.MakeCurrent();
            // The ties are only marked here, and Compact runs after the loop. Compacting inside it
            // would shift the run and spoil the offsets still to come.
            for (const std::ptrdiff_t offset : uneven) {
                auto* tie = reinterpret_cast<CBarItem*>(trkBar.GetItems()->Bytes() + offset);
                tie->Invalidate();
                tie->MarkDeleted();
                trkBar.MakeCurrent();
            }
            trkBar.Compact();
        }
    }
}
