#include "editing/TieOrder.h"

#include "editing/ScoreTask.h"
#include "foundation/Errors.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cstdint>
#include <vector>

void DropTiesOutOfOrder(CScoreTask& task, CScore& score, CTrkBar& trkBar)
{
    // The notes and rests of a voice in run order, grace notes apart.
    const auto rhythm = [](CTrkBar& store, int voice) {
        std::vector<const CBarItem*> list;
        CLiveItems items(store);
        while (CBarItem* item = items.Next())
            if (item->IsNoteOrRest() && item->GetVoice() == voice &&
                !item->As<CRawHead>().IsGrace())
                list.push_back(item);
        return list;
    };
    const auto track = int16_t(trkBar.GetTrackIndex());
    const int bar = trkBar.GetBarIndex();
    // The ties held here, and those of the bar before that end here.
    struct THeld
    {
        CTrkBar* store;
        CBarItem* tie;
    };
    std::vector<THeld> ties;
    CTrkBar* before = bar > 0 ? score.GetTrkBar(track, int16_t(bar - 1)) : nullptr;
    for (CTrkBar* store : {before, &trkBar}) {
        if (!store)
            continue;
        CLiveItems items(*store);
        while (CBarItem* item = items.Next())
            if (item->IsTie() && (store == &trkBar || item->GetBarSpan() == 1))
                ties.push_back({store, item});
    }
    for (const THeld& held : ties) {
        CTrkBar& store = *held.store;
        CBarItem& tie = *held.tie;
        store.MakeCurrent();
        int head = 0;
        const CRawHead* start = store.FindTieTarget(tie, head, true);
        const CTrkBar* startStore = gFoundTrkBar;
        store.MakeCurrent();
        head = 0;
        const CRawHead* end = store.FindTieTarget(tie, head, false);
        const CTrkBar* endStore = gFoundTrkBar;
        const bool startHere = start && startStore == &trkBar;
        const bool endHere = end && endStore == &trkBar;
        if ((!startHere && !endHere) || (start && start->IsGrace()) || (end && end->IsGrace()))
            continue;
        const std::vector<const CBarItem*> voice = rhythm(trkBar, tie.GetVoice());
        const auto at = [&](const CRawHead* note) {
            return std::find(voice.begin(), voice.end(), note) - voice.begin();
        };
        bool joins = true;
        if (startHere && endHere)
            joins = at(end) == at(start) + 1;
        else if (startHere)
            joins = at(start) + 1 == std::ptrdiff_t(voice.size()); // on into the next bar
        else
            joins = !voice.empty() && voice.front() == end; // in from the bar before
        if (joins)
            continue;
        // The heads at both ends lose their marks: save the bars they stand in.
        const int last = std::min(store.GetBarIndex() + std::max<int>(tie.GetBarSpan(), 0),
                                  score.GetBarCount() - 1);
        for (int b = store.GetBarIndex(); b <= last; ++b)
            if (!task.SaveTrackBar(track, int16_t(b)))
                RaiseMemoryError();
        store.MakeCurrent();
        tie.Invalidate();
        tie.MarkDeleted();
    }
    trkBar.MakeCurrent();
}
