/*
 * Pins down the chunk stream's byte format by writing through one stream, comparing the raw bytes,
 * and usually reading them back through a second stream on a copy in a memory file. Where the
 * expected bytes are spelled out, a writer and a reader that were wrong in the same way would
 * still be caught. Damaged input goes through a reader that must both throw and set the global
 * error code. That code and the allocation-failure switch outlive a test, so whoever changes them
 * puts them back.
 */
#include "model/ChunkStream.h"

#include "foundation/Errors.h"
#include "platform/MemFile.h"
#include "platform/MemoryException.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Runs the writer on a stream over a memory file and returns what reached the file.
template <class Writer> Bytes Written(Writer write)
{
    CMemFile file;
    {
        // The inner scope ends the stream's life before the bytes are taken, while the file it
        // points to still exists.
        CChunkStream stream;
        stream.SetFile(&file);
        write(stream);
    }
    return file.GetBytes();
}

// Expects the reader to fail with the bad-format error.
template <class Reader> void ExpectBadFormat(const Bytes& bytes, Reader read)
{
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    // Cleared first, so that a code left by an earlier failure cannot satisfy the check below.
    gErrorCode = kErrNone;
    EXPECT_THROW(read(stream), CUserException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    // The code is global; clearing it keeps this expected failure out of the next case.
    gErrorCode = kErrNone;
}

} // namespace

// The division drops the remainder toward zero, so a round trip loses it: -7 is stored as -1 and
// read back as -5, while 4 and -4 both become 0. At the top of the range 32767 is stored as 6553
// (0x1999) and comes back as 32765.
TEST(ChunkStream, ScaledShortsAreStoredDividedByFive)
{
    struct Case
    {
        int16_t value;
        Bytes stored;
        int16_t readBack;
    };
    const Case kCases[] = {
        {-7, {0xFF, 0xFF}, -5}, {7, {0x00, 0x01}, 5},       {4, {0x00, 0x00}, 0},
        {-4, {0x00, 0x00}, 0},  {1000, {0x00, 0xC8}, 1000}, {32767, {0x19, 0x99}, 32765},
    };
    for (const Case& c : kCases) {
        Bytes bytes = Written([&](CChunkStream& s) { s.WriteScaledShort(c.value); });
        EXPECT_EQ(bytes, c.stored) << c.value;
        CMemFile file(bytes.data(), bytes.size());
        CChunkStream stream;
        stream.SetFile(&file);
        EXPECT_EQ(stream.ReadScaledShort(), c.readBack) << c.value;
    }
}

TEST(ChunkStream, ScaledArraysAndLongs)
{
    const int16_t shorts[3] = {-7, 12, 100};
    const int32_t longs[2] = {-7, 500001};
    Bytes bytes = Written([&](CChunkStream& s) {
        s.WriteScaledShorts(shorts, 3);
        s.WriteScaledLongs(longs, 2);
    });
    // The shorts become -1, 2 and 20 in two bytes each; the longs become -1 and 100000
    // (0x000186A0) in four bytes each, with no count or padding between the arrays.
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFF, 0x00, 0x02, 0x00, 0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01,
                            0x86, 0xA0}));
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    int16_t readShorts[3];
    stream.ReadScaledShorts(readShorts, 3);
    EXPECT_EQ(readShorts[0], -5);
    EXPECT_EQ(readShorts[1], 10);
    EXPECT_EQ(readShorts[2], 100);
    EXPECT_EQ(stream.ReadScaledLong(), -5);
    EXPECT_EQ(stream.ReadScaledLong(), 500000);
}

// The raw bytes must not depend on the byte order of the machine: 0x1234 is stored as 12 34, and a
// tag's letters appear in reading order.
TEST(ChunkStream, NumbersAreBigEndian)
{
    Bytes bytes = Written([](CChunkStream& s) {
        s.WriteShort(0x1234);
        s.WriteLong(-2);
        s.WriteTag(ChunkTag("BDAT"));
        s.WriteByte(0xAB);
    });
    EXPECT_EQ(bytes, (Bytes{0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 'B', 'D', 'A', 'T', 0xAB}));
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    EXPECT_EQ(stream.ReadShort(), 0x1234);
    EXPECT_EQ(stream.ReadLong(), -2);
    EXPECT_EQ(stream.ReadTag(), ChunkTag("BDAT"));
    EXPECT_EQ(stream.ReadByte(), 0xAB);
}

