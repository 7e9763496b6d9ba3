/*
 * Exercises the passes that rebuild what a score derives from its contents: indexes and start
 * times, repeat and jump targets, and the clefs, keys, meters and tempos in force. The tests build
 * a small score with CTestScore, set or spoil fields by hand, run a pass directly or through the
 * fixture's Refresh, and compare the records with tables of expected values. Renumber ends with
 * UpdateRepeats, so the jump tests can use either. Items are looked up again after a pass instead
 * of through a reference taken before it. Stale values are planted in several tests so that a
 * field the pass failed to write shows up.
 */
#include "ScoreFixture.h"

#include "notation/EngraverSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using F = CTestScore;

// Jump kinds as the marks carry them.
constexpr uint8_t kSegno = 0;
constexpr uint8_t kCoda = 1;
constexpr uint8_t kToCoda = 2;
constexpr uint8_t kDalSegnoCoda = 3;
constexpr uint8_t kDalSegnoFine = 4;
constexpr uint8_t kDaCapoFine = 6;
constexpr uint8_t kEndRepeatMark = 8;
constexpr uint8_t kEndingMark = 9;

// A byte offset into the item's record, whose meaning depends on the kind: bar-number items keep
// their mode there and tempo marks their tempo.
constexpr int kChainOffset = 16; // an ending's chained endings, a repeat's pass count

// The target (or span) of the n-th jump mark of a bar.
int16_t TargetOf(CTestScore& fixture, int bar, int n = 0)
{
    CBarItem* mark = fixture.Bar(bar).GetJumper(n);
    // EXPECT_NE lets the function run on, so the null case is handled again below. It yields -99,
    // a value that no case expects, and the caller's comparison fails too.
    EXPECT_NE(mark, nullptr);
    return mark ? CTestScore::Field20(*mark) : int16_t(-99);
}

// ---- renumbering ----

TEST(RenumberTest, RestoresIndexesAndLinksAfterAStructuralChange)
{
    // Five bars at two per system give systems of 2, 2 and 1 bars; two systems per page put the
    // third alone on page 1.
    CTestScore fixture({.tracks = 2, .bars = 5, .barsPerLine = 2, .linesPerPage = 2});
    CScore& score = fixture.Score();
    ASSERT_EQ(score.GetLineCount(), 3);
    ASSERT_EQ(score.GetPageCount(), 2);
    // Scramble what renumbering owns.
    for (int b = 0; b < 5; ++b) {
        fixture.Bar(b).SetIndex(9);
        fixture.Bar(b).SetLastElement(true);
        fixture.Bar(b).SetLineIndex(-1);
        fixture.Bar(b).Rec().startTick = 77;
        fixture.TrkBar(1, b).SetBarIndex(0);
        fixture.TrkBar(1, b).SetTrackIndex(0);
    }
    fixture.Line(2).Rec().systemFlags = 0;
    fixture.Page(1).Rec().firstLine = 0;
    fixture.Page(1).Rec().barsPerSystem = 0;
    score.Renumber();

    // Nothing below reads the bar and track indexes of the track-bars, so this is the one
    // assertion that could notice them still at 0.
    EXPECT_TRUE(score.CheckConsistency());
    struct Case
    {
        int line;
        int page;
        int firstBar;
        uint8_t flags;
    };
    // System 2 is alone on its page and so carries both flags. The first bars are 0, 2 and 4
    // because each system before the last is full.
    const Case kCases[] = {{0, 0, 0, kLineFirstOnPage},
                           {1, 0, 2, kLineLastOnPage},
                           {2, 1, 4, kLineFirstOnPage | kLineLastOnPage}};
    for (const Case& c : kCases) {
        const TLineRec& line = fixture.Line(c.line).Rec();
        EXPECT_EQ(line.pageIndex, c.page) << c.line;
        EXPECT_EQ(line.firstBar, c.firstBar) << c.line;
        // The mask keeps other bits of the system flags out of the comparison.
        EXPECT_EQ(line.systemFlags & (kLineFirstOnPage | kLineLastOnPage), c.flags) << c.line;
        EXPECT_EQ(fixture.Line(c.line).GetPage(), &fixture.Page(c.page));
    }
    EXPECT_EQ(fixture.Page(1).Rec().firstLine, 2);
    // The expected value comes from the engraver settings, not from the two bars per line of the
    // shape.
    EXPECT_EQ(fixture.Page(1).Rec().barsPerSystem, gEngraver->m_measuresPerSystem);
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(fixture.Bar(b).GetIndex(), b);
        EXPECT_EQ(fixture.Bar(b).IsLastElement(), b == 4);
        EXPECT_EQ(fixture.Bar(b).GetLineIndex(), b / 2);
        // A 4/4 bar lasts four quarters of 480 ticks, which is 1920, so bar 3 starts at 5760.
        EXPECT_EQ(fixture.Bar(b).GetStartTick(), uint32_t(1920 * b));
    }
}

