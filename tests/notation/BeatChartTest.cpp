// The beat chart: how its entries are made, how it is stored and how it is drawn.
#include "model/ScoreFixture.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "notation/Artist.h"
#include "notation/BeatChart.h"
#include "notation/DrawingState.h"
#include "platform/MemFile.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A chart record of n entries in a place with the largest record's room.
CBeatChart& MakeChart(std::vector<unsigned char>& place, int count)
{
    // The returned chart is a view into this vector's buffer, not an object of its own. The caller
    // must keep the vector alive and unresized for as long as it uses the reference.
    place.assign(std::size_t(kMaxRecordLength) + 1, 0);
    auto* chart = reinterpret_cast<CBeatChart*>(place.data());
    // The length is set on both sides of the construction, so it is there while the item is built
    // and holds afterwards whatever the construction leaves in the header.
    chart->Header().length = CBeatChart::LengthFor(count);
    ConstructItemOfKind(CBeatChart::kKind, chart);
    chart->Header().length = CBeatChart::LengthFor(count);
    chart->Rec().count = int16_t(count);
    return *chart;
}

// Gives the bytes of one record as a single chunk. The stream's scope ends before the bytes are
// taken, so nothing is still to come from it when the file is read out.
std::vector<unsigned char> WriteRecord(CScoreItem& item)
{
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        stream.BeginChunk(0);
        item.Write(stream);
        stream.EndChunk();
        stream.Flush();
    }
    return file.GetBytes();
}

CBeatChart& ReadRecord(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& place)
{
    // The filler is 0xEE rather than zero, so a field that Read leaves unset shows up as a wrong
    // value instead of passing for an empty one.
    place.assign(std::size_t(kMaxRecordLength) + 1, 0xEE);
    // Only the class is given here. The kind has to come out of the stored bytes, which the round
    // trip checks.
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    reinterpret_cast<CScoreItem*>(place.data())->Read(stream);
    return *reinterpret_cast<CBeatChart*>(place.data());
}

TEST(BeatChartTest, EvenChartSpreadsItsEntriesOverTheBar)
{
    std::vector<unsigned char> place;
    CBeatChart& chart = MakeChart(place, 4);
    chart.SetEven(240, 480);
    for (int i = 0; i < 4; ++i) {
        const TChartEntryRec entry = chart.GetEntry(i);
        EXPECT_EQ(entry.position, 256 * i);
        EXPECT_EQ(entry.width, 256);
        EXPECT_EQ(entry.time, 480 * i);
    }
}

// A bar is 1024 units wide, and 1024 / 3 rounds down to 341. The last entry starts at 2 * 341 =
// 682 and takes the remaining 342, so the widths still add up to the whole bar.
TEST(BeatChartTest, EvenChartGivesTheLastEntryTheRemainder)
{
    std::vector<unsigned char> place;
    CBeatChart& chart = MakeChart(place, 3);
    chart.SetEven(480, 640);
    EXPECT_EQ(chart.GetEntry(0).width, 341);
    EXPECT_EQ(chart.GetEntry(2).position, 682);
    EXPECT_EQ(chart.GetEntry(2).width, 342);
}

// Columns are scaled by 1024 / 400 = 2.56. The second starts after 100 + 50 units, at 384, and is
// 50 * 2.56 = 128 wide; the third starts at 200 * 2.56 = 512. Spacing keeps the unscaled column
// width. The flag on the first column changes the last entry's width, which is also the return
// value, but no position.
TEST(BeatChartTest, ColumnsPlaceEntriesAfterTheirLeadingSpace)
{
    struct Case {
        int firstFlags;
        int lastWidth;
    };
    const Case kCases[] = {{0, 512}, {1, 128}};
    for (const Case& c : kCases) {
        std::vector<unsigned char> place;
        CBeatChart& chart = MakeChart(place, 3);
        // Widths 100, 50 and 200, the second after 50 of leading space: 400 in all.
        const TChartColumn columns[] = {
            {0, 100, 0, c.firstFlags}, {480, 50, 50, 0}, {960, 200, 0, 0}};
        EXPECT_EQ(chart.SetColumns(columns, 3, 400), c.lastWidth);
        EXPECT_EQ(chart.GetEntry(0).position, 0);
        EXPECT_EQ(chart.GetEntry(0).width, 256);
        EXPECT_EQ(chart.GetEntry(1).position, 384);
        EXPECT_EQ(chart.GetEntry(1).width, 128);
        EXPECT_EQ(chart.GetEntry(1).spacing, 50);
        EXPECT_EQ(chart.GetEntry(2).position, 512);
        EXPECT_EQ(chart.GetEntry(2).spacing, 200);
        EXPECT_EQ(chart.GetEntry(2).time, 960);
        EXPECT_EQ(chart.GetEntry(2).width, c.lastWidth);
    }
}

