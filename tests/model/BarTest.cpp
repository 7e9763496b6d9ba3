/*
 * Checks bars held in a bare bar array, without a score around them: their fresh state, the way
 * from time to position to page x, the rules for the items in their lists, and their stored forms.
 * A bar spans 1024 positions, whatever its length in ticks or width in points. The fixture gives
 * the bars access to each other through static score links, which endings, multi-rests, spans and
 * borrowed bar numbers need to reach another bar. Items are built as raw records in buffers and
 * then put into a bar's list. The stored forms are written to memory, read into a second bar and
 * compared, and broken input must be refused.
 */
#include "RecordTestSupport.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/BlockTable.h"
#include "model/ItemArray.h"
#include "model/ScoreContextSaver.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Item kinds as the records store them. In the expected lists below, 9 is the beat chart that Init
// puts into each bar and 10 is a bar number.
constexpr uint8_t kKindTempo = 28;
constexpr uint8_t kKindJumper = 48;
constexpr uint8_t kKindEnding = 50;

// A score of bars in one bar array, reached by the bars through their links.
class CBarFixture : public ::testing::Test
{
protected:
    // The links are set for all bars at once, so the array they lead to is in place first.
    // TearDown goes the other way round: it cuts the links before it clears s_bars, so BarCount
    // and BarAt are not reached with a null array. The array itself is destroyed only after
    // TearDown, when the links are already gone.
    void SetUp() override
    {
        s_bars = &m_bars;
        CBar::SetScoreLinks(&kLinks);
    }
    void TearDown() override
    {
        CBar::SetScoreLinks(nullptr);
        s_bars = nullptr;
    }

    // n bars, each initialised, 100 points of note area from x 1000 + 200 i.
    void MakeBars(int n)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(m_bars.SetSize(static_cast<int16_t>(n)));
        for (int i = 0; i < n; ++i) {
            CBar& bar = Bar(i);
            bar.Init();
            bar.SetLeft(1000 + 200 * i);
            bar.Rec().prefixWidth = 20;
            bar.Rec().endWidth = 10;
            bar.SetWidth(200);
            // The parts fill the bar: 20 + 170 + 10 = 200. Bar 0 thus runs from 1000 to 1200 with
            // its notes from 1020, and bar 1 follows directly. The x values expected below rest on
            // these numbers.
            bar.SetNoteWidth(170);
        }
    }
    CBar& Bar(int i) { return *static_cast<CBar*>(m_bars.GetElement(static_cast<int16_t>(i))); }

    // The links are plain functions with no argument for the fixture, so they find the running
    // test's array through the static s_bars.
    static int16_t BarCount() { return s_bars->GetCount(); }
    static CBar* BarAt(int16_t i) { return static_cast<CBar*>(s_bars->GetElement(i)); }
    static constexpr TBarScoreLinks kLinks = {.getBarCount = BarCount, .getBar = BarAt};

    static CBarArray* s_bars;
    CBarArray m_bars;
};

CBarArray* CBarFixture::s_bars = nullptr;

// A bar-level item record of the kind at the time, in a buffer of its own.
TRecordBuffer Item(uint8_t kind, int16_t time)
{
    // The record gets the full length of the class that belongs to the kind, so the kind must be a
    // known one: FindKind's answer is used unchecked.
    TRecordBuffer item(kind, GetClassInfo(FindKind(kind)->itemClass).length);
    reinterpret_cast<CBarItem&>(item.Item()).Rec().time = time;
    return item;
}

// The item lies inside the buffer, so the buffer must outlive the reference.
CBarItem& AsBarItem(TRecordBuffer& buffer)
{
    return reinterpret_cast<CBarItem&>(buffer.Item());
}

// The kinds in list order. Records marked deleted are listed too, since the flags are not looked
// at; a bar without a list gives an empty vector.
std::vector<int> KindsOf(const CBar& bar)
{
    std::vector<int> kinds;
    CItemArray* list = bar.GetItems();
    for (int16_t i = 0; list && i < list->GetCount(); ++i)
        kinds.push_back(static_cast<CScoreItem*>(list->GetAt(i))->Header().kind);
    return kinds;
}

} // namespace