TEST(RenumberTest, StartTimesAddTheDurationsOfEarlierBars)
{
    CTestScore fixture({.tracks = 1, .bars = 5});
    fixture.Bar(0).Rec().barFlags |= kBarPickup;
    // The pickup counts with its content length of 480 instead of the 1920 ticks of a full bar.
    fixture.Bar(0).Rec().contentLength = 480; // a one-beat pickup
    fixture.SetMeter(1, 3, 4);
    fixture.SetMeter(2, 6, 8);
    fixture.SetMeter(3, 2, 2);
    fixture.Score().Renumber();
    // A bar's length shows in the start of the next one: 3/4 is three times 480, 6/8 six times
    // 240, both 1440, and 2/2 is two times 960. The starts are 0, 480, 1920, 3360 and 5280; the
    // last bar's own length plays no part.
    const uint32_t kStarts[] = {0, 480, 480 + 1440, 480 + 1440 + 1440, 480 + 1440 + 1440 + 1920};
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(fixture.Bar(b).GetStartTick(), kStarts[b]) << b;
}

TEST(RenumberTest, CountedNumbersLeaveOutPickupsNumberedEveryNBars)
{
    // Stands outside the modes used in the cases, 1 and 2.
    constexpr uint8_t kNone = 255;
    struct Case
    {
        bool pickup;
        int endBarline;
        uint8_t mode; // the bar-number item's mode in bar 0; kNone: no item
        int16_t counted[3];
    };
    // Counted numbers start at 0. In the fourth case alone the pickup is left out, so bars 0 and 1
    // both get 0 and bar 2 gets 1. That takes mode 2, the pickup flag and a standard end barline
    // together: a pickup that closes with an end repeat is counted like any other bar.
    const Case kCases[] = {
        {false, kBarlineStandard, kNone, {0, 1, 2}}, {true, kBarlineStandard, kNone, {0, 1, 2}},
        {true, kBarlineStandard, 1, {0, 1, 2}},      {true, kBarlineStandard, 2, {0, 0, 1}},
        {true, kBarlineEndRepeat, 2, {0, 1, 2}},     {false, kBarlineStandard, 2, {0, 1, 2}},
    };
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = 3});
        if (c.pickup)
            fixture.Bar(0).Rec().barFlags |= kBarPickup;
        fixture.Bar(0).SetEndBarline(c.endBarline);
        if (c.mode != kNone) {
            CBarItem& number = fixture.AddBarItem(0, F::kKindBarNumber, 0);
            number.Bytes()[16] = c.mode;
        }
        fixture.Score().Renumber();
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(fixture.Bar(b).Rec().countedNumber, c.counted[b])
                << "pickup " << c.pickup << " mode " << int(c.mode) << " bar " << b;
        if (c.mode != kNone) {
            // The item sits in bar 0 but governs the bars after it, so bar 2 names bar 0 as its
            // source and finds the item through it.
            EXPECT_EQ(fixture.Bar(2).Rec().barNumberSource, 0);
            EXPECT_NE(fixture.Bar(2).GetBarNumberItem(false), nullptr);
        }
    }
}

