// Rests, multi-measure rests, clefs and key signatures in the chunk form inside "BDAT": what is
// written is read back to the same record and consumes exactly the bytes written; records whose
// counts or fields do not fit are refused without reading past them.
#include "RestTestSupport.h"

#include "notation/Clef.h"
#include "notation/KeySig.h"
#include "notation/MultiRest.h"
#include "notation/Rest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

struct TFilled
{
    uint8_t kind;
    int16_t length;
    std::function<void(CBarItem&)> fill;
};

void FillHeader(CBarItem& item)
{
    item.Rec().time = 480;
    item.Rec().position = 512;
    item.Rec().flags = static_cast<uint8_t>(kItemInvisible | (0 << kVoiceShift));
    item.Rec().workFlags = 0x04;
    item.SetSizePercent(80);
}

TEST(RestStorage, ChunkFormRoundTripsForEveryKind)
{
    const TFilled kCases[] = {
        {CKeySig::kKind, CKeySig::kLength,
         [](CBarItem& item) {
             TKeySigRec& rec = item.As<CKeySig>().Rec();
             rec.key = 3;
             rec.previousKey = 9;
             rec.concertKey = 3;
             rec.flags = kKeySigAnnounce | (kCancelChanged << kKeySigCancelShift) | 0x40;
             rec.clef = 1;
             rec.symbolCount = 5;
             rec.xOffset = -125;
             rec.secondOffset = 40;
         }},
        {CClef::kKind, CClef::kLength,
         [](CBarItem& item) {
             TClefRec& rec = item.As<CClef>().Rec();
             rec.clef = kClefTenor;
             rec.line = 2;
             rec.xOffset = 355;
         }},
        {CMultiRest::kKind, CMultiRest::kLength,
         [](CBarItem& item) {
             TMultiRestRec& rec = item.As<CMultiRest>().Rec();
             rec.style =
                 kMultiRestSlanted | kMultiRestNumberBelow | (1 << kMultiRestStrokeShift) | 0xA0;
             rec.spare = 7;
             rec.inset = 60;
             rec.numberOffset = -15;
         }},
        {CRest::kKind, CRest::kLength,
         [](CBarItem& item) {
             TRestRec& rec = item.As<CRest>().Rec();
             rec.tupletDivisor = 3;
             rec.tupletMultiplier = 2;
             rec.rhythm = kRhythmBeamed | (1 << kRhythmDotShift);
             rec.value = static_cast<uint8_t>(4 << kValueCodeShift);
             rec.line = -3;
             rec.linkStaff = static_cast<uint8_t>(kLinkSlurStart | 0x10 | (7 << kRestStaffShift));
         }},
    };
    for (const TFilled& c : kCases) {
        SCOPED_TRACE(int(c.kind));
        TRecordBuffer record(c.kind, c.length);
        auto& item = reinterpret_cast<CBarItem&>(record.Item());
        FillHeader(item);
        c.fill(item);
        const auto bytes = WriteItemChunk(item);
        std::vector<unsigned char> place;
        int32_t left = -1;
        CBarItem& back = ReadItemChunk(bytes, place, left);
        EXPECT_EQ(left, 0);
        ASSERT_EQ(back.Header().length, c.length);
        EXPECT_EQ(0, std::memcmp(back.Bytes(), item.Bytes(), std::size_t(c.length)));
    }
}

TEST(RestStorage, KeySignatureFlagsAreStoredReversedAndOffsetsDividedByFive)
{
    TRecordBuffer record(CKeySig::kKind, CKeySig::kLength);
    TKeySigRec& rec = record.Item().As<CKeySig>().Rec();
    rec.flags = kKeySigSystemStart | kKeySigAlwaysErase; // bits 0 and 5
    rec.xOffset = 100;
    const auto bytes = WriteItemChunk(record.Item());
    // The body is the last 10 bytes: key, previous, concert, flags, clef, count, two offsets.
    ASSERT_GE(bytes.size(), 10u);
    const std::size_t body = bytes.size() - 10;
    EXPECT_EQ(bytes[body + 3], 0x80 | 0x04); // bit 0 stored as bit 7, bit 5 as bit 2
    EXPECT_EQ(bytes[body + 6], 0);
    EXPECT_EQ(bytes[body + 7], 20); // 100 / 5
}

