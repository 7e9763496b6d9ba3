#pragma once
// The walk over one track's live note heads (notes and performed notes), bar by bar from bar 0,
// that the piano roll and its tools share: the action gets the track-bar, the bar's start in
// ticks, the item and the head's index, and returns false to stop the walk.
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <cstdint>

template <class TAction> void ForEachTrackHead(const CScore& score, int track, TAction action)
{
    if (track < 0 || track >= score.GetTrackCount())
        return;
    int64_t barStart = 0;
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CTrkBar* trkBar = score.GetTrkBar(int16_t(track), b);
        for (CBarItem* item = trkBar ? trkBar->GetItems() : nullptr; item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsNoteOrRawNote())
                continue;
            const int heads = item->As<CRawNote>().GetHeadCount();
            for (int n = 0; n < heads; ++n)
                if (!action(*trkBar, barStart, *item, n))
                    return;
        }
        barStart += score.GetBar(b)->GetLength();
    }
}
