/*
 * Copies the rectangle into the shared one, whichever item is given.
 */
#include "model/BaseItemHandler.h"

#include "model/BaseItem.h"

void CBaseItemHandler::SetUpdateRect(CBaseItem&, const RECT& rect) const
{
    *CBaseItem::GetUpdateRect() = rect;
}
