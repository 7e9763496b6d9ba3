/*
 * Supplies what the shared array code needs for staves: record size, chunk tag and empty copy.
 */
#include "model/StaffArray.h"

#include "model/ChunkStream.h"

#include <new>

CStaffArray::CStaffArray() : CScoreArray(kElementSize) {}

uint32_t CStaffArray::GetElementTag() const
{
    return ChunkTag("STAF");
}

CStdArray* CStaffArray::NewEmpty() const
{
    return new (std::nothrow) CStaffArray;
}
