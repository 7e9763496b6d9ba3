#pragma once
// The root of the item handlers: the behaviour of the root record class CBaseItem. Handlers are
// constant, stateless objects, one per record class (see ItemRecord.h for the whole pattern).
#include "platform/gdi/GdiTypes.h"

class CBaseItem;

class CBaseItemHandler
{
public:
    virtual ~CBaseItemHandler() = default;
    // Stores the rectangle as the shared update rectangle.
    virtual void SetUpdateRect(CBaseItem& item, const RECT& rect) const;
};