// A string is one length byte, its characters and, when that makes an odd total, one zero byte.
// "ab" takes 1 + 2 = 3 bytes and is padded to 4, while "a" and "abc" need no pad.
TEST(ChunkStream, StringsTakeAnEvenNumberOfBytes)
{
    struct Case
    {
        const char* text;
        Bytes stored;
    };
    const Case kCases[] = {
        {"", {0x00, 0x00}},
        {"a", {0x01, 'a'}},
        {"ab", {0x02, 'a', 'b', 0x00}},
        {"abc", {0x03, 'a', 'b', 'c'}},
    };
    for (const Case& c : kCases) {
        Bytes bytes = Written([&](CChunkStream& s) {
            s.WritePString(c.text);
            // The short acts as a marker after the string: if the reader took one byte too few or
            // too many, it would not read back as 0x7777.
            s.WriteShort(0x7777);
        });
        Bytes expected = c.stored;
        expected.insert(expected.end(), {0x77, 0x77});
        EXPECT_EQ(bytes, expected) << c.text;
        CMemFile file(bytes.data(), bytes.size());
        CChunkStream stream;
        stream.SetFile(&file);
        char text[32];
        stream.ReadPString(text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(stream.ReadShort(), 0x7777) << "the pad byte is consumed";
    }
}

// The string takes 1 + 40 bytes and a pad, 42 in all. A 32-byte buffer gets 31 characters and the
// terminator, but the reader must still step over the other 9 characters and the pad, or the short
// that follows would be read from inside the text.
TEST(ChunkStream, LongStringIsCutToTheBufferAndReadWhole)
{
    const std::string text(40, 'x');
    Bytes bytes = Written([&](CChunkStream& s) {
        s.BeginChunk(ChunkTag("TEST"));
        s.WritePString(text.c_str());
        s.WriteShort(0x1357);
        s.EndChunk();
    });
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(ChunkTag("TEST"));
    char field[32];
    // Filled with a visible character so that a missing terminator would show up in the
    // comparison.
    std::memset(field, '#', sizeof field);
    stream.ReadPString(field, sizeof field);
    EXPECT_EQ(std::string(field), std::string(31, 'x'));
    EXPECT_EQ(stream.ReadShort(), 0x1357);
    EXPECT_EQ(stream.GetBytesLeft(), 0);
}

// The length has only one byte, so 258 is stored as 258 - 256 = 2, and just two characters follow
// it. The length byte thus still agrees with the text in the file, and 1 + 2 bytes are padded to
// 4.
TEST(ChunkStream, WriterTakesTheLengthModulo256)
{
    const std::string text(258, 'y');
    Bytes bytes = Written([&](CChunkStream& s) { s.WritePString(text.c_str()); });
    EXPECT_EQ(bytes, (Bytes{0x02, 'y', 'y', 0x00}));
}

TEST(ChunkStream, ChunkLengthCountsTheBodyWithItsVersion)
{
    Bytes versioned = Written([](CChunkStream& s) {
        s.BeginChunk(ChunkTag("PAGE"), 3);
        s.WriteShort(9);
        s.EndChunk();
    });
    // The length 4 is the two-byte version plus the two-byte short; the tag and the length field
    // itself are not counted.
    EXPECT_EQ(versioned, (Bytes{'P', 'A', 'G', 'E', 0, 0, 0, 4, 0, 3, 0, 9}));

    Bytes plain = Written([](CChunkStream& s) {
        s.BeginChunk(ChunkTag("PAGE"));
        s.WriteShort(9);
        s.EndChunk();
    });
    EXPECT_EQ(plain, (Bytes{'P', 'A', 'G', 'E', 0, 0, 0, 2, 0, 9}));

    Bytes untagged = Written([](CChunkStream& s) {
        // A tag of 0 writes no tag, so the chunk starts with its length: 2 bytes of version and 1
        // of body make 3.
        s.BeginChunk(0, 1);
        s.WriteByte(5);
        s.EndChunk(7); // the version is patched when the chunk ends
    });
    EXPECT_EQ(untagged, (Bytes{0, 0, 0, 3, 0, 7, 5}));
}

TEST(ChunkStream, BufferGrowsBeforeItIsFull)
{
    CMemFile file;
    CChunkStream stream;
    stream.SetFile(&file);
    stream.BeginChunk(ChunkTag("BIGS"));
    EXPECT_EQ(stream.GetBufferSize(), CChunkStream::kBufferStep);
    // Eight bytes less than a step, so together with the tag and length the chunk fills exactly
    // one step in the file. The buffer must have grown to two steps by then, although the body
    // alone is smaller than one.
    Bytes body(CChunkStream::kBufferStep - 8, 0x5A);
    stream.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    EXPECT_EQ(stream.GetBufferSize(), 2 * CChunkStream::kBufferStep);
    stream.EndChunk();
    ASSERT_EQ(file.GetBytes().size(), std::size_t(CChunkStream::kBufferStep));
    // Offsets 4 to 7 hold the big-endian length, so offset 7 is its lowest byte.
    EXPECT_EQ(file.GetBytes()[7], (CChunkStream::kBufferStep - 8) & 0xFF);

    // A larger chunk read back whole.
    file.SeekToBegin();
    // The same stream turns from writing to reading once the file is back at its start; ReadChunk
    // returns the length of the body.
    EXPECT_EQ(stream.ReadChunk(ChunkTag("BIGS")), CChunkStream::kBufferStep - 8);
    Bytes readBack(body.size());
    stream.ReadBytes(readBack.data(), static_cast<int32_t>(readBack.size()));
    EXPECT_EQ(readBack, body);
}

// A font spec is two shorts in the machine's byte order, one byte and a pad byte; in the file the
// shorts are big-endian, so -1 and 12 become FF FF 00 0C. The sizes checked are 6 for the spec, 2
// longs for the point and 4 for the rectangle.
TEST(ChunkStream, FontSpecPointAndRectRoundTrip)
{
    unsigned char spec[6] = {};
    const int16_t index = -1, points = 12;
    std::memcpy(spec, &index, 2);
    std::memcpy(spec + 2, &points, 2);
    spec[4] = 5;
    spec[5] = 0xEE; // the pad byte is written as 0
    const int32_t point[2] = {-3, 70000};
    const int32_t rect[4] = {1, 2, -3, 4};
    Bytes bytes = Written([&](CChunkStream& s) {
        s.WriteFontSpec(spec);
        s.WritePoint(point);
        s.WriteRect(rect);
    });
    ASSERT_EQ(bytes.size(), 6u + 8u + 16u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0, 12, 5, 0}));
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    unsigned char specBack[6];
    int32_t pointBack[2], rectBack[4];
    stream.ReadFontSpec(specBack);
    stream.ReadPoint(pointBack);
    stream.ReadRect(rectBack);
    // The pad was stored as 0 and reads back as 0, so the expected spec must drop its 0xEE before
    // the comparison.
    spec[5] = 0;
    EXPECT_EQ(std::memcmp(specBack, spec, 6), 0);
    EXPECT_EQ(std::memcmp(pointBack, point, sizeof point), 0);
    EXPECT_EQ(std::memcmp(rectBack, rect, sizeof rect), 0);
}

