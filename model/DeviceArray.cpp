/*
 * Creates port records and converts them between memory and their chunk form, going through a
 * local copy each way.
 */
#include "model/DeviceArray.h"

#include "model/ChunkStream.h"

#include <cstring>
#include <new>

CDeviceArray::CDeviceArray()
{
    m_elementSize = kElementSize;
}

CStdArray* CDeviceArray::NewEmpty() const
{
    return new (std::nothrow) CDeviceArray;
}

void CDeviceArray::ReadElement(CChunkStream& stream, int16_t index)
{
    auto* port = static_cast<TPortRecord*>(GetAt(index));
    TPortRecord record = {};
    record.id = static_cast<uint16_t>(stream.ReadShort());
    stream.ReadBytes(record.name, sizeof record.name);
    // A name that fills all 32 bytes loses its last character to the ending zero.
    record.name[sizeof record.name - 1] = '\0';
    // Stored only once both reads succeeded, so a failed read leaves the element unchanged.
    std::memcpy(port, &record, sizeof record);
}

void CDeviceArray::WriteElement(CChunkStream& stream, int16_t index)
{
    TPortRecord record;
    std::memcpy(&record, GetAt(index), sizeof record);
    stream.WriteShort(static_cast<int16_t>(record.id));
    stream.WriteBytes(record.name, sizeof record.name);
}
