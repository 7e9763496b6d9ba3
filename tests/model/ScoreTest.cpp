/*
 * Exercises the score object as the owner of its arrays: construction defaults, lookup by track
 * and bar, insertion and removal, size, page texts, paper, and the consistency check. Tests that
 * need a filled score get one from CTestScore, which also makes it the current score in the global
 * gScoreContext; others build a bare CScore and add only what they need. CTestHost takes the
 * document's place, so what the score reports can be read back and what it asks for can be set.
 * Raw records are built in byte vectors and handed to the score, which keeps its own copies. Tests
 * that change global state or array contents directly depend on the order of their steps.
 */
#include "ScoreFixture.h"

#include "model/LyricArray.h"
#include "model/PageText.h"
#include "model/PageTextArray.h"
#include "model/ScoreContext.h"
#include "model/ScoreHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A document stand-in that remembers what the score tells it and answers as set.
class CTestHost : public IScoreHost
{
public:
    void SetVerseCount(int count) override { verses = count; }
    bool ShowsAllVoices() const override { return allVoices; }
    int GetCurrentVoice() const override { return voice; }
    void GetPaper(RECT& paperOut, RECT& printableOut) const override
    {
        paperOut = paper;
        printableOut = printable;
    }
    void SetPaper(const RECT& paperIn, const RECT& printableIn) override
    {
        paper = paperIn;
        printable = printableIn;
    }
    void AddSelectionUpdate(const RECT& rect) override { updates.push_back(rect); }

    int verses = 0;
    bool allVoices = true;
    int voice = 0;
    // Sizes are in points: a page of 612 by 792 with a margin of 36 on each side.
    RECT paper{0, 0, 612, 792};
    RECT printable{36, 36, 576, 756};
    std::vector<RECT> updates;
};

// A zeroed record of the kind and length, bound to its class.
std::vector<unsigned char> Record(uint8_t kind, int16_t length)
{
    // The length covers the whole record and is written before the item is constructed over the
    // bytes. The caller gets the vector and so owns the storage, and must keep it as long as it
    // uses a pointer into it.
    std::vector<unsigned char> bytes(std::size_t(length), 0);
    auto* item = reinterpret_cast<CScoreItem*>(bytes.data());
    item->Header().length = length;
    ConstructItemOfKind(kind, item);
    return bytes;
}