TEST(BeatChartTest, StoredFormRoundTripsWithSpacingInFives)
{
    std::vector<unsigned char> place;
    CBeatChart& chart = MakeChart(place, 3);
    chart.Rec().item.time = 0;
    const int16_t spacings[] = {120, 37, -45};
    for (int i = 0; i < 3; ++i)
        chart.SetEntry(i, TChartEntryRec{int16_t(300 * i), 300, spacings[i], int16_t(480 * i)});
    const std::vector<unsigned char> bytes = WriteRecord(chart);
    std::vector<unsigned char> readPlace;
    CBeatChart& read = ReadRecord(bytes, readPlace);
    EXPECT_EQ(read.Header().kind, CBeatChart::kKind);
    EXPECT_EQ(read.Header().length, CBeatChart::LengthFor(3));
    ASSERT_EQ(read.GetCount(), 3);
    // Spacing is stored in whole fives with the rest dropped: 37 becomes 7 fives and reads back as
    // 35, while 120 and -45 are multiples and survive exactly.
    const int16_t expected[] = {120, 35, -45};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.GetEntry(i).position, 300 * i);
        EXPECT_EQ(read.GetEntry(i).width, 300);
        EXPECT_EQ(read.GetEntry(i).spacing, expected[i]) << i;
        EXPECT_EQ(read.GetEntry(i).time, 480 * i);
    }
    // The charts differ in memory, 37 against 35, but both give 7 fives, so a second save changes
    // nothing.
    EXPECT_EQ(WriteRecord(read), WriteRecord(chart));
}

TEST(BeatChartTest, CountsNoRecordCanHoldAreBadFormat)
{
    // These lie just outside the two ends of the valid range.
    const int16_t kCounts[] = {-1, int16_t(CBeatChart::kMaxEntries + 1)};
    for (int16_t count : kCounts) {
        std::vector<unsigned char> place;
        CBeatChart& chart = MakeChart(place, 1);
        chart.SetEntry(0, TChartEntryRec{0, 1024, 0, 0});
        std::vector<unsigned char> bytes = WriteRecord(chart);
        // The count is the first value after the bar-item head, the last two bytes but eight.
        const std::size_t at = bytes.size() - 10;
        // Proves that the offset really holds the count, 1 with its high byte first, before it is
        // overwritten. A changed layout stops the test here instead of damaging another field.
        ASSERT_EQ(bytes[at], 0);
        ASSERT_EQ(bytes[at + 1], 1);
        bytes[at] = uint8_t(uint16_t(count) >> 8);
        bytes[at + 1] = uint8_t(count & 0xFF);
        // The code is global. Clearing it first keeps an old value from satisfying the check, and
        // clearing it afterwards keeps this one from reaching later tests.
        gErrorCode = kErrNone;
        std::vector<unsigned char> readPlace;
        EXPECT_THROW(ReadRecord(bytes, readPlace), CUserException) << count;
        EXPECT_EQ(gErrorCode, kErrBadFormat) << count;
        gErrorCode = kErrNone;
    }
}

// An artist that keeps the rectangles it outlines.
class CRectArtist : public CArtist
{
public:
    void DrawRect(const RECT& rect) override { m_rects.push_back(rect); }
    // Erasing leaves no trace, so the list holds outlines only, in drawing order.
    void EraseRect(const RECT&) override {}
    std::vector<RECT> m_rects;
};

TEST(BeatChartTest, BeatsLieOnTheChartLineAndOffBeatsOneStepLower)
{
    CTestScore fixture({.tracks = 1, .bars = 1, .barsPerLine = 1});
    CBar& bar = fixture.Bar(0);
    ASSERT_TRUE(bar.SetBeatChart(4, true));
    auto* chart = static_cast<CBeatChart*>(bar.GetBeatChart());
    ASSERT_NE(chart, nullptr);
    // Quarter-note beats at 0, 480 and 960, an eighth after the first beat.
    const int16_t times[] = {0, 240, 480, 960};
    for (int i = 0; i < 4; ++i) {
        // GetEntry's result is held as a local copy, so the new time counts only once SetEntry
        // puts it back. The positions stay as the bar made them.
        TChartEntryRec entry = chart->GetEntry(i);
        entry.time = times[i];
        chart->SetEntry(i, entry);
    }
    CRectArtist artist;
    // The global points at a local object until it is restored. The checks in between are EXPECTs,
    // which do not leave the test early; the first ASSERT comes after the restore.
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    bar.MakeCurrent();
    chart->Draw();
    EXPECT_TRUE(artist.m_rects.empty()); // the bar does not show its chart
    bar.Rec().barFlags |= kBarShowChart;
    chart->Draw();
    gCurrentArtist = saved;

    // One frame comes first, then a handle for each of the four entries. The indexing below relies
    // on this count.
    ASSERT_EQ(artist.m_rects.size(), 5u);
    const RECT frame = artist.m_rects[0];
    const int step = 6;
    const int lineY = frame.top + step;
    EXPECT_EQ(frame.bottom, lineY + 2 * step);
    EXPECT_EQ(frame.left, bar.GetLeft());
    EXPECT_EQ(frame.right, bar.GetRight() - 2);
    // Time 240 is not a multiple of 480, so the second handle sits one step down, at frame.top +
    // 12; the others are at frame.top + 6.
    const int expectedY[] = {lineY, lineY + step, lineY, lineY};
    for (int i = 0; i < 4; ++i) {
        const RECT& handle = artist.m_rects[std::size_t(i + 1)];
        EXPECT_EQ((handle.top + handle.bottom) / 2, expectedY[i]) << i;
        EXPECT_EQ((handle.left + handle.right) / 2, bar.PosToX(chart->GetEntry(i).position)) << i;
    }
}

} // namespace
