#include "model/LiveItems.h"

#include "model/TrkBar.h"

CLiveItems::CLiveItems(const CTrkBar& trkBar)
    : m_data(trkBar.Items().GetData()), m_end(trkBar.Items().FindEnd())
{
}

CBarItem* CLiveItems::Next()
{
    while (m_data && m_offset < m_end) {
        auto* item = reinterpret_cast<CBarItem*>(m_data + m_offset);
        m_offset += item->Header().length;
        if (!item->IsDeleted())
            return item;
    }
    return nullptr;
}