// The score copies the global text styles when it is constructed. They are changed just before
// that and restored right after, so the later checks also prove that the score does not look at
// the global again.
TEST(ScoreTest, NewScoreHasItsDefaults)
{
    const TScoreTextStyles saved = gNewScoreTextStyles;
    gNewScoreTextStyles.barNumber = TFontSpec{3, 10, kFontStyleItalic, 0};
    gNewScoreTextStyles.guitarFrame = TFontSpec{5, 11, kFontStyleBold, 0};
    CScore score(nullptr);
    // Restoring at once, before any check can leave the test, keeps the changed styles from
    // reaching other tests.
    gNewScoreTextStyles = saved;

    EXPECT_EQ(score.GetTrackCount(), 0);
    EXPECT_EQ(score.GetPageCount(), 0);
    EXPECT_EQ(score.GetLineCount(), 0);
    EXPECT_EQ(score.GetBarCount(), 0);
    const TScoreSwitches& switches = score.Switches();
    const uint8_t expected[16] = {0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
    // Compares the switches byte by byte, so their layout matters as well as their values. Bytes
    // 4, 7 and 10 start as 1 and the rest of the first sixteen as 0.
    EXPECT_EQ(std::memcmp(&switches, expected, sizeof(expected)), 0);
    // A track-bar array exists for each possible track from the start, even with no tracks, so
    // inserting does not have to create one. The index kMaxTracks is one past the last and gives
    // null.
    for (int t = 0; t < CScore::kMaxTracks; ++t) {
        ASSERT_NE(score.GetTrkBarArray(t), nullptr);
        EXPECT_EQ(score.GetTrkBarArray(t)->GetCount(), 0);
        EXPECT_EQ(score.GetTrkBarArray(t)->GetElementSize(), 24);
    }
    EXPECT_EQ(score.GetTrkBarArray(CScore::kMaxTracks), nullptr);
    EXPECT_EQ(score.TextStyles().barNumber.font, 3);
    EXPECT_EQ(score.TextStyles().barNumber.style, kFontStyleItalic);
    EXPECT_EQ(score.TextStyles().guitarFrame.size, 11);
    // A style that was not changed above still comes from the saved defaults.
    EXPECT_EQ(score.TextStyles().trackName.size, saved.trackName.size);
    EXPECT_EQ(score.GetPageTextCount(), 0);
    EXPECT_EQ(score.GetSizeKB(), 0);
    EXPECT_TRUE(score.CheckConsistency());
}

// Five bars at two to a line give lines of 2, 2 and 1, hence three lines on one page. A track's
// track-bars lie in one block in bar order, and only the last carries the last-element mark.
TEST(ScoreTest, WalksByTrackAndBar)
{
    CTestScore fixture({.tracks = 3, .bars = 5, .barsPerLine = 2});
    CScore& score = fixture.Score();
    ASSERT_EQ(score.GetTrackCount(), 3);
    ASSERT_EQ(score.GetBarCount(), 5);
    EXPECT_EQ(score.GetLineCount(), 3);
    EXPECT_EQ(score.GetPageCount(), 1);
    for (int16_t t = 0; t < 3; ++t) {
        for (int16_t b = 0; b < 5; ++b) {
            CTrkBar* trkBar = score.GetTrkBar(t, b);
            ASSERT_NE(trkBar, nullptr);
            EXPECT_EQ(trkBar->GetTrackIndex(), t);
            EXPECT_EQ(trkBar->GetBarIndex(), b);
            EXPECT_EQ(trkBar->IsLastElement(), b == 4);
            ASSERT_NE(trkBar->GetItems(), nullptr);
            // A track-bar without items still has an end record, so GetItems gives a valid place
            // to stop and not null.
            EXPECT_TRUE(trkBar->GetItems()->IsEnd());
            // The next bar's track-bar is the next record.
            if (b < 4) {
                EXPECT_EQ(reinterpret_cast<unsigned char*>(score.GetTrkBar(t, b + 1)),
                          reinterpret_cast<unsigned char*>(trkBar) + 24);
            }
        }
    }
    EXPECT_EQ(score.GetTrkBar(-1, 0), nullptr);
    EXPECT_EQ(score.GetTrkBar(CScore::kMaxTracks, 0), nullptr);
    EXPECT_TRUE(score.CheckConsistency());
}

// The clef acts as a marker: put in bar 1, it must move to bar 2 when a track-bar is inserted
// before it, and return to bar 1 on removal. The indexes and the last-element mark are checked
// over the whole run, since both go stale if only the new record is set.
TEST(ScoreTest, InsertAndRemoveTrkBarKeepTheRunNumbered)
{
    CTestScore fixture({.tracks = 2, .bars = 3});
    CScore& score = fixture.Score();
    fixture.AddTrackItem(0, 1, CTestScore::kKindClef, 0, 1);

    ASSERT_TRUE(score.InsertTrkBar(0, 1));
    // This refers to the array object and not to an element, so it can still be used after the
    // insertion and removal that move the records.
    CTrkBarArray& trkBars = *score.GetTrkBarArray(0);
    ASSERT_EQ(trkBars.GetCount(), 4);
    EXPECT_TRUE(score.GetTrkBar(0, 1)->GetItems()->IsEnd());
    EXPECT_EQ(score.GetTrkBar(0, 1)->GetTrackIndex(), 0);
    EXPECT_EQ(score.GetTrkBar(0, 2)->GetItems()->GetKind(), CTestScore::kKindClef);
    for (int16_t b = 0; b < 4; ++b) {
        EXPECT_EQ(score.GetTrkBar(0, b)->GetIndex(), b);
        EXPECT_EQ(score.GetTrkBar(0, b)->IsLastElement(), b == 3);
    }
    // The track's arrays are no longer parallel to the bars until the bar goes again.
    EXPECT_FALSE(score.CheckConsistency());
    EXPECT_TRUE(score.RemoveTrkBar(0, 1));
    EXPECT_EQ(trkBars.GetCount(), 3);
    EXPECT_EQ(score.GetTrkBar(0, 1)->GetItems()->GetKind(), CTestScore::kKindClef);
    EXPECT_TRUE(score.CheckConsistency());
}

TEST(ScoreTest, InsertTrkBarRefusesPlacesOutsideTheArrays)
{
    CTestScore fixture({.tracks = 1, .bars = 2});
    struct Case
    {
        int16_t track;
        int16_t bar;
    };
    // With two bars, an insertion at 2 would append, so 3 is the first bar index that is too
    // large. A refused call must leave the array as it was.
    const Case kCases[] = {{-1, 0}, {CScore::kMaxTracks, 0}, {0, -1}, {0, 3}};
    for (const Case& c : kCases) {
        EXPECT_FALSE(fixture.Score().InsertTrkBar(c.track, c.bar)) << c.track << "," << c.bar;
        EXPECT_EQ(fixture.Score().GetTrkBarArray(0)->GetCount(), 2);
    }
}

// The verse count is the highest verse number plus one, not the number of lines: verses 4 and 1
// give 5. A score without lyrics still counts one verse. Counting also reports the result to the
// host.
TEST(ScoreTest, LyricLinesAndVerses)
{
    struct Case
    {
        std::vector<uint8_t> verses;
        int expected;
    };
    const Case kCases[] = {{{}, 1}, {{0}, 1}, {{0, 2}, 3}, {{4, 1}, 5}};
    for (const Case& c : kCases) {
        CScore score(nullptr);
        CTestHost host;
        score.SetHost(&host);
        for (uint8_t verse : c.verses) {
            std::vector<unsigned char> line = Record(13, 50);
            // The verse number is the byte at offset 9 of the record and counts from 0.
            line[9] = verse;
            ASSERT_NE(score.GetLyricArray()->Add(line.data()), nullptr);
        }
        EXPECT_EQ(score.CountVerses(), c.expected);
        EXPECT_EQ(host.verses, c.expected);
        const int16_t count = score.GetLyricLineCount();
        EXPECT_EQ(count, int16_t(c.verses.size()));
        EXPECT_EQ(score.GetLyricLine(count), nullptr);
        EXPECT_EQ(score.GetLyricLine(-1), nullptr);
        if (count > 0) {
            EXPECT_NE(score.GetLyricLine(count - 1), nullptr);
        }
    }
}

// The sum is cut to whole units of 1024 bytes: 350 + 673 = 1023 gives 0, 350 + 674 = 1024 gives 1,
// and 350 + 1722 = 2072 gives 2.
TEST(ScoreTest, SizeInKilobytesRoundsDown)
{
    struct Case
    {
        int16_t pageTextLength; // bytes, beside the fixed 350
        int32_t expected;
    };
    const Case kCases[] = {{673, 0}, {674, 1}, {1722, 2}};
    for (const Case& c : kCases) {
        CScore score(nullptr);
        std::vector<unsigned char> text = Record(12, c.pageTextLength);
        ASSERT_NE(score.AddPageText(*reinterpret_cast<CScoreItem*>(text.data())), nullptr);
        EXPECT_EQ(score.GetSizeKB(), c.expected) << c.pageTextLength;
    }
}

TEST(ScoreTest, SizeCountsTheItemsOfTheTracksTrackBars)
{
    CScore score(nullptr);
    score.MakeCurrent();
    auto* track = static_cast<CTrack*>(score.GetTrackArray()->InsertEmpty(0));
    track->Init(kTrackPitched, 0, kFiveLineMask);
    // The track went straight into the array, so the score's own track count has to be brought up
    // to date before the size can include that track.
    score.UpdateCounts();
    ASSERT_TRUE(score.InsertTrkBar(0, 0));
    ASSERT_TRUE(score.InsertTrkBar(1, 0)); // beyond the track count: not counted
    const int32_t base =
        score.GetTrackArray()->GetDataSize() + CScore::kSizeOverhead + kEndRecordLength;
    ASSERT_LT(base, 1024);
    // These take 2400 bytes, which would show as 2 KB if track 1 were counted. The size staying at
    // 0 proves that the sum stops at the track count.
    for (int n = 0; n < 100; ++n)
        score.GetTrkBar(1, 0)->InsertNewItem(CTestScore::kKindKeySig, 0);
    EXPECT_EQ(score.GetSizeKB(), 0);
    // Rounds up to the first number of items that reaches 1024 bytes. With a base of 400, for
    // example, (624 + 23) / 24 is 26, and 400 + 26 * 24 is exactly 1024. The loop then expects 0
    // until the last item and 1 with it.
    const int needed = (1024 - base + 23) / 24; // key signatures of 24 bytes
    for (int n = 1; n <= needed; ++n) {
        score.GetTrkBar(0, 0)->InsertNewItem(CTestScore::kKindKeySig, 0);
        EXPECT_EQ(score.GetSizeKB(), n == needed ? 1 : 0) << n;
    }
    // The run lies beyond the track count, where a consistent score has no track-bars, so it is
    // emptied before the score goes away.
    score.GetTrkBarArray(1)->RemoveAll();
}

TEST(ScoreTest, PageTextsAreAddedAndDeleted)
{
    CScore score(nullptr);
    std::vector<unsigned char> text = Record(12, 60);
    text[20] = 42;
    CPageText* first = score.AddPageText(*reinterpret_cast<CScoreItem*>(text.data()));
    ASSERT_NE(first, nullptr);
    // A copy of an element of the array itself.
    CPageText* second =
        score.AddPageText(*reinterpret_cast<const CScoreItem*>(score.GetPageText(0)));
    // The source lies in the array that is growing. If its storage moved before the record was
    // copied, the source would be lost, and the marker byte 42 checked below would show it.
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(score.GetPageTextCount(), 2);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(score.GetPageText(1))[20], 42);
    // Deletion takes the element's address. The second text then moves down to index 0, so
    // pointers to page texts taken earlier no longer hold.
    score.DeletePageText(score.GetPageText(0));
    EXPECT_EQ(score.GetPageTextCount(), 1);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(score.GetPageText(0))[20], 42);
}