TEST(RenumberTest, MultiRestSpansMarkTheBarsInside)
{
    CTestScore fixture({.tracks = 1, .bars = 8});
    fixture.Bar(3).Rec().barFlags |= kBarInMultiRest; // stale: bar 3 is inside anyway
    fixture.Bar(7).Rec().barFlags |= kBarInMultiRest; // stale: bar 7 is not
    // The span includes the bar that holds it: 4 from bar 2 covers bars 2 to 5. Only 3, 4 and 5
    // are marked as inside, since bar 2 is the one that stands for the rest.
    fixture.Bar(2).Rec().multiRestSpan = 4;
    fixture.Score().Renumber();
    const bool kInside[] = {false, false, false, true, true, true, false, false};
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ((fixture.Bar(b).Rec().barFlags & kBarInMultiRest) != 0, kInside[b]) << b;
}

TEST(RenumberTest, MultiRestReachingPastTheEndStopsAtTheLastBar)
{
    CTestScore fixture({.tracks = 1, .bars = 4});
    // Nine bars from bar 2 would run to bar 10, but the score ends at bar 3, so the pass has to
    // limit the span before it marks bars.
    fixture.Bar(2).Rec().multiRestSpan = 9;
    fixture.Score().Renumber();
    EXPECT_FALSE(fixture.Bar(2).Rec().barFlags & kBarInMultiRest);
    EXPECT_TRUE(fixture.Bar(3).Rec().barFlags & kBarInMultiRest);
}

TEST(RenumberTest, EndingSourcesCoverTheEndingsSpan)
{
    CTestScore fixture({.tracks = 1, .bars = 6});
    fixture.AddBarItem(1, F::kKindEnding, kEndingMark, 2);
    fixture.Score().Renumber();
    // The span of 2 counts the ending's own bar, which keeps -1; only bar 2 points back to bar 1.
    const int16_t kSources[] = {-1, -1, 1, -1, -1, -1};
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(fixture.Bar(b).Rec().endingSource, kSources[b]) << b;
}

TEST(RenumberTest, ExtraTrackBarsPastTheLastBarAreCut)
{
    CTestScore fixture({.tracks = 2, .bars = 3});
    // Track 1 now has four track-bars for three bars. The clef put into the extra one shows that
    // it is cut even when it is not empty.
    ASSERT_TRUE(fixture.Score().InsertTrkBar(1, 3));
    fixture.Score().GetTrkBar(1, 3)->InsertNewItem(F::kKindClef, 0);
    fixture.Score().Renumber();
    EXPECT_EQ(fixture.Score().GetTrkBarArray(1)->GetCount(), 3);
    // The last-element mark has to sit on the track-bar that is last after the cut.
    EXPECT_TRUE(fixture.TrkBar(1, 2).IsLastElement());
    EXPECT_TRUE(fixture.Score().CheckConsistency());
}

TEST(RenumberTest, ShortTrackBarArraysAreLeftForTheCheck)
{
    CTestScore fixture({.tracks = 2, .bars = 3});
    // Track 1 is left with two track-bars for three bars. Renumbering does not fill the gap, so
    // the check must still report it.
    fixture.Score().RemoveTrkBar(1, 2);
    fixture.Score().Renumber(); // no access past the short array
    EXPECT_FALSE(fixture.Score().CheckConsistency());
}

// ---- repeats and jumps ----

struct TMark
{
    int bar;
    uint8_t kind;
    uint8_t subtype;
};

