/*
 * Gives the shared array code what it needs for tracks: the record size, the chunk tag and an
 * empty array of the same class, or null when memory runs out.
 */
#include "model/TrackArray.h"

#include "model/ChunkStream.h"

#include <new>

CTrackArray::CTrackArray() : CScoreArray(kElementSize) {}

uint32_t CTrackArray::GetElementTag() const
{
    return ChunkTag("TRAK");
}

CStdArray* CTrackArray::NewEmpty() const
{
    return new (std::nothrow) CTrackArray;
}