// Both texts have the same area and only one is selected, so exactly one update must arrive.
// Positions are in twentieths of a point.
TEST(ScoreTest, DeselectingPageTextsUpdatesTheirAreas)
{
    CTestScore fixture;
    CScore& score = fixture.Score();
    CTestHost host;
    score.SetHost(&host);
    gScoreContext.page = &fixture.Page(0);
    for (bool selected : {false, true}) {
        std::vector<unsigned char> bytes = Record(12, 48);
        auto& text = *reinterpret_cast<CPageText*>(bytes.data());
        text.Rec().x = 400;      // 20 points from the left margin (36)
        text.Rec().y = 200;      // 10 points below the top margin (36)
        text.Rec().width = 2000; // 100 points
        text.Rec().height = 400; // 20 points
        if (selected)
            text.Rec().item.flags |= kItemSelected;
        ASSERT_NE(score.AddPageText(text), nullptr);
    }
    score.DeselectPageTexts();
    ASSERT_EQ(host.updates.size(), 1u);
    // The text covers 56 to 156 across (36 + 20, then 100 wide) and 46 to 66 down (36 + 10, then
    // 20 high). The reported area is that rectangle drawn in by 5 on each side.
    EXPECT_EQ(host.updates[0], (RECT{56 + 5, 46 + 5, 156 - 5, 66 - 5}));
}

