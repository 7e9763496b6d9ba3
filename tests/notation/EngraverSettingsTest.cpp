// The engraver settings record: its defaults, and the "ENGR" chunk written and read back.
#include "notation/EngraverSettings.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the engraver settings record as raw bytes and as the chunk it is stored in. Helpers build
// a default record, poke 16-bit values by byte offset, write a record to memory through a chunk
// stream and read it back. Record and chunk body use the same offsets, so one offset names a value
// on both sides, with 8 header bytes in front in the file. The tests follow a record through Write
// and Read, covering values divided by 5, the tail that is never stored, and bodies that are
// refused. A refusal goes through the global gErrorCode as well as an exception, so tests clear it
// before and after.
const uint32_t kTag = ChunkTag("ENGR");

// SetDefaults leaves the bytes from 84 on untouched, so the record is zeroed first; otherwise a
// memcmp over the whole struct would compare indeterminate bytes.
TEngraverSettings Defaults()
{
    TEngraverSettings settings;
    std::memset(&settings, 0, sizeof settings);
    settings.SetDefaults();
    return settings;
}

// Reads in the machine's own byte order, unlike BigEndianAt, which reads file bytes. Going by
// offset lets a test reach reserved values without naming a field, and memcpy avoids an aliasing
// cast.
int16_t ValueAt(const TEngraverSettings& settings, int offset)
{
    int16_t value;
    std::memcpy(&value, reinterpret_cast<const char*>(&settings) + offset, sizeof value);
    return value;
}

void SetValueAt(TEngraverSettings& settings, int offset, int16_t value)
{
    std::memcpy(reinterpret_cast<char*>(&settings) + offset, &value, sizeof value);
}

std::vector<unsigned char> Write(const TEngraverSettings& settings)
{
    CMemFile file;
    {
        // The inner scope ends the stream before the bytes are fetched, and Flush has by then
        // pushed out whatever it still buffered.
        CChunkStream stream;
        stream.SetFile(&file);
        settings.Write(stream, kTag);
        stream.Flush();
    }
    return file.GetBytes();
}

void Read(const std::vector<unsigned char>& bytes, TEngraverSettings& settings)
{
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    settings.Read(stream, kTag);
}

// A chunk "ENGR" with the given body.
std::vector<unsigned char> Chunk(const std::vector<unsigned char>& body)
{
    // The length counts the body alone, without the 8 bytes of tag and length, and goes out high
    // byte first: 84 becomes 0, 0, 0, 84.
    uint32_t length = static_cast<uint32_t>(body.size());
    std::vector<unsigned char> bytes = {'E',
                                        'N',
                                        'G',
                                        'R',
                                        static_cast<unsigned char>(length >> 24),
                                        static_cast<unsigned char>(length >> 16),
                                        static_cast<unsigned char>(length >> 8),
                                        static_cast<unsigned char>(length)};
    for (unsigned char b : body)
        bytes.push_back(b);
    return bytes;
}

int16_t BigEndianAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    // The cast to 16 bits restores the sign: FF F9 gives 65529 as an int and -7 as the result. The
    // caller must make sure that two bytes exist at the offset.
    return static_cast<int16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

} // namespace

TEST(EngraverSettings, Defaults)
{
    struct Case
    {
        int offset;
        int16_t value;
    };
    // clang-format off
    const Case kCases[] = {
        {0, 3},
        {2, 4},
        {4, 720},
        {6, 1080},
        {8, 840},
        {16, 15},
        {18, 30},
        {20, 60},
        {22, 12},
        {24, 10},
        {32, 1440},
        {34, 120},
        {36, 120},
        {38, 600},
        {40, 420},
        {42, 300},
        {44, 180},
        {46, 240},
        {64, 1},
        {66, 0},
        {68, 60},
        {70, 65},
        {72, 2},
        {74, 16},
    };
    // clang-format on
    TEngraverSettings settings;
    // With this pattern underneath, a value that SetDefaults failed to set would read as 0x5555
    // instead of passing as a zero.
    std::memset(&settings, 0x55, sizeof settings);
    settings.SetDefaults();
    for (const Case& c : kCases)
        EXPECT_EQ(ValueAt(settings, c.offset), c.value) << "offset " << c.offset;
    // The reserved values default to 0; the unstored tail is left as it was.
    const int kReserved[] = {10, 12, 14, 26, 28, 30, 48, 50, 52,
                             54, 56, 58, 60, 62, 76, 78, 80, 82};
    for (int offset : kReserved)
        EXPECT_EQ(ValueAt(settings, offset), 0) << "offset " << offset;
    EXPECT_EQ(ValueAt(settings, 84), 0x5555);

    // Until a document or the preferences supply settings, the defaults are in force.
    ASSERT_NE(gEngraver, nullptr);
    // Only the 84 stored bytes are compared, because the tail of the local record still holds the
    // 0x55 pattern.
    EXPECT_EQ(std::memcmp(gEngraver, &settings, 84), 0);
}