TEST(RenumberTest, JumpTargetsFollowTheOrderOfTheMarks)
{
    struct Case
    {
        const char* name;
        std::vector<int> startRepeats;
        std::vector<TMark> marks;
        // For jumps this is the bar to go to, or -1 for none. For an ending it is the span left
        // after the pass.
        std::vector<int16_t> targets; // of the marks, in order
    };
    const TMark kRepeat2 = {2, F::kKindJumper, kEndRepeatMark};
    const TMark kRepeat4 = {4, F::kKindJumper, kEndRepeatMark};
    // A segno and a coda have no target of their own; the jumps point at them, back to the segno
    // or ahead to the coda. An end repeat takes the nearest start repeat before it, or bar 0 if
    // there is none. That start is not used up: with a start at bar 1, the end repeats at bars 2
    // and 4 both go to 1. An ending in bar 5 of six has room for one bar, so its span of 2 becomes
    // 1.
    const Case kCases[] = {
        {"D.C. al Fine", {}, {{3, F::kKindTextJumper, kDaCapoFine}}, {0}},
        {"D.S. without segno has none", {}, {{3, F::kKindTextJumper, kDalSegnoCoda}}, {-1}},
        {"D.S. al Fine",
         {},
         {{1, F::kKindTextJumper, kSegno}, {3, F::kKindTextJumper, kDalSegnoFine}},
         {-1, 1}},
        {"coda", {}, {{1, F::kKindTextJumper, kToCoda}, {4, F::kKindTextJumper, kCoda}}, {4, -1}},
        {"coda without to coda", {}, {{4, F::kKindTextJumper, kCoda}}, {-1}},
        {"unmatched end repeat", {}, {kRepeat2}, {0}},
        {"repeat", {1}, {{3, F::kKindJumper, kEndRepeatMark}}, {1}},
        {"two repeats", {1, 3}, {kRepeat2, kRepeat4}, {1, 3}},
        {"second end repeat", {1}, {kRepeat2, kRepeat4}, {1, 1}},
        {"ending inside", {}, {{2, F::kKindEnding, kEndingMark}}, {2}},
        {"ending past the end", {}, {{5, F::kKindEnding, kEndingMark}}, {1}},
    };
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = 6});
        for (int bar : c.startRepeats)
            fixture.Bar(bar).SetStartBarline(kBarlineStartRepeat);
        for (const TMark& mark : c.marks) {
            // Targets start out as 55; an ending's field is its span (2 here).
            const int16_t field = mark.kind == F::kKindEnding ? 2 : 55;
            // No bar here has the index 55, so a target the pass did not write would fail the
            // comparison. The cases put at most one mark in a bar, because TargetOf is asked for
            // the first one.
            fixture.AddBarItem(mark.bar, mark.kind, mark.subtype, field);
        }
        fixture.Score().Renumber(); // ends with UpdateRepeats
        for (std::size_t i = 0; i < c.marks.size(); ++i)
            EXPECT_EQ(TargetOf(fixture, c.marks[i].bar), c.targets[i]) << c.name << " mark " << i;
    }
}

TEST(RenumberTest, EndRepeatClearsItsPassCount)
{
    CTestScore fixture({.tracks = 1, .bars = 3});
    CBarItem& mark = fixture.AddBarItem(2, F::kKindJumper, kEndRepeatMark);
    // A stale count, which the pass must reset to 0.
    mark.Bytes()[kChainOffset] = 3;
    fixture.Score().UpdateRepeats();
    EXPECT_EQ(fixture.Bar(2).GetJumper(0)->Bytes()[kChainOffset], 0);
}

TEST(RenumberTest, SegnosBeyondSixteenAreIgnored)
{
    // Segnos stand in bars 0 to 17, two more than are kept, followed by two jumps back.
    CTestScore fixture({.tracks = 1, .bars = 20});
    for (int b = 0; b < 18; ++b)
        fixture.AddBarItem(b, F::kKindTextJumper, kSegno);
    fixture.AddBarItem(18, F::kKindTextJumper, kDalSegnoFine, -1);
    fixture.AddBarItem(19, F::kKindTextJumper, kDalSegnoFine, -1);
    fixture.Score().UpdateRepeats();
    EXPECT_EQ(TargetOf(fixture, 18), 15); // the sixteenth segno was the last one stacked
    // Unlike a start repeat, a segno is used up by the jump that takes it: the first jump gets bar
    // 15, the next one bar 14.
    EXPECT_EQ(TargetOf(fixture, 19), 14);
}

