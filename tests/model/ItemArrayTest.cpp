/*
 * Checks an array that keeps records of different lengths one behind another in a single block.
 * BarItem and MakeVerse supply records, Append adds them, and Content copies the block out so that
 * its bytes can be compared before and after a trip through a memory file. Two stored forms are
 * covered, a raw one and a chunk one that goes through a stream, and both must bring back the same
 * bytes in memory. The remaining tests restore damaged record headers and feed broken input to
 * both readers, which report through an exception and the global error code.
 */
#include "model/ItemArray.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/LyricArray.h"
#include "model/ScoreItem.h"
#include "notation/LyricTestSupport.h"
#include "platform/MemFile.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A bar item record of the kind and length with recognisable fields and body bytes.
Bytes BarItem(uint8_t kind, int16_t length, int16_t time)
{
    Bytes record(std::size_t(length), 0);
    auto* header = reinterpret_cast<TBarItemRec*>(record.data());
    // ConstructItemOfKind is given the kind and the address but no length, so the length is
    // written into the header here.
    header->item.length = length;
    ConstructItemOfKind(kind, record.data());
    header->flags = 2 << kVoiceShift;
    header->time = time;
    header->position = 512;
    // The body starts behind the header, and a record no longer than the header gets none. Values
    // wrap at 256: byte 40 holds 280 - 256 = 24. They do not repeat within 256 bytes, so shifted
    // or lost bytes show up in a comparison.
    for (int16_t i = sizeof(TBarItemRec); i < length; ++i)
        record[std::size_t(i)] = static_cast<unsigned char>(i * 7);
    return record;
}

void Append(CItemArray& array, const Bytes& record)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(array.Add(record.data()), nullptr);
}

// The array's records as bytes, one after another.
Bytes Content(CItemArray& array)
{
    auto* data = static_cast<unsigned char*>(array.GetData());
    // A copy, so it can still be compared after the array has been written out.
    return Bytes(data, data + array.GetDataSize());
}

} // namespace

TEST(ItemArray, RecordsAreFoundByTheirLengths)
{
    // A record's offset is the sum of the lengths before it: 0, 24, then 24 + 52 = 76, and 90 for
    // the end of the block.
    CItemArray array;
    Append(array, BarItem(9, 24, 0));    // beat chart
    Append(array, BarItem(29, 52, 480)); // text with 4 characters more than its minimum
    Append(array, BarItem(255, 14, 0));
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.GetDataSize(), 24 + 52 + 14);
    auto* data = static_cast<unsigned char*>(array.GetData());
    EXPECT_EQ(array.GetAt(0), data);
    EXPECT_EQ(array.GetAt(1), data + 24);
    EXPECT_EQ(array.GetAt(2), data + 76);
    EXPECT_EQ(array.GetAt(3), data + 90) << "the address behind the last record";
    EXPECT_EQ(array.SizeOfElement(array.GetAt(1)), 52);
    // Equals the length of the longest of the three records.
    EXPECT_EQ(array.GetElementSize(), 52);

    // Removal closes the gap: 90 - 52 leaves 38 bytes, and the record that was third answers to
    // index 1.
    array.RemoveAt(1);
    EXPECT_EQ(array.GetDataSize(), 24 + 14);
    EXPECT_EQ(array.GetItem(1)->GetKind(), 255);
}

TEST(ItemArray, RawFormStoresRecordsWithoutTheirClassWords)
{
    CItemArray array;
    Append(array, BarItem(9, 24, 0));
    Append(array, BarItem(29, 52, 480));
    const Bytes before = Content(array);
    CMemFile file;
    array.WriteToFile(file, ChunkTag("ARRY"));
    const Bytes& stored = file.GetBytes();
    // A header of 12 bytes, then each record less its class word of four bytes: 24 becomes 20 and
    // 52 becomes 48.
    ASSERT_EQ(stored.size(), 12u + 20u + 48u);
    EXPECT_EQ(stored[8], 68) << "byte total without the class words";
    EXPECT_EQ(stored[12], 20) << "packed length of the first record";
    // The total written is 20 + 48 = 68, but the array in memory still holds 24 + 52 = 76 bytes
    // and must say so after writing.
    EXPECT_EQ(array.GetDataSize(), 76) << "the byte total is restored";

    file.SeekToBegin();
    CItemArray copy;
    copy.ReadFromFile(file);
    EXPECT_EQ(copy.GetCount(), 2);
    // The bytes compared include the class words, which the file does not hold, so reading has to
    // supply them again.
    EXPECT_EQ(Content(copy), before);
}