// Init depends on the bar's place in the array: the main meter sign is switched on for index 0
// only. A source of -1 means that the bar takes no number or ending from another bar.
TEST_F(CBarFixture, ANewBarIsCommonTimeWithAnEvenBeatChart)
{
    MakeBars(2);
    const TBarRec& first = Bar(0).Rec();
    EXPECT_EQ(first.element.item.kind, 8);
    EXPECT_EQ(first.element.item.length, 112);
    EXPECT_EQ(first.meter.barLength, 1920);
    EXPECT_EQ(first.meter.pulseLength, 480);
    EXPECT_EQ(first.meter.symbolFlags, kMeterCommonTime);
    EXPECT_EQ(first.meter.displayFlags, kMeterShowMain);
    EXPECT_EQ(Bar(1).Rec().meter.displayFlags, 0) << "shown on the first bar only";
    EXPECT_EQ(first.tempo, 96);
    EXPECT_EQ(first.contentLength, 1920);
    EXPECT_EQ(first.width, 1440);
    EXPECT_EQ(first.barNumberSource, -1);
    EXPECT_EQ(first.endingSource, -1);
    EXPECT_EQ(Bar(0).GetMeterWidth(), 180);
    CBarItem* chart = Bar(0).GetBeatChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Header().length, 16 + 8 * 4);
}

// The chart is asked for after it went from the list without a cache refresh: a deleted chart,
// or its bytes taken by the record that followed it.
TEST_F(CBarFixture, BeatChartThatIsGoneIsNotAnswered)
{
    struct Case
    {
        const char* name;
        bool removeBytes;
    };
    const Case kCases[] = {{"marked deleted", false}, {"removed from the list", true}};
    MakeBars(2);
    for (int i = 0; i < 2; ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.name);
        CBar& bar = Bar(i);
        // The tempo mark has the chart's time and so goes in behind it. When the chart's bytes are
        // removed, the mark moves to where the chart was, and a remembered place would then lead
        // to a record of another kind.
        TRecordBuffer tempo = Item(kKindTempo, 0);
        ASSERT_NE(bar.InsertItem(AsBarItem(tempo)), nullptr);
        CBarItem* chart = bar.GetBeatChart();
        ASSERT_NE(chart, nullptr);
        // Both ways go past the bar's own RemoveItem, so the bar is not told that its chart is
        // gone.
        if (c.removeBytes)
            bar.GetItems()->RemoveAt(0);
        else
            chart->Rec().flags |= kItemDeleted;
        EXPECT_EQ(bar.GetBeatChart(), nullptr);
        EXPECT_EQ(bar.TimeToPos(960), 512) << "linear without a chart";
    }
}

// Each of the four beats takes 256 positions. Time 720 is one and a half beats, so 256 + 128 =
// 384. At 1919 the last beat gives 768 + 479 × 256 / 480 = 1023, cut to a whole number; with a
// content of 1980 that beat lasts 540 ticks, and 479 × 256 / 540 gives 227.
TEST_F(CBarFixture, TimeToPositionRunsThroughTheBeatChart)
{
    MakeBars(1);
    struct Case
    {
        int content;
        int time;
        int pos;
    };
    const Case kCases[] = {
        {1920, 0, 0},       {1920, 720, 384},   {1920, 1440, 768}, {1920, 1919, 1023},
        {1920, 1920, 1024}, {1920, -480, -256}, // before the bar: linear over the bar
        {1980, 1919, 768 + 227}, // a longer content stretches the last beat to 1980 ticks
        {1980, 1980, 1024},
    };
    for (const Case& c : kCases) {
        Bar(0).Rec().contentLength = static_cast<int16_t>(c.content);
        EXPECT_EQ(Bar(0).TimeToPos(c.time), c.pos) << c.content << " " << c.time;
    }
}

TEST_F(CBarFixture, SixEightTimeMapsThroughItsChart)
{
    MakeBars(1);
    TMeter& meter = Bar(0).GetMeter();
    meter.SetStandard(8);
    meter.Calculate();
    // The last chart entry runs to the end of the content, so this must follow the new meter. If
    // it stayed at 1920, the stretch from 240 would last 1680 ticks instead of 1200, and time 840
    // would land at 694 instead of 768.
    Bar(0).Rec().contentLength = meter.barLength;
    ASSERT_TRUE(Bar(0).SetBeatChart(meter.pulses, true));
    EXPECT_EQ(Bar(0).GetLength(), 1440);
    EXPECT_EQ(KindsOf(Bar(0)), std::vector<int>{9}) << "the old chart was replaced";
    // Entries at 0 and 512 for times 0 and 240 (one unit per entry); the rest runs to 1440.
    EXPECT_EQ(Bar(0).TimeToPos(120), 256);
    EXPECT_EQ(Bar(0).TimeToPos(240 + 600), 512 + 256);
    // The linear pair passes the chart by and uses the bar's length alone: 720 of 1440 ticks is
    // half of 1024. Through the chart the same time would give 512 + 480 × 512 / 1200 = 716.
    EXPECT_EQ(Bar(0).TimeToPosLinear(720), 512);
    EXPECT_EQ(Bar(0).PosToTimeLinear(512), 720);
}

