/*
 * Keeps one rectangle for the whole program; setting it goes through the item's handler, reading
 * it does not.
 */
#include "model/BaseItem.h"

#include "model/KindRegistry.h"
#include "model/ScoreItemHandler.h"

namespace {
RECT gUpdateRect{0, 0, 0, 0};
}

void CBaseItem::SetUpdateRect(const RECT& rect)
{
    GetItemHandler(*reinterpret_cast<CScoreItem*>(this)).SetUpdateRect(*this, rect);
}

RECT* CBaseItem::GetUpdateRect()
{
    return &gUpdateRect;
}
