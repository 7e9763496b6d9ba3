/*
 * Checks the chunk form of the patch and port arrays by writing records to a memory file and
 * reading the bytes into a second array. Patch fills a record and WrittenChunk turns an array into
 * bytes. Other bytes are built or altered by hand to give a stored length greater than its field:
 * a name is cut, patch data is refused.
 */
#include "model/DeviceArray.h"
#include "model/PatchArray.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "platform/MemFile.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

TPatchRecord Patch(int16_t number, const char* name, int16_t dataLength)
{
    // The round trip compares whole records with memcmp, so the unused ends of the name and data
    // have to be zero. The last byte of the name also stays zero as its terminator.
    TPatchRecord patch = {};
    patch.patch = number;
    patch.selection = -1;
    std::strncpy(patch.name, name, sizeof patch.name - 1);
    patch.dataLength = dataLength;
    for (int i = 0; i < dataLength; ++i)
        patch.data[i] = static_cast<unsigned char>(0xA0 + i);
    patch.port = 3;
    patch.channel = 9;
    patch.inUse = 1;
    return patch;
}

template <class TArray> Bytes WrittenChunk(TArray& array, const char (&tag)[5])
{
    CMemFile file;
    {
        // The stream's life ends with the inner block, before the bytes are fetched; there is no
        // Flush call here.
        CChunkStream stream;
        stream.SetFile(&file);
        array.WriteChunk(stream, ChunkTag(tag));
    }
    return file.GetBytes();
}

} // namespace

TEST(PatchArray, DataIsPaddedToAnEvenLength)
{
    struct Case
    {
        int16_t dataLength;
        std::size_t bodySize; // count, fields, name "Piano" (6), data length, data, pad
    };
    // The name's length byte and five letters make an even 6, so it gets no pad. Three data bytes
    // do: a body of 22, a file of 30.
    const Case kCases[] = {
        {3, 2 + 8 + 6 + 2 + 3 + 1},
        {4, 2 + 8 + 6 + 2 + 4},
        {0, 2 + 8 + 6 + 2},
    };
    for (const Case& c : kCases) {
        CPatchArray patches;
        TPatchRecord patch = Patch(5, "Piano", c.dataLength);
        ASSERT_NE(patches.Add(&patch), nullptr);
        Bytes bytes = WrittenChunk(patches, "PACH");
        ASSERT_EQ(bytes.size(), 8 + c.bodySize) << c.dataLength;

        CMemFile file(bytes.data(), bytes.size());
        CChunkStream stream;
        stream.SetFile(&file);
        CPatchArray copy;
        copy.ReadChunk(stream, ChunkTag("PACH"));
        ASSERT_EQ(copy.GetCount(), 1);
        EXPECT_EQ(std::memcmp(copy.GetAt(0), &patch, sizeof patch), 0) << c.dataLength;
    }
}

TEST(PatchArray, ALongNameIsCutToItsField)
{
    Bytes bytes = {'P', 'A', 'C', 'H', 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 3, 4, 0, 70};
    bytes.insert(bytes.end(), 70, 'n');
    bytes.insert(bytes.end(), {0, 0, 0, 0}); // pad after the even length, data length 0
    // One zero too many was added: the 71 bytes of length and name take one pad, the data length
    // two. That leaves 92 bytes, so the chunk length is 84.
    bytes.resize(bytes.size() - 1);
    const uint32_t length = uint32_t(bytes.size() - 8);
    bytes[7] = static_cast<unsigned char>(length);
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    CPatchArray patches;
    patches.ReadChunk(stream, ChunkTag("PACH"));
    auto* patch = static_cast<TPatchRecord*>(patches.GetAt(0));
    EXPECT_EQ(std::strlen(patch->name), 63u);
    EXPECT_EQ(patch->channel, 4);
}

TEST(PatchArray, DataLongerThanItsFieldIsBadFormat)
{
    CPatchArray patches;
    TPatchRecord patch = Patch(5, "Organ", 2);
    ASSERT_NE(patches.Add(&patch), nullptr);
    Bytes bytes = WrittenChunk(patches, "PACH");
    // The data length sits after count (2), fields (8) and the name (6).
    const std::size_t at = 8 + 2 + 8 + 6;
    // Numbers are stored high byte first: bytes 24 and 25 go from 0, 2 to 0, 65.
    bytes[at] = 0;
    bytes[at + 1] = 65;
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    CPatchArray copy;
    // The code is global, so it is cleared before the read and again for later tests.
    gErrorCode = kErrNone;
    EXPECT_THROW(copy.ReadChunk(stream, ChunkTag("PACH")), CUserException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    gErrorCode = kErrNone;
}

TEST(DeviceArray, OnlyIdAndNameAreStored)
{
    CDeviceArray ports;
    TPortRecord port = {};
    port.id = 0x0102;
    port.direction = kPortInput;
    port.handle = 77;
    port.channelMask = 0xFFFF;
    std::strcpy(port.name, "FluidSynth");
    ASSERT_NE(ports.Add(&port), nullptr);
    Bytes bytes = WrittenChunk(ports, "ODEV");
    // The port's 34 bytes are the id at 10 and 11 and 32 for the name from 12.
    ASSERT_EQ(bytes.size(), 8u + 2u + 34u);
    EXPECT_EQ(bytes[10], 0x01);
    EXPECT_EQ(bytes[11], 0x02);
    EXPECT_EQ(std::memcmp(&bytes[12], "FluidSynth", 11), 0);

    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    CDeviceArray copy;
    copy.ReadChunk(stream, ChunkTag("ODEV"));
    ASSERT_EQ(copy.GetCount(), 1);
    auto* read = static_cast<TPortRecord*>(copy.GetAt(0));
    EXPECT_EQ(read->id, 0x0102);
    EXPECT_STREQ(read->name, "FluidSynth");
    EXPECT_EQ(read->direction, 0) << "run-time data is not stored";
    EXPECT_EQ(read->handle, 0);
    EXPECT_EQ(read->channelMask, 0);
}