TEST_F(CBarFixture, PositionsAndPageX)
{
    MakeBars(1);
    CBar& bar = Bar(0);
    EXPECT_EQ(bar.PosToX(0), 1020);
    // Half of the 1024 positions is half of the 170 points. XToPos and WidthToPos undo this, the
    // first from a page x and the second from a bare width.
    EXPECT_EQ(bar.PosToX(512), 1020 + 85);
    EXPECT_EQ(bar.XToPos(1105), 512);
    EXPECT_EQ(bar.WidthToPos(85), 512);
    EXPECT_EQ(bar.GetRight(), 1200);
    // 170 points over 1024 positions: about six positions to a point.
    const int next = bar.NextDistinctPos(0, 1);
    // Testing the position before it as well shows that this is the first one to reach the next
    // point.
    EXPECT_EQ(bar.PosToX(next), 1021);
    EXPECT_EQ(bar.PosToX(next - 1), 1020);
    EXPECT_EQ(bar.NextDistinctPos(300, 0), 300);
    bar.SetNoteWidth(0);
    // Without width all positions share one x, so looking for the next point would go on for ever
    // without a limit. XToPos answers 0 here, where the scaling would otherwise divide by zero.
    EXPECT_EQ(bar.NextDistinctPos(10, 1), 10 + 65536) << "a bar without width ends the search";
    EXPECT_EQ(bar.XToPos(1500), 0);
}

// Every full 1024 positions lead one bar further: 2100 = 2 × 1024 + 52. The first argument moves
// the starting bar, so 1 and 100 from bar 1 give position 100 in bar 2, with no prefix taken off.
TEST_F(CBarFixture, SpanPositionLandsInALaterBar)
{
    MakeBars(5);
    // From bar 1, position 2100 lies in bar 3 at 52; the prefix is taken off twice.
    EXPECT_EQ(Bar(1).SpanPosToX(0, 2100, 0), Bar(3).PosToX(52) - 2 * 20);
    EXPECT_EQ(Bar(1).SpanPosToX(1, 100, 0), Bar(2).PosToX(100));
    // The last bar stops the walk.
    EXPECT_EQ(Bar(3).SpanPosToX(0, 3000, 0), Bar(4).PosToX(3000 - 1024) - 2 * 20);
}

TEST_F(CBarFixture, TempoMarkAtTheStartSetsTheTempo)
{
    MakeBars(1);
    TRecordBuffer later = Item(kKindTempo, 480);
    // The mark's tempo is a 16-bit number at byte 16 of the record, low byte first. This mark
    // stands at 480, so the bar's own tempo stays at 96; only the later one at time 0 changes it.
    std::memcpy(later.bytes.data() + 16, "\x50\x00", 2); // 80
    ASSERT_NE(Bar(0).InsertItem(AsBarItem(later)), nullptr);
    EXPECT_EQ(Bar(0).Rec().tempo, 96);
    TRecordBuffer first = Item(kKindTempo, 0);
    std::memcpy(first.bytes.data() + 16, "\x78\x00", 2); // 120
    CBarItem* inserted = Bar(0).InsertItem(AsBarItem(first));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->Header().kind, kKindTempo);
    EXPECT_EQ(inserted->Rec().time, 0);
    EXPECT_EQ(Bar(0).Rec().tempo, 120);
    // Time order, equal times after those already there.
    EXPECT_EQ(KindsOf(Bar(0)), (std::vector<int>{9, kKindTempo, kKindTempo}));
}

