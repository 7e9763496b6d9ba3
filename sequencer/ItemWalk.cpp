/*
 * Steps through a score's items with one item of look-ahead: Begin places the walk, Next hands out
 * the item it stands on and moves past it, and NextBar loads the following bar when a list runs
 * out. A track's items form a linked chain closed by an item of kind 255, while a bar's own list
 * is an array read by counter.
 */
#include "sequencer/ItemWalk.h"

#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/TrkBar.h"

namespace {

constexpr uint8_t kEndKind = 255;

// The bar's own item at index, or null past its list.
CBarItem* ItemWalkOwnItem(const CBar* bar, int16_t index)
{
    CItemArray* items = bar ? bar->GetItems() : nullptr;
    if (!items || index < 0 || index >= items->GetCount())
        return nullptr;
    return static_cast<CBarItem*>(items->GetItem(index));
}

} // namespace

void TItemWalk::Reset()
{
    item = nullptr;
    counter = 0;
}

int32_t TItemWalk::Begin(CScore* walkScore, int walkTrack, int walkBar)
{
    Reset();
    score = walkScore;
    track = walkTrack;
    // Cleared before the checks, so that after a refused bar or track Next finds no bar and
    // answers null.
    trackBar = nullptr;
    bar = nullptr;
    barIndex = int16_t(walkBar);
    if (!score || walkBar < 0 || walkBar >= score->GetBarCount() ||
        (track != kBarLists && (track < 0 || track >= score->GetTrackCount())))
        return -1;
    bar = score->GetBar(barIndex);
    if (!bar)
        return -1;
    if (track == kBarLists) {
        item = ItemWalkOwnItem(bar, 0);
    } else {
        trackBar = score->GetTrkBar(int16_t(track), barIndex);
        item = trackBar ? trackBar->GetItems() : nullptr;
    }
    barStart = int32_t(bar->GetStartTick());
    return barStart;
}

bool TItemWalk::NextBar()
{
    if (!score || barIndex + 1 >= score->GetBarCount())
        return false;
    ++barIndex;
    bar = score->GetBar(barIndex);
    if (!bar)
        return false;
    barStart = int32_t(bar->GetStartTick());
    counter = 0;
    if (track == kBarLists) {
        item = ItemWalkOwnItem(bar, 0);
    } else {
        trackBar = score->GetTrkBar(int16_t(track), barIndex);
        item = trackBar ? trackBar->GetItems() : nullptr;
    }
    return true;
}

CBarItem* TItemWalk::Next()
{
    if (!score || !bar)
        return nullptr;
    for (;;) {
        if (track == kBarLists) {
            CItemArray* items = bar->GetItems();
            while (items && counter < items->GetCount()) {
                CBarItem* taken = ItemWalkOwnItem(bar, counter);
                // Counted on before the deleted check, so that a deleted entry or a null slot is
                // passed and not read again.
                ++counter;
                item = ItemWalkOwnItem(bar, counter);
                if (taken && !taken->IsDeleted())
                    return taken;
            }
            if (!NextBar()) {
                item = nullptr;
                bar = nullptr;
                return nullptr;
            }
            continue;
        }
        // An empty chain and the closing item both mean the bar is used up; bars without items are
        // crossed in this loop.
        if (!item || item->GetKind() == kEndKind) {
            if (!NextBar()) {
                item = nullptr;
                bar = nullptr;
                return nullptr;
            }
            continue;
        }
        CBarItem* taken = item;
        // The link is read before the item is handed out, so the walk no longer depends on that
        // item.
        item = static_cast<CBarItem*>(static_cast<CScoreItem*>(item)->GetNext());
        if (!taken->IsDeleted())
            return taken;
    }
}

void TItemWalk::SeekTo(int32_t time)
{
    // Starting over at bar 0 lets the search go back in time as well as forward. A walk over the
    // bars' own lists stays where it is.
    if (track == kBarLists || Begin(score, track, 0) < 0)
        return;
    for (;;) {
        while (item && item->GetKind() != kEndKind) {
            if (!item->IsDeleted() && barStart + item->GetTime() >= time)
                return;
            item = static_cast<CBarItem*>(static_cast<CScoreItem*>(item)->GetNext());
        }
        if (!NextBar()) {
            item = nullptr;
            return;
        }
    }
}
