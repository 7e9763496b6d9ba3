#include "model/LiveItems.h"

#include "model/TrkBar.h"

// The walk checks each record as it reaches it, as CItemBlock::FindEnd does, instead of finding
// the end record first: the passes that lay out, draw and beam a bar start thousands of walks, and
// a walk that stops early would otherwise have read the whole run.
CLiveItems::CLiveItems(const CTrkBar& trkBar)
    : m_data(trkBar.Items().GetData()), m_length(trkBar.Items().GetLength())
{
}

CBarItem* CLiveItems::Next()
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
