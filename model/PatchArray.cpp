/*
 * Converts patch records between their fixed form in memory and the variable-length chunk form.
 * ReadElement and WriteElement must keep the same field order and padding, since the stream is
 * read strictly in sequence.
 */
#include "model/PatchArray.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"

#include <cstring>
#include <new>

CPatchArray::CPatchArray()
{
    m_elementSize = kElementSize;
}

CStdArray* CPatchArray::NewEmpty() const
{
    return new (std::nothrow) CPatchArray;
}

void CPatchArray::ReadElement(CChunkStream& stream, int16_t index)
{
    // Starts from zeros, so the spare bytes and the unused end of the data are defined after a
    // load.
    TPatchRecord record = {};
    record.patch = stream.ReadShort();
    record.selection = stream.ReadShort();
    record.port = stream.ReadShort();
    record.channel = stream.ReadByte();
    record.inUse = stream.ReadByte();
    stream.ReadPString(record.name, sizeof record.name);
    const int16_t dataLength = stream.ReadShort();
    // Must come before the data is read, as the length decides how many bytes go into the 64-byte
    // field. Both 0 and 64 are accepted.
    if (dataLength < 0 || dataLength > int16_t(sizeof record.data))
        RaiseError(kErrBadFormat); // more than the record can hold
    record.dataLength = dataLength;
    stream.ReadBytes(record.data, dataLength);
    if (dataLength % 2 != 0)
        stream.Skip(1);
    // The array element is replaced only once the whole record has been read.
    std::memcpy(GetAt(index), &record, sizeof record);
}

void CPatchArray::WriteElement(CChunkStream& stream, int16_t index)
{
    TPatchRecord record;
    std::memcpy(&record, GetAt(index), sizeof record);
    stream.WriteShort(record.patch);
    stream.WriteShort(record.selection);
    stream.WriteShort(record.port);
    stream.WriteByte(record.channel);
    stream.WriteByte(record.inUse);
    // One byte longer than the field, so the name is zero-ended even if all 64 bytes are in use.
    char name[sizeof record.name + 1];
    std::memcpy(name, record.name, sizeof record.name);
    name[sizeof record.name] = '\0';
    stream.WritePString(name);
    // Limits the length to 0..64, the range ReadElement accepts: -3 is stored as 0 and 70 as 64.
    int16_t dataLength = record.dataLength;
    if (dataLength < 0)
        dataLength = 0;
    if (dataLength > int16_t(sizeof record.data))
        dataLength = int16_t(sizeof record.data);
    stream.WriteShort(dataLength);
    stream.WriteBytes(record.data, dataLength);
    // A length of 3 thus takes four data bytes, matching the byte skipped on reading.
    if (dataLength % 2 != 0)
        stream.WriteByte(0);
}
