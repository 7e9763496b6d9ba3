/*
 * Gives the base array its record size, element tag and new empty instances.
 */
#include "model/TrkBarArray.h"

#include "model/ChunkStream.h"

#include <new>

CTrkBarArray::CTrkBarArray() : CScoreArray(kElementSize) {}

uint32_t CTrkBarArray::GetElementTag() const
{
    return ChunkTag("BDAT");
}

CStdArray* CTrkBarArray::NewEmpty() const
{
    // Gives null, not an exception, when memory runs out.
    return new (std::nothrow) CTrkBarArray;
}