// The longs lie at offsets 8 and 12 and the next tag at 16. After the first long the reader stands
// at 12, so going back 4 gives 8; counted from the chunk's end it would give 12, which is the
// second long.
TEST(ChunkStream, RelativeSeekCountsFromWhatWasConsumed)
{
    Bytes bytes = Written([](CChunkStream& s) {
        s.BeginChunk(ChunkTag("ONE "));
        s.WriteLong(0x11111111);
        s.WriteLong(0x22222222);
        s.EndChunk();
        s.WriteTag(ChunkTag("TWO "));
    });
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(ChunkTag("ONE "));
    EXPECT_EQ(stream.ReadLong(), 0x11111111);
    // 4 bytes of the chunk are unread; back 4 from what was consumed is the first long again.
    stream.Seek(-4, CFile::current);
    EXPECT_EQ(stream.ReadLong(), 0x11111111);
    EXPECT_EQ(stream.ReadLong(), 0x22222222);
    EXPECT_EQ(stream.ReadTag(), ChunkTag("TWO "));
}

TEST(ChunkStream, SkipMovesWithinTheChunk)
{
    Bytes bytes = Written([](CChunkStream& s) {
        s.BeginChunk(ChunkTag("SKIP"));
        s.WriteShort(1);
        s.WriteShort(2);
        s.WriteShort(3);
        s.EndChunk();
    });
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(ChunkTag("SKIP"));
    stream.Skip(2);
    EXPECT_EQ(stream.ReadShort(), 2);
    // Two bytes skipped and two read put the reader at 4, so -4 returns exactly to the start of
    // the body, the furthest back a skip may go.
    stream.Skip(-4);
    EXPECT_EQ(stream.ReadShort(), 1);
    // Four of the six body bytes are still unread here; closing gives them up.
    stream.CloseChunk();
    EXPECT_EQ(stream.GetBytesLeft(), 0);
}

