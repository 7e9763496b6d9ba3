/*
 * Copies one array element's record over another's while the target keeps its own index and
 * last-element bit.
 */
#include "model/ArrayItemHandler.h"

#include "model/ArrayItem.h"

#include <cstring>

const CArrayItemHandler& ArrayItemHandler()
{
    static const CArrayItemHandler handler;
    return handler;
}

bool CArrayItemHandler::CopyTo(const CScoreItem& item, CScoreItem& destination) const
{
    TArrayItemRec& target = destination.As<CArrayItem>().Rec();
    const int16_t index = target.index;
    const uint8_t last = target.flags & kArrayLast;
    // The move overwrites index and flags too, which is why both were saved above.
    std::memmove(destination.Bytes(), item.Bytes(), item.GetRecordLength());
    target.index = index;
    target.flags = static_cast<uint8_t>((target.flags & ~kArrayLast) | last);
    return true;
}
