// Score files of older versions ("ZNP0", "ZNP1"): read through the document, never written.
#include "DocTestSupport.h"

#include "foundation/Errors.h"
#include "model/AllotTable.h"
#include "model/BarArray.h"
#include "model/ChunkStream.h"
#include "model/DeviceArray.h"
#include "model/LineArray.h"
#include "model/LyricArray.h"
#include "model/PageArray.h"
#include "model/PageTextArray.h"
#include "model/PatchArray.h"
#include "model/TrackArray.h"
#include "model/TrkBarArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

void PutLittle(TBytes& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

void PutTag(TBytes& bytes, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(tag[i]));
}

// An older file of one track and no bars: the settings block, the score record and the arrays,
// up to the patch array. The score record's tag can be changed.
TBytes OldFile(const char* scoreTag = "SCOR")
{
    TBytes bytes;
    PutTag(bytes, "ZNP1");
    PutLittle(bytes, 58, 4);
    for (uint32_t value : {0x301u, 0x300u, 0u, 100u, 0u, 100u, 0u})
        PutLittle(bytes, value, 2);
    PutLittle(bytes, 0, 4); // reserved
    for (uint32_t value : {12240u, 15840u, 720u, 720u, 720u, 720u})
        PutLittle(bytes, value, 4);
    for (int i = 0; i < 4; ++i)
        PutLittle(bytes, 0, 4); // window rectangle
    PutTag(bytes, scoreTag);
    PutLittle(bytes, 54, 4);
    TBytes head(54, 0);
    head[4] = 1;  // play repeats
    head[16] = 1; // one track
    bytes.insert(bytes.end(), head.begin(), head.end());

    CMemFile arrays;
    CTrackArray tracks;
    auto* track = static_cast<CTrack*>(tracks.InsertEmpty(0));
    track->Init(kTrackPitched, 0, kFiveLineMask);
    tracks.WriteToFile(arrays, ChunkTag("TRKS"));
    CPageArray().WriteToFile(arrays, ChunkTag("PAGS"));
    CLineArray().WriteToFile(arrays, ChunkTag("LINS"));
    CBarArray().WriteToFile(arrays, ChunkTag("BARS"));
    CTrkBarArray().WriteToFile(arrays, ChunkTag("TBAR"));
    CPageTextArray().WriteToFile(arrays, ChunkTag("PTXT"));
    CLyricArray().WriteToFile(arrays, ChunkTag("LYRC"));
    const TBytes& raw = arrays.GetBytes();
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    PutTag(bytes, "FNTS");
    PutLittle(bytes, 34, 2);
    PutLittle(bytes, 0, 2);
    PutLittle(bytes, 0, 4);
    CMemFile routing;
    CDeviceArray().WriteToFile(routing, ChunkTag("ODEV"));
    CPatchArray().WriteToFile(routing, ChunkTag("PACH"));
    bytes.insert(bytes.end(), routing.GetBytes().begin(), routing.GetBytes().end());
    return bytes;
}

// A tail record: tag, length and body.
void PutRecord(TBytes& bytes, const char* tag, const TBytes& body)
{
    PutTag(bytes, tag);
    PutLittle(bytes, uint32_t(body.size()), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
}

// An "ENGR" body of n bytes holding 16-bit values 1, 2, 3 ...
TBytes EngraverBody(int n)
{
    TBytes body;
    for (int i = 0; i < n / 2; ++i)
        PutLittle(body, uint32_t(i + 1), 2);
    return body;
}

} // namespace

TEST(OldFile, FileEndingAfterThePatchesReadsCompletely)
{
    CZinDoc doc;
    ASSERT_EQ(LoadBytes(doc, OldFile()), 0);
    EXPECT_EQ(doc.GetScore().GetTrackCount(), 1);
    EXPECT_EQ(doc.GetScore().Switches().playRepeats, 1);
    EXPECT_EQ(doc.GetScorePaper().GetMargins().left, 36);
    // Read once, written as a native file from then on.
    EXPECT_EQ(doc.GetFileVersion(), CZinDoc::kProgramVersion);
}

TEST(OldFile, ScoreRecordMustBeTaggedScor)
{
    auto doc = MakeDocument();
    const TBytes before = SaveBytes(*doc);
    EXPECT_EQ(LoadBytes(*doc, OldFile("SCOX")), kErrBadFormat);
    EXPECT_EQ(SaveBytes(*doc), before);
}