TEST(ChunkStream, BadInputIsRefusedAsBadFormat)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*read)(CChunkStream&);
    };
    const Case kCases[] = {
        {"negative chunk length",
         {'B', 'D', 'A', 'T', 0xFF, 0xFF, 0xFF, 0xF0, 0, 0},
         [](CChunkStream& s) { s.ReadChunk(ChunkTag("BDAT")); }},
        {"chunk length past the end",
         {'B', 'D', 'A', 'T', 0x7F, 0xFF, 0xFF, 0xFF, 0, 0},
         [](CChunkStream& s) { s.ReadChunk(ChunkTag("BDAT")); }},
        {"chunk length one byte too long",
         {'B', 'D', 'A', 'T', 0, 0, 0, 3, 1, 2},
         [](CChunkStream& s) { s.ReadChunk(ChunkTag("BDAT")); }},
        {"truncated length field",
         {'B', 'D', 'A', 'T', 0, 0},
         [](CChunkStream& s) { s.ReadChunk(ChunkTag("BDAT")); }},
        {"read straddling the chunk end",
         {0, 0, 0, 3, 1, 2, 3, 4, 5, 6},
         [](CChunkStream& s) {
             s.ReadChunk(0);
             s.ReadShort();
             // Only one body byte is left for this short. The file itself goes on, so it is the
             // chunk's end that must stop the read.
             s.ReadShort();
         }},
        {"string longer than its chunk",
         {0, 0, 0, 4, 40, 'a', 'b', 'c', 'd', 'e'},
         [](CChunkStream& s) {
             s.ReadChunk(0);
             char text[64];
             // The length byte claims 40 characters where the chunk has 3 more bytes; the larger
             // buffer cannot be what limits the read.
             s.ReadPString(text, sizeof text);
         }},
        {"string past the end of the file",
         {9, 'a', 'b'},
         [](CChunkStream& s) {
             char text[64];
             s.ReadPString(text, sizeof text);
         }},
        {"count larger than its chunk",
         {0, 0, 0, 4, 0, 1, 0, 2},
         [](CChunkStream& s) {
             s.ReadChunk(0);
             int16_t values[100];
             // The count is 1 * 50, or 100 bytes, with 2 left in the chunk. The array has room for
             // 50 values, so the refusal has to come from the chunk's length.
             s.ReadShorts(values, s.ReadShort() * 50);
         }},
        {"negative count",
         {0, 0, 0, 2, 0xFF, 0xFF},
         [](CChunkStream& s) {
             s.ReadChunk(0);
             int32_t values[1];
             // The bytes FF FF give a count of -1, which must be refused rather than taken as
             // nothing to read.
             s.ReadLongs(values, s.ReadShort());
         }},
        {"skip back before the buffer",
         {0, 0, 0, 2, 1, 2},
         [](CChunkStream& s) {
             s.ReadChunk(0);
             s.ReadByte();
             // One byte was consumed, so two back would land at -1.
             s.Skip(-2);
         }},
        {"skip past the chunk",
         {0, 0, 0, 2, 1, 2, 3},
         [](CChunkStream& s) {
             s.ReadChunk(0);
             s.ReadByte();
             s.Skip(5);
         }},
        {"empty file", {}, [](CChunkStream& s) { s.ReadLong(); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ExpectBadFormat(c.bytes, c.read);
    }
}

TEST(ChunkStream, ReadsDirectlyOnTheFileAfterAChunkIsUsedUp)
{
    // A list tag and count written raw between chunks, as the score lists are.
    Bytes bytes = Written([](CChunkStream& s) {
        s.WriteTag(ChunkTag("PAGL"));
        s.WriteShort(1);
        s.BeginChunk(ChunkTag("PAGE"));
        s.WriteShort(42);
        s.EndChunk();
        s.WriteLong(-1);
    });
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    EXPECT_EQ(stream.ReadTag(), ChunkTag("PAGL"));
    EXPECT_EQ(stream.ReadShort(), 1);
    EXPECT_EQ(stream.ReadChunk(ChunkTag("PAGE")), 2);
    EXPECT_EQ(stream.ReadShort(), 42);
    // The two body bytes are used up, so this long comes from the file behind the chunk without a
    // call to CloseChunk.
    EXPECT_EQ(stream.ReadLong(), -1);
}

TEST(ChunkStream, OutOfMemoryWhileGrowingRaisesError100)
{
    CMemFile file;
    CChunkStream stream;
    stream.SetFile(&file);
    stream.BeginChunk(ChunkTag("OOM "));
    Bytes body(CChunkStream::kBufferStep, 1);
    // Set only after BeginChunk and the body's construction, so that the failure falls on the
    // growth inside WriteBytes. A body of a whole step is enough to force that growth.
    GlobalSetFailAfter(0);
    gErrorCode = kErrNone;
    EXPECT_THROW(stream.WriteBytes(body.data(), static_cast<int32_t>(body.size())),
                 CMemoryException);
    // Switched off before the remaining checks, so that later allocations work again.
    GlobalSetFailAfter(-1);
    EXPECT_EQ(gErrorCode, kErrOutOfMemory);
    gErrorCode = kErrNone;
}