TEST(RenumberTest, EndingsCountTheEndingsChainedAfterThem)
{
    struct TEnding
    {
        int bar;
        int16_t span;
    };
    struct Case
    {
        const char* name;
        std::vector<TEnding> endings;
        std::vector<int> endRepeatBars;
        std::vector<int> chains; // of the endings, in order
    };
    // An ending counts those that follow it without a gap, each starting where the span before it
    // stops: in three in a row, bar 1 leads to bar 2 and that to bar 3, giving 2, 1, 0. An end
    // repeat with no ending after it still counts as one, as in first only. Where an ending does
    // follow, the repeat adds nothing, so first and second gives 1 and not 2.
    const Case kCases[] = {
        {"first and second", {{2, 1}, {3, 1}}, {2}, {1, 0}},
        {"first only", {{1, 1}}, {1}, {1}},
        {"first without repeat", {{1, 1}}, {}, {0}},
        {"three in a row", {{1, 1}, {2, 1}, {3, 2}}, {}, {2, 1, 0}},
        {"zero span counts as one", {{1, 0}, {2, 1}}, {}, {1, 0}},
        // The walk reaches the last bar: the pass ends there, and the ending there counts none.
        {"endings at the end", {{5, 1}, {6, 1}}, {5}, {1, 0}},
    };
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = 7});
        for (int bar : c.endRepeatBars)
            fixture.Bar(bar).SetEndBarline(kBarlineEndRepeat);
        for (const TEnding& ending : c.endings) {
            CBarItem& item =
                fixture.AddBarItem(ending.bar, F::kKindEnding, kEndingMark, ending.span);
            // Neither 99 nor any leftover count is expected, so even a 0 must have been written by
            // the pass.
            item.Bytes()[kChainOffset] = 99;
        }
        fixture.Score().UpdateRepeats();
        for (std::size_t i = 0; i < c.endings.size(); ++i)
            EXPECT_EQ(fixture.Bar(c.endings[i].bar).GetEnding()->Bytes()[kChainOffset], c.chains[i])
                << c.name << " ending " << i;
    }
}

// ---- running attributes ----

TEST(RenumberTest, ClefChangesCarryIntoLaterSystems)
{
    CTestScore fixture({.tracks = 2, .bars = 6, .barsPerLine = 2});
    fixture.AddTrackItem(1, 1, F::kKindClef, 960, 1); // bass clef in system 0's second bar
    fixture.AddTrackItem(1, 4, F::kKindClef, 0, 2);   // and another in system 2's first bar
    fixture.Refresh();
    // A staff holds the clef in force when its system begins. The change in bar 1 therefore first
    // shows in system 1, and system 2 still has clef 1, although its first bar changes to clef 2
    // at time 0.
    const int kClefs[3][2] = {{0, 0}, {0, 1}, {0, 1}};
    for (int l = 0; l < 3; ++l)
        for (int t = 0; t < 2; ++t)
            EXPECT_EQ(fixture.Staff(l, t).GetClef(), kClefs[l][t]) << l << "," << t;
    // A clef change never deletes itself.
    EXPECT_FALSE(fixture.TrkBar(1, 4).GetItems()->IsDeleted());
}

TEST(RenumberTest, KeyEqualToTheKeyInForceIsDeletedForGood)
{
    CTestScore fixture({.tracks = 1, .bars = 4});
    fixture.AddTrackItem(0, 1, F::kKindKeySig, 0, 2); // two flats
    fixture.AddTrackItem(0, 2, F::kKindKeySig, 0, 2); // the same again
    fixture.Refresh();
    EXPECT_FALSE(fixture.TrkBar(0, 1).GetItems()->IsDeleted());
    // The item is still first in its track-bar's run: deleting sets a mark and leaves the record
    // in place.
    EXPECT_TRUE(fixture.TrkBar(0, 2).GetItems()->IsDeleted());
    // The earlier key changes; the redundant one stays deleted.
    fixture.TrkBar(0, 1).GetItems()->Bytes()[kSubtypeOffset] = 3;
    // With key 3 before it, the item with key 2 would now be a real change, but the pass does not
    // bring back what it has marked deleted.
    fixture.Refresh();
    EXPECT_TRUE(fixture.TrkBar(0, 2).GetItems()->IsDeleted());
    EXPECT_EQ(fixture.TrkBar(0, 1).GetItems()->Bytes()[15], 0); // previous key
}

