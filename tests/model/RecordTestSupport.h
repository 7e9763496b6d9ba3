#pragma once
// Helpers for the record tests: a record buffer, and chunk-form writing and reading through a
// memory file.
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/ScoreItem.h"
#include "platform/MemFile.h"

#include <cstring>
#include <vector>

// Zeroed bytes that hold one record of the kind (bound to its class) and room to spare.
struct TRecordBuffer
{
    explicit TRecordBuffer(uint8_t kind, int16_t length, std::size_t room = 1024)
        : bytes(room, 0)
    {
        auto* item = reinterpret_cast<CScoreItem*>(bytes.data());
        item->Header().length = length;
        ConstructItemOfKind(kind, item);
    }
    CScoreItem& Item() { return *reinterpret_cast<CScoreItem*>(bytes.data()); }
    std::vector<unsigned char> bytes;
};

// The bytes of one untagged chunk written by the function.
template <class TWrite>
std::vector<unsigned char> WriteChunk(TWrite write)
{
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        write(stream);
        stream.Flush();
    }
    return file.GetBytes();
}
