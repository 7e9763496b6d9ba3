#include "editing/SwapTracksTask.h"

#include "editing/CommandIds.h"
#include "model/Score.h"
#include "model/ZinDoc.h"

#include <algorithm>

namespace {

using TTrkBarTable = std::array<CTrkBarArray*, CScore::kMaxTracks>;

TTrkBarTable ScoreTrkBarTable(const CScore& score)
{
    TTrkBarTable table{};
    for (int t = 0; t < CScore::kMaxTracks; ++t)
        table[std::size_t(t)] = score.GetTrkBarArray(t);
    return table;
}

// Both tables hold the same bar stores, each once.
bool SameStores(TTrkBarTable a, TTrkBarTable b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b && std::adjacent_find(a.begin(), a.end(),
                                        [](auto* x, auto* y) { return x && x == y; }) == a.end();
}

} // namespace

void CSwapTracksTask::KeepTrkBarTable()
{
    m_keptTrkBars = ScoreTrkBarTable(*m_score);
}

void CSwapTracksTask::Undo()
{
    if (!m_saved)
        return;
    CScore& score = *m_score;
    const TTrkBarTable live = ScoreTrkBarTable(score);
    if (SameStores(live, m_keptTrkBars)) {
        // Each store the exchange hands back is still held at its other index, so nothing is
        // freed: the table only changes its order.
        for (int t = 0; t < CScore::kMaxTracks; ++t) {
            CTrkBarArray* kept = m_keptTrkBars[std::size_t(t)];
            if (kept && kept != live[std::size_t(t)])
                (void)score.ExchangeTrkBarArray(t, kept);
        }
        m_keptTrkBars = live;
    }
    CScoreTask::Undo();
    m_document->BroadcastUpdate(kWindowTrackList, kCmdScoreChanged);
}