TEST(RenumberTest, KeyChangeAtASystemStart)
{
    constexpr uint8_t kAnnounced = 0x02;
    constexpr uint8_t kAtSystemStart = 0x01;
    CTestScore fixture({.tracks = 1, .bars = 6, .barsPerLine = 2});
    fixture.AddTrackItem(0, 0, F::kKindKeySig, 0, 9); // two sharps in system 0's first bar
    CBarItem& change = fixture.AddTrackItem(0, 4, F::kKindKeySig, 0, 10); // three, system 2
    // The announcement is an input, set on the item; the system-start bit checked below is the
    // pass's own result.
    change.Bytes()[17] = kAnnounced;
    fixture.Refresh();

    // System 0: the change moves into the staff record and the item goes.
    EXPECT_TRUE(fixture.TrkBar(0, 0).GetItems()->IsDeleted());
    EXPECT_EQ(fixture.Staff(0, 0).GetKey(), 9);
    // System 1 has no key item, so it inherits the 9 of system 0.
    EXPECT_EQ(fixture.Staff(1, 0).GetKey(), 9);
    // System 2: visible, shown at the start, announced at the end of system 1.
    CBarItem* later = fixture.TrkBar(0, 4).GetItems();
    EXPECT_FALSE(later->IsDeleted());
    EXPECT_TRUE(later->Bytes()[17] & kAtSystemStart);
    EXPECT_EQ(later->Bytes()[15], 9); // previous key
    // Unlike a clef, a key change at the start of a system is already in that system's staff
    // record.
    EXPECT_EQ(fixture.Staff(2, 0).GetKey(), 10);
    // The courtesy belongs to the last bar before the change. Bar 1 also ends a system, but the
    // next one goes on in the same key.
    EXPECT_TRUE(fixture.Bar(3).Rec().barFlags & kBarCourtesy);
    EXPECT_FALSE(fixture.Bar(1).Rec().barFlags & kBarCourtesy);
}

TEST(RenumberTest, KeyChangeInsideASystemReservesItsWidth)
{
    struct Case
    {
        uint8_t from;
        uint8_t to;
        uint8_t flags; // cancel mode in bits 3-4, naturals apart in bit 2
        int symbols;
        int keyWidth;
        int courtesyWidth; // of the bar before
    };
    // Flats are coded by their number and sharps as 7 plus their number, so 8 is one sharp and 10
    // three. The widths come to 120 for each symbol. Three flats to one sharp with cancel all
    // takes three naturals and a sharp, 4 symbols or 480. With the naturals apart, 360 goes to the
    // bar before and 120 stays. Three sharps to one, cancelling those not kept, takes two naturals
    // and a sharp, again 360.
    const Case kCases[] = {
        {0, 3, 0x00, 3, 360, 0},   // three flats, nothing to cancel
        {1, 3, 0x08, 3, 360, 0},   // cancel all, more flats: the new key only
        {3, 1, 0x08, 4, 480, 0},   // cancel all, fewer flats: old and new
        {3, 8, 0x08, 4, 480, 0},   // cancel all: three flats to one sharp
        {3, 8, 0x0C, 1, 120, 360}, // the three naturals stand apart before the barline
        {10, 8, 0x10, 3, 360, 0},  // cancel those not kept: three sharps to one
    };
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = 3});
        // The staff record of the first system gives the starting key, so the case needs no key
        // item in bar 0.
        fixture.Staff(0, 0).Rec().key = c.from;
        CBarItem& key = fixture.AddTrackItem(0, 2, F::kKindKeySig, 0, c.to);
        key.Bytes()[17] = c.flags;
        fixture.Refresh();
        CBarItem* item = fixture.TrkBar(0, 2).GetItems();
        EXPECT_EQ(item->Bytes()[19], c.symbols) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(fixture.Bar(2).Rec().keyWidth, c.keyWidth) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(fixture.Bar(1).Rec().courtesyWidth, c.courtesyWidth);
        EXPECT_EQ((fixture.Bar(1).Rec().barFlags & kBarCourtesy) != 0, c.courtesyWidth != 0);
    }
}

