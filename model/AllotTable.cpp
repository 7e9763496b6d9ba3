#include "model/AllotTable.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>

TAllotTable gDefaultAllotTable;

void CopyDefaultAllotTable(TAllotTable& table)
{
    table = gDefaultAllotTable;
}

void TAllotTable::Read(CChunkStream& stream, uint32_t tag)
{
    stream.ReadChunk(tag);
    int16_t read[kValues];
    stream.ReadShorts(read, kValues);
    stream.CloseChunk();
    std::memcpy(values, read, sizeof values);
}

void TAllotTable::Write(CChunkStream& stream, uint32_t tag) const
{
    stream.BeginChunk(tag);
    stream.WriteShorts(values, kValues);
    stream.EndChunk();
}

void TAllotTable::ReadOldRecord(CFile& file)
{
    unsigned char header[8];
    if (file.Read(header, sizeof header) != sizeof header)
        RaiseError(kErrBadFormat);
    const int32_t length = int32_t(ReadLittleU32(header + 4));
    if (length < 0)
        RaiseError(kErrBadFormat);
    const int32_t kept = std::min(length, kRecordSize);
    unsigned char body[kRecordSize];
    if (file.Read(body, UINT(kept)) != UINT(kept))
        RaiseError(kErrBadFormat);
    for (int i = 0; i < kept / 2; ++i)
        values[i] = int16_t(ReadLittleU16(body + 2 * i));
    if (length > kept)
        file.Seek(length - kept, CFile::current);
}

int TAllotTable::GetDurationSpace(int durationIndex, bool dotted, bool triplet) const
{
    if (durationIndex < 1 || durationIndex > kValues / kValuesPerEntry)
        return 0;
    const int16_t* entry = values + (durationIndex - 1) * kValuesPerEntry;
    const int value = dotted ? entry[1] : triplet ? entry[2] : entry[0];
    return value * 120 / 20;
}
