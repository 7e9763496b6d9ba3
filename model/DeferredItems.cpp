/*
 * Holds one global list of items with their track-bars; Add appends to it whether or not
 * collecting is on, and DrawAll empties it before it draws in listing order.
 */
#include "model/DeferredItems.h"

#include "model/BarItem.h"
#include "model/ScoreContextSaver.h"
#include "model/TrkBar.h"

#include <utility>

namespace {

struct TDeferredEntry
{
    CTrkBar* trkBar;
    CBarItem* item;
};

std::vector<TDeferredEntry> gDeferred;
bool gCollecting = false;

} // namespace

void CDeferredItems::Begin()
{
    gDeferred.clear();
    gCollecting = true;
}

void CDeferredItems::End()
{
    gCollecting = false;
}

bool CDeferredItems::IsCollecting()
{
    return gCollecting;
}

void CDeferredItems::Add(CTrkBar* trkBar, CBarItem* item)
{
    // Null items are left out here because DrawAll uses each item unchecked.
    if (item)
        gDeferred.push_back({trkBar, item});
}

int CDeferredItems::GetCount()
{
    return static_cast<int>(gDeferred.size());
}

void CDeferredItems::DrawAll()
{
    // Taken out first: an item that draws a bar of its own must not find itself listed again.
    std::vector<TDeferredEntry> entries;
    entries.swap(gDeferred);
    CScoreContextSaver saver;
    for (const TDeferredEntry& entry : entries) {
        // An entry without a track-bar leaves the current one as it is.
        if (entry.trkBar)
            entry.trkBar->MakeCurrent();
        entry.item->SetStaffContext();
        entry.item->Draw();
    }
}