TEST(RenumberTest, MeterIsShownWhereItChanges)
{
    struct Case
    {
        const char* name;
        int numerator;     // of bar 2 (the first bar of system 1) and bar 3
        bool changeFlag;   // bar 3's meter-change flag
        bool courtesy;     // bar 2's meter is announced before the system break
        bool startMeter;   // system 1's staff shows the meter at its start
        bool bar3Shows;    // bar 3 shows its meter
        bool bar1Courtesy; // the last bar of system 0 carries the courtesy meter
    };
    // An equal meter is not shown again unless the bar's meter-change flag asks for it. In the
    // last two cases bar 3 repeats the 3/4 of bar 2 and shows nothing.
    const Case kCases[] = {
        {"same meter", 4, false, false, false, false, false},
        {"same meter flagged", 4, true, false, false, true, false},
        {"new meter at the system start", 3, false, false, true, false, false},
        {"announced", 3, false, true, true, false, true},
    };
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 2, .bars = 4, .barsPerLine = 2});
        for (int b = 2; b < 4; ++b) {
            fixture.SetMeter(b, c.numerator, 4);
            // Only bar 2 can ask for the courtesy, as it is the bar after the system break.
            fixture.Bar(b).Rec().meter.displayFlags =
                uint8_t(kMeterShowMain | (c.courtesy && b == 2 ? kMeterCourtesy : 0));
        }
        if (c.changeFlag)
            fixture.Bar(3).Rec().barFlags |= kBarMeterChange;
        fixture.Refresh();
        EXPECT_TRUE(fixture.Staff(0, 0).ShowsStartMeter()) << c.name;
        for (int t = 0; t < 2; ++t)
            EXPECT_EQ(fixture.Staff(1, t).ShowsStartMeter(), c.startMeter) << c.name;
        // Bar 2 opens system 1, so a new meter there is shown by the staff's start and not by the
        // bar.
        EXPECT_FALSE(fixture.Bar(2).Rec().barFlags & kBarShowMeter) << c.name;
        EXPECT_EQ((fixture.Bar(3).Rec().barFlags & kBarShowMeter) != 0, c.bar3Shows) << c.name;
        EXPECT_EQ((fixture.Bar(1).Rec().barFlags & kBarCourtesy) != 0, c.bar1Courtesy) << c.name;
    }
}

TEST(RenumberTest, MeterChangeInsideASystemIsShownInTheBar)
{
    CTestScore fixture({.tracks = 1, .bars = 4, .barsPerLine = 4});
    fixture.SetMeter(2, 6, 8);
    fixture.Bar(2).Rec().meter.displayFlags = kMeterShowMain;
    fixture.SetMeter(3, 6, 8);
    fixture.Bar(3).Rec().meter.displayFlags = kMeterShowMain;
    fixture.Refresh();
    // All four bars share one system. Bar 2 brings in 6/8 and shows it; bar 3 has the same meter
    // and the same display flag but no change, so it does not.
    const bool kShown[] = {false, false, true, false};
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ((fixture.Bar(b).Rec().barFlags & kBarShowMeter) != 0, kShown[b]) << b;
}