TEST(RestStorage, RestMarksRoundTripAndDamagedListsAreCut)
{
    // A rest with one fermata.
    TRecordBuffer record(CRest::kKind, CRest::kLength + 8);
    CRest& rest = record.Item().As<CRest>();
    rest.Rec().value = static_cast<uint8_t>((3 << kValueCodeShift) | (1 << kValueMarkShift));
    TNoteMark mark{};
    mark.length = 8;
    mark.code = kMarkFermata;
    mark.y = 60;
    std::memcpy(rest.Bytes() + CRest::kLength, &mark, 8);
    {
        const auto bytes = WriteItemChunk(rest);
        std::vector<unsigned char> place;
        int32_t left = -1;
        CBarItem& back = ReadItemChunk(bytes, place, left);
        EXPECT_EQ(left, 0);
        ASSERT_EQ(back.Header().length, CRest::kLength + 8);
        EXPECT_EQ(0, std::memcmp(back.Bytes(), rest.Bytes(), std::size_t(CRest::kLength + 8)));
    }
    // The count says three marks, the record holds one: the reader keeps what fits, never
    // reading beyond the record, and the stream is left exactly at the record's end.
    rest.Rec().value = static_cast<uint8_t>((3 << kValueCodeShift) | (3 << kValueMarkShift));
    const auto bytes = WriteItemChunk(rest);
    std::vector<unsigned char> place;
    int32_t left = -1;
    CBarItem& back = ReadItemChunk(bytes, place, left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(back.As<CRest>().GetMarkCount(), 1);
    EXPECT_EQ(back.Header().length, CRest::kLength + 8);
    EXPECT_EQ(back.As<CRest>().GetMark(0)->code, kMarkFermata);
}

TEST(RestStorage, RecordsTooShortOrWithBadValuesAreMarkedDeleted)
{
    struct Case
    {
        const char* what;
        uint8_t kind;
        int16_t length;
        int valueOffset; // a byte to set, or -1
        uint8_t value;
    };
    const Case kCases[] = {
        {"short key signature", CKeySig::kKind, 20, -1, 0},
        {"short clef", CClef::kKind, 16, -1, 0},
        {"short multi-measure rest", CMultiRest::kKind, 18, -1, 0},
        {"short rest", CRest::kKind, 18, -1, 0},
        {"key outside the table", CKeySig::kKind, CKeySig::kLength, 14, 15},
        {"clef outside the table", CClef::kKind, CClef::kLength, 14, 14},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TRecordBuffer record(c.kind, c.length);
        if (c.valueOffset >= 0)
            record.bytes[std::size_t(c.valueOffset)] = c.value;
        const auto bytes = WriteItemChunk(record.Item());
        std::vector<unsigned char> place;
        int32_t left = -1;
        CBarItem& back = ReadItemChunk(bytes, place, left);
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(back.IsDeleted());
    }
}

TEST(RestStorage, PackedRestWithMoreMarksThanItHoldsIsCut)
{
    // The older packed form is the record as it lay in memory; checking it cuts the list.
    TRecordBuffer record(CRest::kKind, CRest::kLength);
    CRest& rest = record.Item().As<CRest>();
    rest.Rec().value = static_cast<uint8_t>((3 << kValueCodeShift) | (5 << kValueMarkShift));
    rest.UpdateFonts(nullptr);
    EXPECT_EQ(rest.GetMarkCount(), 0);
    EXPECT_EQ(rest.ComputeLength(), CRest::kLength);
    EXPECT_FALSE(rest.IsDeleted());
}

} // namespace
