#include "editing/FillRestTask.h"

#include "model/ClefTiming.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"

namespace {

constexpr int kVoices = 8;

} // namespace

CFillRestTask* CFillRestTask::Create(CZinDoc& document)
{
    auto* task = new CFillRestTask;
    task->Init(&document, kCommand, 0);
    return task;
}

void CFillRestTask::Do()
{
    CTrkBar* trkBar = m_score->GetTrkBar(m_trackIndex, m_barIndex);
    if (!trkBar || !SaveTrackBar(m_trackIndex, m_barIndex)) {
        m_saved = 0; // nothing changed, nothing to undo
        return;
    }
    trkBar->MakeCurrent();
    TVoiceStats stats{};
    trkBar->GetVoiceStats(stats);
    int notes = 0;
    for (const auto& voice : stats.voice)
        notes += voice.notes;
    if (notes == 0)
        stats.voice[0].notes = 1; // an empty bar is filled in voice 0
    // A voice without notes or rests has no gaps to fill: a bar holding nothing at all gets its
    // voice 0 filled from its first beat to its end.
    const bool nothing =
        !ForEachLiveItem(trkBar, [](CBarItem& item) { return item.IsNoteOrRest(); });
    if (nothing && m_score->IsVoiceShown(0)) {
        if (trkBar->FillGap(0, trkBar->GetPickupGap(),
                            static_cast<int16_t>(trkBar->GetBarDuration()), 0)) {
            trkBar->SortItems();
            trkBar->PlaceItems(0);
            RetimeClefs(*trkBar);
        }
    } else {
        for (int voice = 0; voice < kVoices; ++voice)
            if (m_score->IsVoiceShown(voice) && stats.voice[voice].notes > 0)
                trkBar->FillWithRests(voice, false);
    }
    trkBar->Invalidate();
}
