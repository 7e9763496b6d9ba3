#pragma once
// The score's patch records: the patches its voices use, with the bank selection bytes the patch
// naming service wrote for them. In the chunk form each record is stored field by field: number,
// second value, port (16-bit each), channel and in-use mark, the name as a string, the data length
// (16-bit), the data bytes and a zero byte after an odd data length.
#include "model/StdArray.h"

#include <cstddef>

struct __attribute__((packed)) TPatchRecord
{
    int16_t patch;          // patch number
    int16_t selection;      // second value of the patch selection
    char name[64];          // zero-ended, at most 63 characters
    int16_t dataLength;     // bytes of data in use, 0..64
    unsigned char data[64]; // bank selection bytes
    int16_t port;           // port id
    uint8_t channel;        // 0-15
    uint8_t inUse;          // 1 when the patch is registered for playback
    uint8_t spare[2];       // not stored
};
static_assert(sizeof(TPatchRecord) == 140);
static_assert(offsetof(TPatchRecord, dataLength) == 68);
static_assert(offsetof(TPatchRecord, port) == 134);

class CPatchArray : public CStdArray
{
public:
    static constexpr int16_t kElementSize = sizeof(TPatchRecord);
    // The fewest bytes of one stored record: three numbers, two bytes, an empty name (2 bytes)
    // and a data length.
    static constexpr int32_t kMinStoredSize = 2 + 2 + 2 + 2 + 2 + 2;

    CPatchArray();
    void ReadElement(CChunkStream& stream, int16_t index) override;
    void WriteElement(CChunkStream& stream, int16_t index) override;

protected:
    CStdArray* NewEmpty() const override;
    int32_t MinChunkElementSize() const override { return kMinStoredSize; }
};