TEST_F(CBarFixture, RemovingAnEndingRemovesTheEndRepeatWhereItEnds)
{
    MakeBars(3);
    // SetEndRepeat does two things that belong together: it adds a jumper to the bar's list and
    // changes the end barline. Both must be undone when the ending goes.
    ASSERT_TRUE(Bar(1).SetEndRepeat());
    EXPECT_EQ(Bar(1).GetEndBarline(), kBarlineEndRepeat);
    EXPECT_EQ(Bar(1).CountJumpers(), 1);
    TRecordBuffer ending = Item(kKindEnding, 0);
    ending.bytes[14] = 9;
    // The ending starts in bar 0 and covers bars 0 and 1, so removing it must reach the end repeat
    // in bar 1 through the score links.
    std::memcpy(ending.bytes.data() + 20, "\x02\x00", 2); // spans two bars
    ASSERT_NE(Bar(0).InsertItem(AsBarItem(ending)), nullptr);
    ASSERT_NE(Bar(0).GetEnding(), nullptr);
    EXPECT_EQ(Bar(0).GetCachedEnding(), Bar(0).GetEnding());
    Bar(0).RemoveItem(Bar(0).GetEnding());
    EXPECT_EQ(Bar(0).GetEnding(), nullptr);
    EXPECT_EQ(Bar(0).GetCachedEnding(), nullptr);
    EXPECT_EQ(Bar(1).CountJumpers(), 0);
    EXPECT_EQ(Bar(1).GetEndBarline(), kBarlineStandard);
}

TEST_F(CBarFixture, EndRepeatGoesToTheLastBarOfAMultiRest)
{
    MakeBars(4);
    // The rest covers bars 0 to 2, so the jumper belongs to bar 0 + 3 - 1 = 2 and bar 0 itself
    // gets none.
    Bar(0).Rec().multiRestSpan = 3;
    ASSERT_TRUE(Bar(0).SetEndRepeat());
    ASSERT_TRUE(Bar(0).SetEndRepeat()); // replaces, never doubles
    EXPECT_EQ(Bar(0).CountJumpers(), 0);
    EXPECT_EQ(Bar(2).CountJumpers(), 1);
    EXPECT_EQ(Bar(2).GetJumper(0)->Header().kind, kKindJumper);
    EXPECT_EQ(Bar(2).GetJumper(1), nullptr);
    // Removing the end-repeat jumper itself clears the end barline.
    Bar(2).RemoveItem(Bar(2).GetJumper(0));
    EXPECT_EQ(Bar(2).GetEndBarline(), kBarlineStandard);
}

TEST_F(CBarFixture, BarNumberFromASourceBar)
{
    MakeBars(3);
    TRecordBuffer number = Item(10, 0);
    ASSERT_NE(Bar(0).ReplaceBarNumber(AsBarItem(number)), nullptr);
    // Replacing a number takes the old one out first, so a second call leaves a single record of
    // kind 10.
    ASSERT_NE(Bar(0).ReplaceBarNumber(AsBarItem(number)), nullptr);
    EXPECT_EQ(KindsOf(Bar(0)), (std::vector<int>{9, 10}));
    Bar(2).Rec().barNumberSource = 0;
    // With true only the bar's own number counts, and bar 2 has none; with false the source bar is
    // followed.
    EXPECT_EQ(Bar(2).GetBarNumberItem(true), nullptr);
    EXPECT_EQ(Bar(2).GetBarNumberItem(false), Bar(0).GetCachedBarNumber());
    // A source that leads nowhere is not only answered with null but also set back to -1 in the
    // record. The lookup thus changes the bar, and the next case has to set the source again.
    Bar(2).Rec().barNumberSource = 1; // a bar without a number
    EXPECT_EQ(Bar(2).GetBarNumberItem(false), nullptr);
    EXPECT_EQ(Bar(2).Rec().barNumberSource, -1);
    Bar(2).Rec().barNumberSource = 7; // beyond the score
    EXPECT_EQ(Bar(2).GetBarNumberItem(false), nullptr);
    EXPECT_EQ(Bar(2).Rec().barNumberSource, -1);
    Bar(0).RemoveBarNumber();
    EXPECT_EQ(Bar(0).GetCachedBarNumber(), nullptr);
}

TEST_F(CBarFixture, SortingOrdersTheListByTime)
{
    MakeBars(1);
    CItemArray* list = Bar(0).GetItems();
    TRecordBuffer late = Item(29, 900);
    TRecordBuffer early = Item(kKindTempo, 300);
    // Add puts the record at the end of the list whatever its time, unlike the bar's InsertItem,
    // which keeps time order. SortItems moves the records, so the bar must find its chart again
    // afterwards.
    ASSERT_NE(list->Add(&late.Item()), nullptr); // appended out of order
    ASSERT_NE(list->Add(&early.Item()), nullptr);
    Bar(0).SortItems();
    EXPECT_EQ(KindsOf(Bar(0)), (std::vector<int>{9, kKindTempo, 29}));
    EXPECT_EQ(Bar(0).GetBeatChart(), Bar(0).GetFirstItem());
}