TEST(RenumberTest, SystemStartsFollowTheTrackOptions)
{
    struct Case
    {
        const char* name;
        uint8_t clearFlags;  // track staff flags taken away
        uint8_t setFlags;    // track staff flags added
        bool hideKeys;       // "Hide Staff Key Signatures"
        bool clef0, clef1;   // clef shown at the start of systems 0 and 1
        bool noKey0, noKey1; // key hidden at the start of systems 0 and 1
    };
    // Two options treat the first system differently: kStaffHideClefs keeps the clef on system 0
    // and drops it on system 1, and hiding the staff keys does the same for the key. Clearing
    // kStaffClef or kStaffKeySignature affects both systems.
    const Case kCases[] = {
        {"defaults", 0, 0, false, true, true, false, false},
        {"clef on first system only", 0, kStaffHideClefs, false, true, false, false, false},
        {"no clefs", kStaffClef, 0, false, false, false, false, false},
        {"no keys", kStaffKeySignature, 0, false, true, true, true, true},
        {"hide staff keys", 0, 0, true, true, true, false, true},
    };
    for (const Case& c : kCases) {
        CTestScore fixture({.tracks = 1, .bars = 4, .barsPerLine = 2});
        TTrackRec& track = fixture.Track(0).Rec();
        track.staffFlags = uint8_t((track.staffFlags & ~c.clearFlags) | c.setFlags);
        if (c.hideKeys)
            track.kindByte |= 0x01;
        fixture.Refresh();
        EXPECT_EQ(fixture.Staff(0, 0).ShowsStartClef(), c.clef0) << c.name;
        EXPECT_EQ(fixture.Staff(1, 0).ShowsStartClef(), c.clef1) << c.name;
        EXPECT_EQ(fixture.Staff(0, 0).SuppressesStartKey(), c.noKey0) << c.name;
        EXPECT_EQ(fixture.Staff(1, 0).SuppressesStartKey(), c.noKey1) << c.name;
        // The meter never changes in these cases, so the second system does not repeat it.
        EXPECT_FALSE(fixture.Staff(1, 0).ShowsStartMeter()) << c.name;
    }
}

TEST(RenumberTest, TempoMarksSetTheRunningTempo)
{
    CTestScore fixture({.tracks = 1, .bars = 4});
    auto addTempo = [&](int bar, int16_t time, int16_t tempo) {
        CBarItem& mark = fixture.AddBarItem(bar, F::kKindTempo, 0, 0, time);
        // The tempo is a 16-bit value inside a byte record; memcpy writes it without relying on
        // alignment.
        std::memcpy(mark.Bytes() + 16, &tempo, sizeof(tempo));
    };
    addTempo(1, 0, 120);
    addTempo(2, 960, 60);
    fixture.Refresh();
    // A bar keeps the tempo in force at its start. Bar 2 therefore still has 120, as its own mark
    // comes at tick 960, and the 60 shows from bar 3. Bar 0 has no mark before it and keeps 96.
    const int16_t kTempos[] = {96, 120, 120, 60};
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(fixture.Bar(b).Rec().tempo, kTempos[b]) << b;
}

TEST(RenumberTest, SystemStaffSpaceComesFromTheLargestStaff)
{
    CTestScore fixture({.tracks = 3, .bars = 2, .barsPerLine = 2});
    fixture.Staff(0, 1).Rec().lineSpacing = 8;
    fixture.Staff(0, 1).Rec().staffHeight = 32;
    // This is the widest spacing of the three, so the 8 expected below shows that the tablature
    // staff was passed over.
    fixture.Staff(0, 2).Rec().lineSpacing = 10; // tablature does not count
    fixture.Staff(0, 2).Rec().clef = kClefTablature;
    fixture.Score().PropagateAttributes();
    EXPECT_EQ(fixture.Line(0).Rec().staffSpace, 8);
    EXPECT_EQ(fixture.Line(0).Rec().staffSize, 32);
}

TEST(RenumberTest, PassesOnAnEmptyScoreDoNothing)
{
    // There are no pages, systems, tracks or bars here, so a pass that reached for a first or last
    // element without checking the count would fail. An empty score also counts as consistent.
    CScore score(nullptr);
    score.Renumber();
    score.UpdateRepeats();
    score.PropagateAttributes();
    EXPECT_TRUE(score.CheckConsistency());
}

} // namespace
