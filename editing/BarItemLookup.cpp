/*
 * Looks for a kept address in the bars' item lists by comparing pointers alone, so an outdated
 * address is not read through; the kind and the deleted mark are read only from a record that a
 * list itself supplied.
 */
#include "editing/BarItemLookup.h"

#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Score.h"

TBarItemPlace FindLiveBarItem(CScore& score, const CScoreItem* address, uint8_t kind)
{
    if (!address)
        return {};
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CBar* bar = score.GetBar(b);
        CItemArray* list = bar ? bar->GetItems() : nullptr;
        if (!list)
            continue;
        for (int16_t i = 0; i < list->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(list->GetAt(i));
            if (static_cast<const void*>(item) != static_cast<const void*>(address))
                continue;
            if (item->IsEnd() || item->IsDeleted() || item->Header().kind != kind)
                return {};
            return {b, item};
        }
    }
    return {};
}