// File values are four to the point and are cut to whole points on the way in: 2449 gives 612 and
// 146 gives 36. Writing them back gives 2448 and 144, so up to three quarter points are lost.
TEST(ScoreTest, PaperTravelsInQuarterPoints)
{
    CScore score(nullptr);
    CTestHost host;
    score.SetHost(&host);
    const int32_t size[2] = {2449, 3168};
    const int32_t margins[4] = {144, 146, 180, 200};
    score.SetPaperFromFile(size, margins);
    EXPECT_EQ(host.paper, (RECT{0, 0, 612, 792}));
    // The margins come as left, top, right and bottom. The last two are distances from the far
    // edges, so they are subtracted from the paper size: 180 / 4 = 45 and 200 / 4 = 50.
    EXPECT_EQ(host.printable, (RECT{36, 36, 612 - 45, 792 - 50}));

    int32_t sizeOut[2] = {};
    int32_t marginsOut[4] = {};
    score.GetPaperForFile(sizeOut, marginsOut);
    EXPECT_EQ(sizeOut[0], 2448);
    EXPECT_EQ(sizeOut[1], 3168);
    EXPECT_EQ(marginsOut[0], 144);
    EXPECT_EQ(marginsOut[1], 144);
    EXPECT_EQ(marginsOut[2], 180);
    EXPECT_EQ(marginsOut[3], 200);
}

// When the host shows all voices, the current voice does not matter. Otherwise only that voice is
// shown, and a current voice of 0 is an ordinary voice: it does not stand for all of them.
TEST(ScoreTest, VoicesShownFollowTheCursor)
{
    struct Case
    {
        bool allVoices;
        int currentVoice;
        int voice;
        bool shown;
    };
    const Case kCases[] = {
        {true, 0, 5, true}, {false, 2, 2, true}, {false, 2, 3, false}, {false, 0, 7, false}};
    for (const Case& c : kCases) {
        CScore score(nullptr);
        CTestHost host;
        host.allVoices = c.allVoices;
        host.voice = c.currentVoice;
        score.SetHost(&host);
        EXPECT_EQ(score.IsVoiceShown(c.voice), c.shown) << c.voice;
    }
}