TEST(EngraverSettings, DefaultsWriteAnEightyFourByteBody)
{
    std::vector<unsigned char> bytes = Write(Defaults());
    ASSERT_EQ(bytes.size(), 8u + TEngraverSettings::kBodySize);
    EXPECT_EQ(std::memcmp(bytes.data(), "ENGR", 4), 0);
    // The 32-bit length is checked as two halves: the high one is 0 and the low one holds the 84.
    EXPECT_EQ(BigEndianAt(bytes, 4), 0);
    EXPECT_EQ(BigEndianAt(bytes, 6), 84);

    struct Case
    {
        int bodyOffset;
        int16_t stored;
    };
    // clang-format off
    const Case kCases[] = {
        {0, 3},
        {2, 4}, // counts as they are
        {4, 144},
        {6, 216},
        {8, 168}, // distances divided by 5
        {16, 3},
        {22, 2}, // stem 12 is stored as 2
        {32, 288},
        {42, 60},
        {44, 36},
        {46, 48},
        {64, 1},
        {68, 60},
        {70, 65},
        {72, 2},
        {74, 16}, // as they are
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(BigEndianAt(bytes, 8 + c.bodyOffset), c.stored) << "offset " << c.bodyOffset;
}

// One trip through the file may change a default, but only once: 12 becomes 10, and 10 is written
// as the same 2 again.
TEST(EngraverSettings, DefaultsReadBackWithTheStemRoundedToFives)
{
    TEngraverSettings read;
    std::memset(&read, 0, sizeof read);
    Read(Write(Defaults()), read);

    TEngraverSettings expected = Defaults();
    expected.m_stemThickness = 10; // 12 is not a multiple of 5: stored as 2, read as 10
    // The whole struct can be compared because both records began zeroed and Read leaves the tail
    // alone.
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0);

    // Read and written again, nothing changes any more.
    EXPECT_EQ(Write(read), Write(Defaults()));
}

TEST(EngraverSettings, EveryStoredValueRoundTrips)
{
    TEngraverSettings settings = Defaults();
    // Distinct values in every stored field, multiples of 5 where the file divides by 5.
    for (int offset = 0; offset < TEngraverSettings::kBodySize; offset += 2) {
        bool scaled = (offset >= 4 && offset <= 62) || offset >= 76;
        // Scaled values are negative and the others positive, so no two offsets share a value and
        // a swapped pair would show. Offset 4 gets 5 * -35 = -175, stored as -35; offset 74 gets
        // 75 * 7 = 525, stored as it is.
        int16_t value = static_cast<int16_t>((offset + 1) * (scaled ? -35 : 7));
        SetValueAt(settings, offset, value);
    }
    settings.m_measuresPerSystem = 6;
    settings.m_systemsPerPage = 2;
    std::memset(settings.m_unstored, 0x77, sizeof settings.m_unstored);

    TEngraverSettings read;
    // The tail here differs from the 0x77 in the source, so a tail byte carried through the file
    // would be noticed.
    std::memset(&read, 0x11, sizeof read);
    Read(Write(settings), read);
    for (int offset = 0; offset < TEngraverSettings::kBodySize; offset += 2) {
        // Offset 64 is the accidental distance, which Read sets to 1 whatever the file holds; the
        // source had 65 * 7 = 455 there.
        int16_t expected = offset == 64 ? 1 : ValueAt(settings, offset);
        EXPECT_EQ(ValueAt(read, offset), expected) << "offset " << offset;
    }
    // Bytes 84-99 are not stored and stay as the reader had them.
    EXPECT_EQ(read.m_unstored[0], 0x11);
    EXPECT_EQ(read.m_unstored[15], 0x11);
}