TEST(ItemArray, ChunkFormRoundTrip)
{
    // Lyric lines write their own stored form; the byte total counts the memory lengths.
    CLyricArray lyrics;
    Append(lyrics, MakeVerse("", {}, {}, 0, "Chorus"));                           // 50 bytes
    Append(lyrics, MakeVerse("la-la", {{0, {1, 12, 0, 0}}}, {{0, 2}, {3, 2}}, 1)); // 77
    const Bytes before = Content(lyrics);
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        lyrics.WriteChunk(stream, ChunkTag("LYRC"));
    }
    const Bytes& stored = file.GetBytes();
    // Eight bytes of chunk header, six for total and count, then the lines, both longer in the
    // file than in memory: 50 becomes 52 and 77 becomes 83.
    ASSERT_EQ(stored.size(), 8u + 6u + 52u + 83u);
    // The total is 50 + 77 = 127. The high byte comes first here, whereas the raw form stores the
    // low byte first.
    EXPECT_EQ(Bytes(stored.begin() + 8, stored.begin() + 14), (Bytes{0, 0, 0, 127, 0, 2}))
        << "byte total in memory, then the count";

    file.SeekToBegin();
    CLyricArray copy;
    CChunkStream stream;
    stream.SetFile(&file);
    copy.ReadChunk(stream, ChunkTag("LYRC"));
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(Content(copy), before);
}

TEST(ItemArray, ChunkFormOfBarItemHeaders)
{
    // A plain bar item stores its header only; the end record comes back 14 bytes long.
    CItemArray items;
    Append(items, BarItem(255, 14, 0));
    Append(items, BarItem(255, 14, 0));
    const Bytes before = Content(items);
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        items.WriteChunk(stream, ChunkTag("COND"));
    }
    // Ten bytes a record, four fewer than in memory, make 34 in all.
    EXPECT_EQ(file.GetBytes().size(), 8u + 6u + 2 * 10u);
    file.SeekToBegin();
    CItemArray copy;
    CChunkStream stream;
    stream.SetFile(&file);
    copy.ReadChunk(stream, ChunkTag("COND"));
    EXPECT_EQ(Content(copy), before);
}

TEST(ItemArray, RebuildGivesRecordsTheirClassAgain)
{
    CLyricArray lyrics;
    // Only the length is filled in; without it the array could not tell where the record ends.
    Bytes line(50, 0);
    reinterpret_cast<TScoreItemRec*>(line.data())->length = 50;
    Append(lyrics, line);
    auto* record = reinterpret_cast<TScoreItemRec*>(lyrics.GetData());
    record->classWord = 0xDEAD; // as after a raw copy from elsewhere
    // With the kind wiped too, the record no longer says what it is, so the rebuild must take the
    // kind from the array's class. It works in place, so the pointer is read again afterwards.
    record->kind = 0;
    lyrics.RebuildItems();
    EXPECT_EQ(record->kind, CLyricArray::kItemKind);
    EXPECT_EQ(record->classWord, uint32_t(kClassLyricLine));
    EXPECT_EQ(record->length, 50);
}

TEST(ItemArray, BadInputIsRefusedAsBadFormat)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool chunk;
    };
    // Each row's header promises something its bytes do not bear out. In the first, nine records
    // are announced with four bytes left for them; in the raw row with too few records, the single
    // record of ten bytes already uses up the total of ten.
    const Case kCases[] = {
        {"chunk: count larger than the chunk",
         {'P', 'G', 'T', 'X', 0, 0, 0, 10, 0, 0, 0, 14, 0, 9, 0, 14, 0xFF, 0},
         true},
        {"chunk: negative byte total",
         {'P', 'G', 'T', 'X', 0, 0, 0, 6, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
         true},
        {"chunk: record longer than the chunk",
         {'P', 'G', 'T', 'X', 0, 0, 0, 16, 0, 0, 0, 48, 0, 1, 0, 48, 29, 0, 0, 0, 0, 0, 0, 0},
         true},
        {"raw: packed record past the bytes",
         {'A', 'R', 'R', 'Y', 0, 0, 1, 0, 14, 0, 0, 0, 40, 0, 9, 0, 0, 0, 0, 0, 0, 0},
         false},
        {"raw: fewer records than counted",
         {'A', 'R', 'R', 'Y', 0, 0, 2, 0, 10, 0, 0, 0, 10, 0, 255, 0, 0, 0, 0, 0, 0, 0},
         false},
        {"raw: bytes missing", {'A', 'R', 'R', 'Y', 0, 0, 1, 0, 100, 0, 0, 0, 10, 0}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CMemFile file(c.bytes.data(), c.bytes.size());
        CItemArray array;
        // Cleared before each read, so that the code checked below comes from this row and not
        // from an earlier one.
        gErrorCode = kErrNone;
        if (c.chunk) {
            CChunkStream stream;
            stream.SetFile(&file);
            EXPECT_THROW(array.ReadChunk(stream, ChunkTag("PGTX")), CUserException);
        } else {
            EXPECT_THROW(array.ReadFromFile(file), CUserException);
        }
        EXPECT_EQ(gErrorCode, kErrBadFormat);
        // Whatever was kept can be walked without leaving the block.
        for (int16_t i = 0; i < array.GetCount(); ++i)
            EXPECT_NE(array.GetAt(i), nullptr);
        gErrorCode = kErrNone;
    }
}