TEST(ScoreTest, PickupIsBarZerosFlag)
{
    // With no bars there is no bar 0 to read the flag from, and the answer must be false.
    CScore empty(nullptr);
    EXPECT_FALSE(empty.HasPickup());
    CTestScore fixture({.bars = 2});
    EXPECT_FALSE(fixture.Score().HasPickup());
    fixture.Bar(0).Rec().barFlags |= kBarPickup;
    EXPECT_TRUE(fixture.Score().HasPickup());
}

// On success the score takes over the array passed in and hands the old one to the caller, who
// must delete it. On refusal, for another class or for null, nothing changes hands, so the caller
// still owns the rejected array.
TEST(ScoreTest, ArraysAreExchangedOnlyForTheirOwnClass)
{
    CTestScore fixture({.tracks = 3, .bars = 1});
    CScore& score = fixture.Score();
    CStdArray* copy = score.GetArray(kScoreTracks)->Clone();
    ASSERT_NE(copy, nullptr);
    score.GetTrackArray()->RemoveAt(2);

    CStdArray* wrong = score.GetArray(kScorePages)->Clone();
    EXPECT_EQ(score.ExchangeArray(kScoreTracks, wrong), nullptr);
    EXPECT_EQ(score.ExchangeArray(kScoreTracks, nullptr), nullptr);
    delete wrong;

    CStdArray* live = score.ExchangeArray(kScoreTracks, copy);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->GetCount(), 2);
    EXPECT_EQ(score.GetTrackArray()->GetCount(), 3);
    // The same pointer comes back, so the array was adopted and not copied; deleting `copy` here
    // would leave the score with a dangling pointer.
    EXPECT_EQ(score.GetArray(kScoreTracks), copy);
    delete live;
    EXPECT_TRUE(score.CheckConsistency());
}

// Each case damages a fresh score in one way, so a failure points to a single rule. The changes go
// directly to an array or record and leave the values that depend on it as they were.
TEST(ScoreTest, ConsistencyCheckFindsBrokenInvariants)
{
    struct Case
    {
        const char* name;
        void (*breakIt)(CTestScore& fixture);
    };
    const Case kCases[] = {
        {"count", [](CTestScore& f) { f.Score().GetBarArray()->RemoveAt(1); }},
        {"short run", [](CTestScore& f) { f.Score().GetTrkBarArray(1)->RemoveAt(3); }},
        {"unused run", [](CTestScore& f) { f.Score().InsertTrkBar(5, 0); }},
        {"bar index", [](CTestScore& f) { f.Bar(2).SetIndex(7); }},
        {"track index", [](CTestScore& f) { f.TrkBar(1, 2).SetTrackIndex(0); }},
        {"system bars", [](CTestScore& f) { f.Line(1).Rec().barCount = 1; }},
        {"staves", [](CTestScore& f) { f.Line(0).DeleteStaff(1); }},
    };
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 2, .bars = 4, .barsPerLine = 2});
        // Without this, a fixture that was already inconsistent would make each case seem to pass.
        ASSERT_TRUE(fixture.Score().CheckConsistency());
        c.breakIt(fixture);
        EXPECT_FALSE(fixture.Score().CheckConsistency()) << c.name;
    }
}

TEST(ScoreTest, IsTheCurrentScoreOfItsBars)
{
    CTestScore fixture({.tracks = 2, .bars = 4, .barsPerLine = 2});
    EXPECT_EQ(gScoreContext.score, &fixture.Score());
    CBar& bar = fixture.Bar(3);
    EXPECT_EQ(bar.GetLine(), &fixture.Line(1));
    EXPECT_EQ(bar.GetPage(), &fixture.Page(0));
    EXPECT_EQ(bar.GetRelativeBar(-3), &fixture.Bar(0));
    EXPECT_EQ(bar.GetRelativeBar(1), nullptr);
    EXPECT_EQ(bar.GetTrack(1), &fixture.Track(1));
    EXPECT_EQ(bar.GetStaff(1), &fixture.Staff(1, 1));
    EXPECT_FALSE(bar.IsFirstInLine());
    EXPECT_TRUE(bar.IsLastInLine());
}

} // namespace
