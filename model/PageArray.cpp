/*
 * Gives the shared array code its record size, its chunk tag and a fresh array of the same type,
 * null when memory runs out.
 */
#include "model/PageArray.h"

#include "model/ChunkStream.h"

#include <new>

CPageArray::CPageArray() : CScoreArray(kElementSize) {}

uint32_t CPageArray::GetElementTag() const
{
    return ChunkTag("PAGE");
}

CStdArray* CPageArray::NewEmpty() const
{
    return new (std::nothrow) CPageArray;
}
