/*
 * Deletes ties that an edit of one track-bar has made wrong, either in the order of the notes or
 * in their pitch. Both entry points collect the candidates with TiesReaching, look up each tie's
 * two notes with FindTieTarget and pass the failing ones to DropTie, which saves the bars before
 * it changes them. The lookups switch the current track-bar, so both functions finish by making
 * the caller's bar current again.
 */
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

namespace {

// A tie and the track-bar that holds it.
struct THeldTie
{
    CTrkBar* store;
    CBarItem* tie;
};

// The ties held in the track-bar, and those of the bar before that end in it.
std::vector<THeldTie> TiesReaching(CScore& score, CTrkBar& trkBar)
{
    // The first bar of the score has no bar before it, so the null store is skipped in the loop.
    // From the earlier bar only ties with a span of 1 count, as these cross into this bar.
    const auto track = int16_t(trkBar.GetTrackIndex());
    const int bar = trkBar.GetBarIndex();
    std::vector<THeldTie> ties;
    CTrkBar* before = bar > 0 ? score.GetTrkBar(track, int16_t(bar - 1)) : nullptr;
    for (CTrkBar* store : {before, &trkBar}) {
        if (!store)
            continue;
        CLiveItems items(*store);
        while (CBarItem* item = items.Next())
            if (item->IsTie() && (store == &trkBar || item->GetBarSpan() == 1))
                ties.push_back({store, item});
    }
    return ties;
}

// Deletes the tie, its heads' marks with it: the bars they stand in are saved first.
void DropTie(CScoreTask& task, CScore& score, const THeldTie& held)
{
    CTrkBar& store = *held.store;
    CBarItem& tie = *held.tie;
    const auto track = int16_t(store.GetTrackIndex());
    // The range runs from the holding bar to the one the tie reaches, kept inside the score. A tie
    // in bar 4 with span 1 saves bars 4 and 5, but only bar 4 when the score has 5 bars. A
    // negative span counts as 0.
    const int last =
        std::min(store.GetBarIndex() + std::max<int>(tie.GetBarSpan(), 0), score.GetBarCount() - 1);
    for (int b = store.GetBarIndex(); b <= last; ++b)
        if (!task.SaveTrackBar(track, int16_t(b)))
            RaiseMemoryError();
    store.MakeCurrent();
    tie.Invalidate();
    tie.MarkDeleted();
}

} // namespace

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
    // The ties are gathered in a list before the first is deleted, so DropTie never changes a bar
    // while it is being walked.
    for (const THeldTie& held : TiesReaching(score, trkBar)) {
        CTrkBar& store = *held.store;
        CBarItem& tie = *held.tie;
        store.MakeCurrent();
        int head = 0;
        const CRawHead* start = store.FindTieTarget(tie, head, true);
        // Read before the second lookup, which reports its own bar through the same global.
        const CTrkBar* startStore = gFoundTrkBar;
        store.MakeCurrent();
        head = 0;
        const CRawHead* end = store.FindTieTarget(tie, head, false);
        const CTrkBar* endStore = gFoundTrkBar;
        const bool startHere = start && startStore == &trkBar;
        const bool endHere = end && endStore == &trkBar;
        // Ties that touch this bar at neither end are left alone, and so are those with a grace
        // note at either end.
        if ((!startHere && !endHere) || (start && start->IsGrace()) || (end && end->IsGrace()))
            continue;
        const std::vector<const CBarItem*> voice = rhythm(trkBar, tie.GetVoice());
        const auto at = [&](const CRawHead* note) {
            return std::find(voice.begin(), voice.end(), note) - voice.begin();
        };
        bool joins = true;
        // In a voice of four notes, a tie from index 1 must end at index 2, a tie leaving the bar
        // must start at index 3, and one coming in must end at index 0.
        if (startHere && endHere)
            joins = at(end) == at(start) + 1;
        else if (startHere)
            joins = at(start) + 1 == std::ptrdiff_t(voice.size()); // on into the next bar
        else
            joins = !voice.empty() && voice.front() == end; // in from the bar before
        if (!joins)
            DropTie(task, score, held);
    }
    trkBar.MakeCurrent();
}

void DropTiesJoiningTwoPitches(CScoreTask& task, CScore& score, CTrkBar& trkBar)
{
    for (const THeldTie& held : TiesReaching(score, trkBar)) {
        CTrkBar& store = *held.store;
        store.MakeCurrent();
        int startHead = 0;
        const CRawHead* start = store.FindTieTarget(*held.tie, startHead, true);
        store.MakeCurrent();
        int endHead = 0;
        const CRawHead* end = store.FindTieTarget(*held.tie, endHead, false);
        // The pitches compared are those of the tied heads, not of whole chords. A tie with an end
        // that was not found is kept.
        if (start && end &&
            start->As<CRawNote>().GetHead(startHead).pitch !=
                end->As<CRawNote>().GetHead(endHead).pitch)
            DropTie(task, score, held);
    }
    trkBar.MakeCurrent();
}
