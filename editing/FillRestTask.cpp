#include "editing/FillRestTask.h"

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
    for (int voice = 0; voice < kVoices; ++voice)
        if (m_score->IsVoiceShown(voice) && stats.voice[voice].notes > 0)
            trkBar->FillWithRests(voice, false);
    trkBar->Invalidate();
}
