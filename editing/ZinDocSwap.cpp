// Moving a track to another index of the track list, as one undoable step. A note head shown on
// another track's staff keeps its offset in staves, so a move that changes which staff an offset
// reaches is refused.
#include "model/ZinDoc.h"

#include "editing/AppHost.h"
#include "editing/CommandIds.h"
#include "editing/SwapTracksTask.h"
#include "editing/TrkBarWalk.h"
#include "foundation/Messages.h"
#include "foundation/Ticks.h"
#include "model/DocumentShell.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kNameSwapTracks = 4905;
constexpr int16_t kFlashTicks = 10; // 1/60 s

// A record of track `track` that a move of the tracks from `low` to `high` would tear from the
// staff it reaches: the record lies on one of the moved tracks, or one of its heads is shown on
// one of them.
bool TornByMove(const CBarItem& item, int track, int low, int high)
{
    if (item.IsDeleted() || item.IsEnd() || !item.IsCrossStaff())
        return false;
    if (track >= low && track <= high)
        return true;
    if (!item.IsNoteOrRawNote())
        return false;
    const auto& note = reinterpret_cast<const CRawNote&>(item);
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        const int target = track + CRawNote::GetStaffOffset(note.GetHead(n));
        if (target >= low && target <= high)
            return true;
    }
    return false;
}

} // namespace

bool CZinDoc::SwapTracks(int16_t from, int16_t to)
{
    CScore& score = *m_score;
    const int count = score.GetTrackCount();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return false;
    // Every track between the two moves one place, so a cross-staff record on any of them, or
    // reaching any of them, would land on another staff.
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    bool torn = false;
    for (int16_t t = 0; t < count && !torn; ++t)
        for (int16_t b = 0; b < score.GetBarCount() && !torn; ++b) {
            CTrkBar* trkBar = score.GetTrkBar(t, b);
            if (!trkBar)
                continue;
            trkBar->MakeCurrent();
            ForEachRecord(*trkBar,
                          [&](CBarItem& item) { torn = torn || TornByMove(item, t, low, high); });
        }
    if (torn) {
        Beep();
        GetAppHost().FlashMainWindow(true);
        WaitTicks(kFlashTicks);
        GetAppHost().FlashMainWindow(false);
        return false;
    }

    auto task = std::make_unique<CSwapTracksTask>();
    task->Init(this, kNameSwapTracks);
    task->SetRedrawAll(true);
    if (!task->SaveAll())
        return false; // memory ran out: nothing changed, no undo entry
    task->KeepTrkBarTable();
    score.MoveTrack(from, to);
    AddUndoTask(task.release());
    GetDocumentShell().DoCommand(*this, kCmdScoreChanged);
    RedrawPages();
    return true;
}