TEST(OldFile, UnknownTailRecordsAreSkippedWholeAndAShortEndIsNoError)
{
    TBytes bytes = OldFile();
    PutRecord(bytes, "XYZW", TBytes(10, 0xEE)); // 18 bytes
    PutRecord(bytes, "ENGR", EngraverBody(120));
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5}); // fewer than a header: the end
    CZinDoc doc;
    ASSERT_EQ(LoadBytes(doc, bytes), 0);
    // 120 bytes fill the 100-byte record; the last value read is the 50th.
    EXPECT_EQ(doc.GetEngraver().m_measuresPerSystem, 1);
    EXPECT_EQ(doc.GetEngraver().m_systemsPerPage, 2);
    EXPECT_EQ(doc.GetEngraver().m_multiRestMaximum, 38);
}

TEST(OldFile, ShortEngraverRecordLeavesTheRestAsItWas)
{
    TBytes bytes = OldFile();
    PutRecord(bytes, "ENGR", EngraverBody(80));
    CZinDoc doc;
    const int16_t graceSize = doc.GetEngraver().m_graceSize; // byte 68
    ASSERT_EQ(LoadBytes(doc, bytes), 0);
    EXPECT_EQ(doc.GetEngraver().m_barlineThickness, 9);
    EXPECT_EQ(doc.GetEngraver().m_graceSize, 35);
    EXPECT_NE(graceSize, 35);
    // Bytes 80-99 keep the defaults.
    TEngraverSettings defaults{};
    defaults.SetDefaults();
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&doc.GetEngraver()) + 80,
                          reinterpret_cast<const char*>(&defaults) + 80, 4),
              0);
}

// The settings block's window rectangle (bytes 50-65 of the file): kept when the native file can
// keep it, else the window takes its default place.
TEST(OldFile, WindowRectanglesAreKeptOnlyWhenSound)
{
    struct Case
    {
        const char* name;
        int32_t left, top, right, bottom;
        RECT kept;
    };
    const Case kCases[] = {
        {"sound", 10, 20, 600, 700, RECT{10, 20, 600, 700}},
        {"as wide as a side can be", INT32_MIN, 0, INT32_MAX, 100, RECT{}},
        {"beyond 16 bits", 0, 0, 40000, 500, RECT{}},
        {"backwards", 600, 20, 10, 700, RECT{}},
    };
    for (const Case& c : kCases) {
        TBytes bytes = OldFile();
        std::size_t at = 50;
        for (int32_t value : {c.left, c.top, c.right, c.bottom})
            for (int i = 0; i < 4; ++i)
                bytes[at++] = uint8_t(uint32_t(value) >> (8 * i));
        CZinDoc doc;
        ASSERT_EQ(LoadBytes(doc, bytes), 0) << c.name;
        const RECT window = doc.GetWindowRect();
        EXPECT_EQ(window, c.kept) << c.name;
    }
}

// An older score with an allotment record of zeros has no table of its own; real values are kept
// (at most 64 bytes of the record).
TEST(OldFile, AllotmentRecordOfZerosIsNoTable)
{
    TBytes zeros = OldFile();
    PutRecord(zeros, "ALOT", TBytes(64, 0));
    CZinDoc doc;
    ASSERT_EQ(LoadBytes(doc, zeros), 0);
    EXPECT_EQ(doc.GetAllotTable(), nullptr);
    EXPECT_EQ(doc.GetAllotment(3, 0, 0), 360);

    TBytes real = OldFile();
    TBytes body;
    for (int i = 0; i < 40; ++i)
        PutLittle(body, uint32_t(i + 1), 2); // 80 bytes: the last 16 are skipped
    PutRecord(real, "ALOT", body);
    PutRecord(real, "ENGR", EngraverBody(4)); // still read after the skipped bytes
    CZinDoc other;
    ASSERT_EQ(LoadBytes(other, real), 0);
    ASSERT_NE(other.GetAllotTable(), nullptr);
    EXPECT_EQ(other.GetAllotTable()->values[31], 32);
    EXPECT_EQ(other.GetAllotment(3, 0, 0), 9 * 6); // row 2, plain: the 9th value
    EXPECT_EQ(other.GetEngraver().m_measuresPerSystem, 1);
}

TEST(OldFile, LaterReaderVersionIsRefused)
{
    TBytes bytes = OldFile();
    bytes[10] = 0x02; // minimum reader version 0x302
    bytes[11] = 0x03;
    CZinDoc doc;
    EXPECT_EQ(LoadBytes(doc, bytes), kErrTooNew);
}

TEST(OldFile, TailRecordRunningPastTheFileIsRefused)
{
    TBytes bytes = OldFile();
    PutTag(bytes, "TITL");
    PutLittle(bytes, 5000, 4);
    bytes.resize(bytes.size() + 20, 0);
    CZinDoc doc;
    EXPECT_EQ(LoadBytes(doc, bytes), kErrBadFormat);
}
