/*
 * Binds records by the fixed page text kind rather than by their own kind byte, and creates empty
 * arrays of its own type.
 */
#include "model/PageTextArray.h"

#include "model/KindRegistry.h"

#include <new>

void CPageTextArray::ConstructItem(void* record)
{
    ConstructItemOfKind(kItemKind, record);
}

CStdArray* CPageTextArray::NewEmpty() const
{
    return new (std::nothrow) CPageTextArray;
}