// Division by 5 drops the remainder towards zero, for negative values too: -7 is stored as -1 and
// read as -5, where rounding down would give -10.
TEST(EngraverSettings, ScaledValuesLoseTheirRemainder)
{
    struct Case
    {
        int offset;
        int16_t value;
        int16_t readBack;
    };
    // clang-format off
    const Case kCases[] = {
        {22, 12, 10},
        {22, -7, -5},
        {4, 723, 720},
        {82, 9, 5},
        {0, 7, 7},
        {72, 3, 3},
        {74, 999, 999}, // unscaled fields keep every value
    };
    // clang-format on
    for (const Case& c : kCases) {
        TEngraverSettings settings = Defaults();
        SetValueAt(settings, c.offset, c.value);
        TEngraverSettings read = Defaults();
        Read(Write(settings), read);
        EXPECT_EQ(ValueAt(read, c.offset), c.readBack) << "offset " << c.offset;
    }
}

// The distance is written faithfully but ignored on reading. Neither the stored 37 nor the 9
// already in the record survives.
TEST(EngraverSettings, AccidentalDistanceIsOneAfterEveryRead)
{
    TEngraverSettings settings = Defaults();
    settings.m_accidentalDistance = 37;
    std::vector<unsigned char> bytes = Write(settings);
    EXPECT_EQ(BigEndianAt(bytes, 8 + 64), 37);
    TEngraverSettings read = Defaults();
    read.m_accidentalDistance = 9;
    Read(bytes, read);
    EXPECT_EQ(read.m_accidentalDistance, 1);
}

TEST(EngraverSettings, ALongerBodyIsReadAsFarAsItGoes)
{
    const std::vector<unsigned char> written = Write(Defaults());
    std::vector<unsigned char> body(written.begin() + 8, written.end());
    // Twelve filler bytes follow the 84 known ones, and the chunk's length counts them. The 0x42
    // added afterwards lies outside that length, so reading it next shows that Read skipped the
    // filler.
    body.resize(96, 0xEE);
    std::vector<unsigned char> bytes = Chunk(body);
    bytes.push_back(0x42);

    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    TEngraverSettings read = Defaults();
    // Called directly and not through the helper, since the stream has to outlive the read for its
    // position to be checked.
    read.Read(stream, kTag);
    EXPECT_EQ(read.m_multiRestMaximum, 16);
    EXPECT_EQ(stream.ReadByte(), 0x42); // the next thing after the chunk
}

TEST(EngraverSettings, BadBodiesAreRefusedAndChangeNothing)
{
    const std::vector<unsigned char> written = Write(Defaults());
    const std::vector<unsigned char> good(written.begin() + 8, written.end());
    struct Case
    {
        const char* what;
        int offset; // body offset to change, -1 none
        int16_t value;
        size_t length; // body bytes kept
    };
    // clang-format off
    const Case kCases[] = {
        {"no measures per system", 0, 0, 84},
        {"negative measures per system", 0, -3, 84},
        {"no systems per page", 2, 0, 84},
        {"negative systems per page", 2, -32768, 84},
        {"a body that ends early", -1, 0, 40},
        {"an empty body", -1, 0, 0},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> body = good;
        if (c.offset >= 0) {
            // Stores the value high byte first, as in the file: -3 is FFFD and becomes FF, FD.
            body[c.offset] = static_cast<unsigned char>(static_cast<uint16_t>(c.value) >> 8);
            body[c.offset + 1] = static_cast<unsigned char>(c.value);
        }
        // Cutting happens before Chunk computes the length, so the header agrees with the
        // shortened body and the refusal comes from the body being too small.
        body.resize(c.length);
        TEngraverSettings settings = Defaults();
        // 13 is neither the default 12 nor the 10 that the good body would give, so a read that
        // stored part of the body before refusing it would be caught.
        settings.m_stemThickness = 13;
        TEngraverSettings before = settings;
        gErrorCode = 0;
        EXPECT_THROW(Read(Chunk(body), settings), CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
        EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
    }
    gErrorCode = 0;
}

// The same test of the counts can be made without a file: the default counts 3 and 4 pass, and a
// zero is refused with the error that a bad body gives.
TEST(EngraverSettings, CheckCounts)
{
    TEngraverSettings settings = Defaults();
    EXPECT_NO_THROW(settings.CheckCounts());
    settings.m_systemsPerPage = 0;
    gErrorCode = 0;
    EXPECT_THROW(settings.CheckCounts(), CException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    gErrorCode = 0;
}
