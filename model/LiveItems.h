#pragma once
// A walk over the live records of a track-bar's run, in run order: deleted records are skipped
// and the walk ends at the end record, or where the run is broken (a record whose length does
// not fit), after the records before it. The walk holds the run's address: anything that inserts,
// resizes or compacts records of the run ends its use. It is the one walk over a run's live
// records: ForEachLiveItem here and trkbar::ForEachLive (TrkBarItems.h) are built on it.
//
// ForEachLiveItem and ForEachLiveBarItem walk over the live records of a track-bar's run and of a
// bar's own item list, for the passes that lay out, draw and hit-test a bar. Both walks stay inside
// the bytes the run or list holds: a record whose length would leave them ends the walk. The
// visitor returns true to stop; the walk then returns that record, else null. Visitors must not
// insert or remove records.
#include "model/BarItem.h"
#include "model/ItemArray.h"
#include "model/TrkBar.h"

#include <cstdint>

// The walk checks each record as it reaches it, as CItemBlock::FindEnd does, instead of finding
// the end record first: the passes that lay out, draw and beam a bar start thousands of walks, and
// a walk that stops early would otherwise have read the whole run. Both calls are inline: they sit
// in the innermost loops of layout, beaming and drawing.
class CLiveItems
{
public:
    explicit CLiveItems(const CTrkBar& trkBar)
        : m_data(trkBar.Items().GetData()), m_length(trkBar.Items().GetLength())
    {
    }
    // The next live record, or null after the last one.
    CBarItem* Next()
    {
        constexpr int32_t kHeaderSize = sizeof(TBarItemRec);
        while (m_data && m_length - m_offset >= kHeaderSize) {
            auto* item = reinterpret_cast<CBarItem*>(m_data + m_offset);
            const int16_t length = item->Header().length;
            if (item->IsEnd() || length < kHeaderSize || length > m_length - m_offset)
                break;
            m_offset += length;
            if (!item->IsDeleted())
                return item;
        }
        m_data = nullptr;
        return nullptr;
    }

private:
    unsigned char* m_data = nullptr; // null once the walk has ended
    int32_t m_offset = 0;
    int32_t m_length = 0; // bytes of the run
};

template <class TVisit> CBarItem* ForEachLiveItem(CTrkBar* trkBar, TVisit visit)
{
    if (!trkBar)
        return nullptr;
    CLiveItems items(*trkBar);
    while (CBarItem* item = items.Next())
        if (visit(*item))
            return item;
    return nullptr;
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
