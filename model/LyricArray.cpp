/*
 * Binds lyric records to one fixed kind; NewEmpty answers null when memory runs out.
 */
#include "model/LyricArray.h"

#include "model/KindRegistry.h"

#include <new>

void CLyricArray::ConstructItem(void* record)
{
    ConstructItemOfKind(kItemKind, record);
}

CStdArray* CLyricArray::NewEmpty() const
{
    return new (std::nothrow) CLyricArray;
}
