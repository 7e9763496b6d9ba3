/*
 * Lets the base task produce the raw notes first, since the transcriber reads nothing else, then
 * runs gTranscriber over each track and masked voice of the range, and finally invalidates the
 * tracks' bars.
 */
#include "interchange/NotateTask.h"

#include "editing/Preferences.h"
#include "interchange/Transcriber.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace {

constexpr int kNotateBreveTicks = 3840;

} // namespace

void CNotateTask::ForEachTrack()
{
    CNoteToRawTask::ForEachTrack();
    // The preference is a shift count: 3 gives 3840 >> 3 = 480 ticks, 7 gives 30.
    const int16_t grid =
        int16_t(kNotateBreveTicks >> std::clamp<int>(gPreferences.quantizeGrid, 0, 7));
    gTranscriber.Setup(m_score, grid, false, true, false);
    const int firstTrack = std::max<int>(m_range.firstTrack, 0);
    const int lastTrack = std::min<int>(m_range.lastTrack, m_score->GetTrackCount() - 1);
    const int lastBar = std::min<int>(m_range.lastBar, m_score->GetBarCount() - 1);
    for (int t = firstTrack; t <= lastTrack; ++t)
        for (int voice = 0; voice < 8; ++voice)
            if (m_voiceMask[voice])
                gTranscriber.TranscribeBars(int16_t(t), m_range.firstBar, int16_t(lastBar),
                                            int16_t(voice));
    // Goes on past lastBar because quantizing can push a note into the next bar.
    for (int t = firstTrack; t <= lastTrack; ++t)
        for (int b = std::max<int>(m_range.firstBar, 0); b < m_score->GetBarCount(); ++b)
            m_score->GetTrkBar(int16_t(t), int16_t(b))->InvalidateItems();
}
