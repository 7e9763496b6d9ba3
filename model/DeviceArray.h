#pragma once
// The score's output port records, in the layout of the program's port lists (TPortRecord): a
// 16-bit port id, 8 bytes of run-time port data (direction, handle, channel mask) that are never
// stored, and a 32-byte zero-ended port name. In the chunk form each record is its id and its 32
// name bytes; a record read from a file starts with its run-time data cleared.
#include "model/StdArray.h"
#include "model/PortRecord.h"

class CDeviceArray : public CStdArray
{
public:
    static constexpr int16_t kElementSize = sizeof(TPortRecord);
    static constexpr int32_t kStoredSize = 2 + 32; // id and name in the chunk form

    CDeviceArray();
    void ReadElement(CChunkStream& stream, int16_t index) override;
    void WriteElement(CChunkStream& stream, int16_t index) override;

protected:
    CStdArray* NewEmpty() const override;
    int32_t MinChunkElementSize() const override { return kStoredSize; }
};