TEST_F(CBarFixture, CopyGivesTheTargetItsOwnList)
{
    MakeBars(2);
    TRecordBuffer tempo = Item(kKindTempo, 0);
    ASSERT_NE(Bar(0).InsertItem(AsBarItem(tempo)), nullptr);
    Bar(0).Rec().tempo = 70;
    // Both bars own a list since Init, so a copy that reuses the target's block leaves the count
    // as it is. A higher count would mean a list that was lost or shared out anew.
    const uint32_t handles = CBlockTable::CountInUse();
    ASSERT_TRUE(Bar(0).CopyTo(Bar(1)));
    EXPECT_EQ(CBlockTable::CountInUse(), handles) << "the target kept its own list";
    EXPECT_NE(Bar(1).GetItems(), Bar(0).GetItems());
    // The index and the mark of the last element describe the place in the array, so they stay the
    // target's own and are not copied.
    EXPECT_EQ(Bar(1).GetIndex(), 1);
    EXPECT_TRUE(Bar(1).IsLastElement());
    EXPECT_EQ(KindsOf(Bar(1)), KindsOf(Bar(0)));
    EXPECT_NE(Bar(1).GetBeatChart(), Bar(0).GetBeatChart());
    // The fixed record of 112 bytes and the list's data, which lives in a block outside the
    // record.
    EXPECT_EQ(Bar(1).GetTotalSize(), 112 + Bar(1).GetItems()->GetDataSize());
}

TEST_F(CBarFixture, ReleaseFreesTheList)
{
    const uint32_t before = CBlockTable::CountInUse();
    {
        // The inner scope ends the array's life before the last count. Each initialised bar
        // accounts for one block, its item list, and the array's destructor must free them.
        CBarArray bars;
        ASSERT_TRUE(bars.SetSize(2));
        static_cast<CBar*>(bars.GetElement(0))->Init();
        static_cast<CBar*>(bars.GetElement(1))->Init();
        EXPECT_EQ(CBlockTable::CountInUse(), before + 2);
    }
    EXPECT_EQ(CBlockTable::CountInUse(), before);
}

TEST_F(CBarFixture, MeasureChunkRoundTrip)
{
    MakeBars(1);
    TBarRec& rec = Bar(0).Rec();
    rec.barFlags = 0xFF;
    Bar(0).SetStartBarline(kBarlineStartRepeat);
    Bar(0).SetEndBarline(kBarlineFinal);
    rec.tempo = 132;
    rec.contentLength = 1500;
    // Stored widths and offsets drop what is left over from a multiple of 5, towards zero: 1443
    // becomes 1440, -12 becomes -10 and -7 becomes -5. An offset of 25 comes back unchanged.
    rec.width = 1443;
    rec.minWidth = -12;
    rec.barNumberSource = 4;
    rec.numberXOffset = 25;
    rec.numberYOffset = -7;
    rec.countedNumber = 11;
    rec.multiRestSpan = 2;
    auto bytes = WriteChunk([&](CChunkStream& stream) { Bar(0).Write(stream); });
    ASSERT_EQ(bytes.size(), 8u + 28u); // tag, length, body
    EXPECT_EQ(0, std::memcmp(bytes.data(), "MEAS", 4));

    std::vector<unsigned char> place(CBar::kRecordLength, 0);
    // This bar lives in a plain buffer and not in a bar array, so no destructor frees its list;
    // the Release at the end does.
    CBar* back = CBar::Construct(place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    back->Read(stream);
    const TBarRec& got = back->Rec();
    EXPECT_EQ(got.barFlags, 0xFF & ~kBarUnused);
    EXPECT_EQ(back->GetStartBarline(), kBarlineStartRepeat);
    EXPECT_EQ(back->GetEndBarline(), kBarlineFinal);
    EXPECT_EQ(got.tempo, 132);
    EXPECT_EQ(got.contentLength, 1500);
    EXPECT_EQ(got.width, 1440) << "widths keep multiples of 5";
    EXPECT_EQ(got.minWidth, -10);
    EXPECT_EQ(got.barNumberSource, 4);
    EXPECT_EQ(got.numberXOffset, 25);
    EXPECT_EQ(got.numberYOffset, -5);
    EXPECT_EQ(got.countedNumber, 11);
    EXPECT_EQ(got.multiRestSpan, 2);
    // The chunk holds no items, so the chart found here is the one a fresh bar gets.
    EXPECT_NE(back->GetBeatChart(), nullptr) << "reading starts a fresh bar";
    back->Release();
}

TEST_F(CBarFixture, ConditionChunkRoundTrip)
{
    MakeBars(2);
    TMeter& meter = Bar(0).GetMeter();
    meter.SetStandard(9);
    meter.Calculate();
    // Header-only records: every bar item writes and reads at least its header.
    Bar(0).RemoveItem(Bar(0).GetBeatChart());
    TRecordBuffer tempo(kKindTempo, sizeof(TBarItemRec));
    TRecordBuffer text(29, sizeof(TBarItemRec));
    AsBarItem(text).Rec().time = 960;
    TRecordBuffer gone(kKindJumper, sizeof(TBarItemRec));
    AsBarItem(gone).Rec().flags |= kItemDeleted;
    ASSERT_NE(Bar(0).InsertItem(AsBarItem(text)), nullptr);
    ASSERT_NE(Bar(0).InsertItem(AsBarItem(tempo)), nullptr);
    // Appended directly to the list as an item already marked deleted. It must not reach the file:
    // the list holds three records, but two are counted and written.
    ASSERT_NE(Bar(0).GetItems()->Add(&gone.Item()), nullptr);
    auto bytes = WriteChunk([&](CChunkStream& stream) { Bar(0).WriteItems(stream); });
    EXPECT_EQ(0, std::memcmp(bytes.data(), "COND", 4));
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[9], 2) << "the live items are counted in the version field";

    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    Bar(1).ReadItems(stream);
    // Compares the meter byte for byte, so derived values such as lengths and pulses must come
    // back too.
    EXPECT_EQ(0, std::memcmp(&Bar(1).Rec().meter, &meter, sizeof(meter)));
    EXPECT_EQ(KindsOf(Bar(1)), (std::vector<int>{kKindTempo, 29}));
    EXPECT_EQ(Bar(1).GetBeatChart(), nullptr) << "the old list was emptied";
}

