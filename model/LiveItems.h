#pragma once
// Walks over the live records of a track-bar's run and of a bar's own item list, for the passes
// that lay out, draw and hit-test a bar. Both walks stay inside the bytes the run or list holds:
// a record whose length would leave them ends the walk. The visitor returns true to stop; the
// walk then returns that record, else null. Visitors must not insert or remove records.
#include "model/BarItem.h"
#include "model/ItemArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"

template <class TVisit> CBarItem* ForEachLiveItem(CTrkBar* trkBar, TVisit visit)
{
    CBarItem* stopped = nullptr;
    if (trkBar)
        trkbar::ForEachLive(*trkBar, [&](CBarItem& item) {
            if (!visit(item))
                return true;
            stopped = &item;
            return false;
        });
    return stopped;
}

template <class TVisit> CBarItem* ForEachLiveBarItem(CItemArray* list, TVisit visit)
{
    if (!list)
        return nullptr;
    auto* data = static_cast<unsigned char*>(list->GetData());
    const int32_t total = list->GetDataSize();
    int32_t offset = 0;
    for (int16_t i = 0; data && i < list->GetCount(); ++i) {
        if (total - offset < int32_t(sizeof(TBarItemRec)))
            break;
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        const int16_t length = item->Header().length;
        if (length < int16_t(sizeof(TBarItemRec)) || length > total - offset)
            break;
        offset += length;
        if (!item->IsDeleted() && visit(*item))
            return item;
    }
    return nullptr;
}
