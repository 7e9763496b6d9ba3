#pragma once
// Helpers for the tests of rests, multi-measure rests, clefs and key signatures: records of a
// kind in a buffer, and one record written in chunk form and read back.
#include "model/RecordTestSupport.h"

#include "model/BarItem.h"
#include "model/ChunkStream.h"
#include "platform/MemFile.h"

#include <vector>

// One record in chunk form, as "BDAT" holds it.
inline std::vector<unsigned char> WriteItemChunk(CScoreItem& item)
{
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        stream.BeginChunk(0);
        item.Write(stream);
        stream.EndChunk();
        stream.Flush();
    }
    return file.GetBytes();
}

// Reads the one record of the chunk into place; the bytes of the chunk left unread go to left.
inline CBarItem& ReadItemChunk(const std::vector<unsigned char>& bytes,
                               std::vector<unsigned char>& place, int32_t& left)
{
    place.assign(1024, 0xEE);
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    auto* item = reinterpret_cast<CScoreItem*>(place.data());
    item->Read(stream);
    left = stream.GetBytesLeft();
    return *reinterpret_cast<CBarItem*>(place.data());
}