TEST_F(CBarFixture, ConditionChunkWithAMeterWithoutLengthIsBadFormat)
{
    MakeBars(1);
    auto bytes = WriteChunk([&](CChunkStream& stream) { Bar(0).WriteItems(stream); });
    // The chunk's tag and length take 8 bytes and the version field 2, so the meter starts at byte
    // 10.
    bytes[10 + 1] = 0; // the meter's denominator
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    // The code is global and could still hold an earlier error, so it is cleared before the call
    // that must set it. The meter has to be checked before it replaces the bar's, or the bar would
    // be left without a length.
    gErrorCode = kErrNone;
    EXPECT_THROW(Bar(0).ReadItems(stream), CUserException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    EXPECT_EQ(Bar(0).GetLength(), 1920) << "the bar keeps its meter";
}

TEST_F(CBarFixture, PackedFormCarriesTheList)
{
    MakeBars(1);
    TRecordBuffer tempo = Item(kKindTempo, 240);
    ASSERT_NE(Bar(0).InsertItem(AsBarItem(tempo)), nullptr);
    Bar(0).Rec().tempo = 77;
    CMemFile file;
    Bar(0).Save(file);
    auto bytes = file.GetBytes();
    std::vector<unsigned char> place(CBar::kRecordLength, 0);
    CBar* back = CBar::Construct(place.data());
    CMemFile in(bytes.data(), bytes.size());
    back->Load(in);
    // Loading uses up exactly the bytes that Save wrote; a difference would throw off whatever is
    // stored behind the bar.
    EXPECT_EQ(in.GetPosition(), bytes.size());
    EXPECT_EQ(back->Rec().tempo, 77);
    EXPECT_EQ(back->GetLength(), 1920);
    EXPECT_EQ(KindsOf(*back), (std::vector<int>{9, kKindTempo}));
    EXPECT_NE(back->GetItems(), Bar(0).GetItems());
    back->Release();
    // A packed meter without length is refused, and nothing is kept.
    bytes[14 - 4 + 1] = 0;
    // Counted after the first loaded bar was released, so an equal count at the end shows that the
    // refused load left no list behind.
    const uint32_t handles = CBlockTable::CountInUse();
    CMemFile bad(bytes.data(), bytes.size());
    std::vector<unsigned char> place2(CBar::kRecordLength, 0);
    gErrorCode = kErrNone;
    EXPECT_THROW(CBar::Construct(place2.data())->Load(bad), CUserException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    EXPECT_EQ(CBlockTable::CountInUse(), handles);
}
