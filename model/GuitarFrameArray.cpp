/*
 * Binds records to the guitar-frame kind when the base array constructs or rebuilds them.
 */
#include "model/GuitarFrameArray.h"

#include "model/KindRegistry.h"

#include <new>

void CGuitarFrameArray::ConstructItem(void* record)
{
    ConstructItemOfKind(kItemKind, record);
}

// Null when memory runs out, instead of an exception.
CStdArray* CGuitarFrameArray::NewEmpty() const
{
    return new (std::nothrow) CGuitarFrameArray;
}
