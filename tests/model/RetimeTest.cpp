// Retiming a track-bar: times from the running sums of the durations per voice, tuplets, grace
// notes, clefs, Hold Timing, pickup bars and what the bar is told about voices that do not fit;
// the order of items that share a time; the timing queries of the other passes.
#include "PassFixture.h"

#include "model/HoldTiming.h"
#include "notation/Expression.h"

#include <gtest/gtest.h>

namespace {

using Times = std::vector<int>;

// Turns Hold Timing on for the length of a scope.
class CHoldTiming
{
public:
    CHoldTiming() { gHoldTiming = 1; }
    ~CHoldTiming() { gHoldTiming = 0; }
};

TEST(Retime, HalfAndQuarterIn44AreAQuarterShort)
{
    CPassScore score;
    score.AddNote(0, 0, {.time = 700, .position = 0, .valueCode = kValueHalf});
    score.AddNote(0, 0, {.time = 100, .position = 512});
    int track = -1;
    int voice = -1;
    EXPECT_EQ(score.TrkBar(0, 0).Retime(&track, &voice), -480);
    EXPECT_EQ(track, 0);
    EXPECT_EQ(voice, 0);
    EXPECT_EQ(score.Times(0, 0), (Times{0, 960}));
    // Without the out arguments nothing is reported.
    EXPECT_EQ(score.TrkBar(0, 0).Retime(), 0);
}

TEST(Retime, ReportsTheFirstVoiceThatDoesNotFit)
{
    struct Case
    {
        const char* name;
        std::vector<TNoteFields> notes;
        int expected;
        int voice;
    };
    const Case kCases[] = {
        {"full bar", {{.position = 0, .valueCode = kValueWhole}}, 0, -1},
        {"too long",
         {{.position = 0, .valueCode = kValueWhole}, {.position = 900, .valueCode = kValueQuarter}},
         480,
         0},
        {"second voice short",
         {{.position = 0, .valueCode = kValueWhole},
          {.position = 0, .valueCode = kValueHalf, .voice = 2}},
         -960,
         2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        for (const TNoteFields& note : c.notes)
            score.AddNote(0, 0, note);
        int track = -1;
        int voice = -1;
        EXPECT_EQ(score.TrkBar(0, 0).Retime(&track, &voice), c.expected);
        EXPECT_EQ(voice, c.voice);
    }
}

TEST(Retime, WholeBarRestIn34LastsTheBar)
{
    CPassScore score(TScoreShape{.numerator = 3});
    score.AddRest(0, 0, 0, 0, kValueWhole);
    int track = -1;
    int voice = -1;
    EXPECT_EQ(score.TrkBar(0, 0).Retime(&track, &voice), 0);
    // A lone rest is never reported; a note after it starts at the bar's end.
    score.AddNote(0, 0, {.position = 800});
    score.TrkBar(0, 0).Retime();
    EXPECT_EQ(score.Times(0, 0), (Times{0, 1440}));
}

TEST(Retime, TripletsFillTheirBeatsAndTheNextNoteStartsAfterThem)
{
    CPassScore score;
    score.AddTuplet(0, 0, 0, 0, 200, 3, 2);
    for (int i = 0; i < 3; ++i)
        score.AddNote(0, 0, {.position = 100 * i, .tupletDivisor = 3, .tupletMultiplier = 2});
    score.AddNote(0, 0, {.position = 600, .valueCode = kValueHalf});
    int track = -1;
    int voice = -1;
    EXPECT_EQ(score.TrkBar(0, 0).Retime(&track, &voice), 0);
    EXPECT_EQ(score.Times(0, 0), (Times{0, 320, 640, 960}));
}

TEST(Retime, NestedTupletScalesByTheEnclosingOne)
{
    // A triplet of quarters whose first quarter is a triplet of eighths.
    CPassScore score;
    score.AddTuplet(0, 0, 0, 0, 400, 3, 2);
    score.AddTuplet(0, 0, 0, 0, 100, 3, 2);
    for (int i = 0; i < 3; ++i)
        score.AddNote(0, 0,
                      {.position = 50 * i,
                       .valueCode = kValueEighth,
                       .tupletDivisor = 3,
                       .tupletMultiplier = 2});
    score.AddNote(0, 0, {.position = 200, .tupletDivisor = 3, .tupletMultiplier = 2});
    score.AddNote(0, 0, {.position = 400, .tupletDivisor = 3, .tupletMultiplier = 2});
    score.AddNote(0, 0, {.position = 600, .valueCode = kValueHalf});
    score.TrkBar(0, 0).Retime();
    EXPECT_EQ(score.Times(0, 0), (Times{0, 106, 213, 320, 640, 960}));
}

TEST(Retime, ClefTakesTheTimeOfTheNextNoteOnItsStaff)
{
    CPassScore score;
    score.AddNote(0, 0, {.position = 0});
    score.AddClef(0, 0, 0, 400, 1);
    score.AddNote(0, 0, {.position = 500});
    score.TrkBar(0, 0).Retime();
    EXPECT_EQ(score.Times(0, 0, CTestScore::kKindClef), (Times{480}));
    // In time order the clef comes before the note it governs.
    std::vector<CBarItem*> items;
    for (CBarItem* item = score.TrkBar(0, 0).GetItems(); !item->IsEnd(); item = item->GetNext())
        items.push_back(item);
    ASSERT_EQ(items.size(), 3U);
    EXPECT_TRUE(items[1]->IsClef());
}

// Two voices start together at places a little apart: a clef between the two governs the second,
// and takes their time, not that of a later note.
TEST(Retime, AClefBetweenNotesOfOneTimeTakesThatTime)
{
    CPassScore score;
    score.AddNote(0, 0, {.position = 0});
    score.AddNote(0, 0, {.position = 0, .voice = 1});
    score.AddNote(0, 0, {.position = 200});
    score.AddClef(0, 0, 0, 215, 1);
    score.AddNote(0, 0, {.position = 230, .voice = 1});
    score.AddNote(0, 0, {.position = 400});
    score.TrkBar(0, 0).Retime();
    EXPECT_EQ(score.Times(0, 0, CTestScore::kKindClef), (Times{480}));
}

// A clef after every note of its staff follows them: it takes the end of the last one, so that it
// is placed after that note and not read as its clef.
TEST(Retime, AClefAfterTheLastNoteTakesItsEnd)
{
    CPassScore score;
    score.AddNote(0, 0, {.position = 0});
    score.AddNote(0, 0, {.position = 200});
    score.AddClef(0, 0, 0, 400, 1);
    score.TrkBar(0, 0).Retime();
    EXPECT_EQ(score.Times(0, 0, CTestScore::kKindClef), (Times{960}));
}

TEST(Retime, HoldTimingKeepsThePlayedStarts)
{
    CPassScore score;
    for (int i = 0; i < 4; ++i)
        score.AddNote(0, 0, {.time = 480 * i, .position = 256 * i, .startOffset = 7});
    score.TrkBar(0, 0).Retime();
    ASSERT_EQ(score.PlayedStarts(0, 0), (Times{7, 487, 967, 1447}));
    score.Items(0, 0)[0]->MarkDeleted();
    {
        CHoldTiming hold;
        score.TrkBar(0, 0).Retime();
    }
    EXPECT_EQ(score.Times(0, 0), (Times{0, 480, 960}));
    EXPECT_EQ(score.PlayedStarts(0, 0), (Times{487, 967, 1447}));
}

TEST(Retime, GraceNotesFallingTogetherAreSpreadBeforeTheirNote)
{
    struct Case
    {
        const char* name;
        int firstOffset;
        int secondOffset;
        bool hold;
        Times expected; // played starts of the two grace notes and the main note
    };
    const Case kCases[] = {
        {"together", 0, 0, false, {960 - 120, 960 - 60, 960}},
        {"already rising", -100, -50, false, {960 - 100, 960 - 50, 960}},
        {"held", 0, 0, true, {960, 960, 960}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPassScore score;
        score.AddNote(0, 0, {.position = 0, .valueCode = kValueHalf});
        score.AddNote(0, 0,
                      {.time = 960,
                       .position = 400,
                       .valueCode = kValueEighth,
                       .grace = true,
                       .startOffset = c.firstOffset,
                       .playedDuration = 60});
        score.AddNote(0, 0,
                      {.time = 960,
                       .position = 450,
                       .valueCode = kValueEighth,
                       .grace = true,
                       .startOffset = c.secondOffset,
                       .playedDuration = 60});
        score.AddNote(0, 0, {.time = 960, .position = 512});
        const CHoldTiming* hold = c.hold ? new CHoldTiming : nullptr;
        score.TrkBar(0, 0).Retime();
        delete hold;
        std::vector<int> starts = score.PlayedStarts(0, 0);
        starts.erase(starts.begin()); // the half note
        EXPECT_EQ(starts, c.expected);
    }
}

TEST(Retime, GraceNotesAtTheBarEndEndWithIt)
{
    CPassScore score;
    score.AddNote(0, 0, {.position = 0, .valueCode = kValueWhole});
    score.AddNote(0, 0, {.position = 900, .grace = true, .playedDuration = 40});
    score.AddNote(0, 0, {.position = 950, .grace = true, .playedDuration = 40});
    score.TrkBar(0, 0).Retime();
    EXPECT_EQ(score.PlayedStarts(0, 0), (Times{0, 1920 - 80, 1920 - 40}));
}

TEST(Retime, PickupBarContentEndsAtTheBarEnd)
{
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "hold timing" : "plain");
        CPassScore score;
        score.Bar(0).Rec().barFlags |= kBarPickup;
        score.AddNote(0, 0, {.position = 0, .valueCode = kValueEighth});
        score.AddRest(0, 0, 240, 512, kValueEighth);
        gHoldTiming = hold ? 1 : 0;
        int track = -1;
        int voice = -1;
        EXPECT_EQ(score.TrkBar(0, 0).Retime(&track, &voice), 0);
        EXPECT_EQ(score.Times(0, 0), (Times{1440, 1680}));
        EXPECT_EQ(score.Bar(0).Rec().contentLength, 480);
        // Retiming again changes nothing, also under Hold Timing.
        score.TrkBar(0, 0).Retime();
        EXPECT_EQ(score.Times(0, 0), (Times{1440, 1680}));
        EXPECT_EQ(score.PlayedStarts(0, 0), (Times{hold ? 0 : 1440}));
        gHoldTiming = 0;
    }
}

TEST(Retime, NewExpressionKeepsItsPlayedTimeAsAnOffset)
{
    CPassScore score;
    score.AddNote(0, 0, {.position = 0, .valueCode = kValueHalf});
    CBarItem& item = score.AddTrackItem(0, 0, CExpression::kKind, 700, 0);
    item.Rec().position = 600;
    item.As<CExpression>().Rec().playback = kExprNew;
    score.TrkBar(0, 0).Retime();
    const CBarItem& expression = *score.Items(0, 0, CExpression::kKind)[0];
    EXPECT_EQ(expression.Rec().time, 960);
    EXPECT_EQ(expression.As<CExpression>().Rec().timeOffset, 700 - 960);
    EXPECT_EQ(expression.As<CExpression>().Rec().playback & kExprNew, 0);
}

TEST(Retime, ItemsOfEqualTimeTakeTheirOrder)
{
    CPassScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    // Inserted in the wrong order at one time: a note, a dynamic, a clef, two tuplets.
    score.AddNote(0, 0, {.time = 480, .position = 300, .startOffset = 5});
    score.AddNote(0, 0, {.time = 480, .position = 300, .startOffset = -5});
    score.AddTrackItem(0, 0, 20, 480, 0);
    score.AddTuplet(0, 0, 480, 300, 400, 3, 2);
    score.AddTuplet(0, 0, 480, 300, 700, 3, 2);
    score.AddClef(0, 0, 480, 300);
    score.AddNote(0, 0, {.time = 0, .position = 0});
    trkBar.SortItems();
    // Kinds in run order, with a note's start offset or a tuplet's end position.
    std::vector<std::pair<int, int>> order;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        int detail = 0;
        if (item->IsNote())
            detail = item->As<CRawNote>().GetHead(0).startOffset;
        if (item->IsTuplet()) {
            int16_t end;
            std::memcpy(&end, item->Bytes() + 22, sizeof(end));
            detail = end;
        }
        order.emplace_back(item->Header().kind, detail);
    }
    const std::vector<std::pair<int, int>> expected = {{144, 0},  {18, 0},   {20, 0}, {31, 700},
                                                       {31, 400}, {144, -5}, {144, 5}};
    EXPECT_EQ(order, expected);
}

TEST(Retime, RangeIsFreeUnlessANoteOverlapsIt)
{
    CPassScore score;
    score.AddNote(0, 0, {.time = 480, .position = 256});
    score.AddNote(0, 0, {.time = 960, .position = 512, .valueCode = kValueHalf});
    struct Case
    {
        int voice;
        int time;
        int length;
        bool free;
    };
    const Case kCases[] = {
        {0, 480, 480, true},  // exactly the first note
        {0, 600, 240, false}, // starts inside it
        {0, 480, 240, false}, // starts with it, ends earlier
        {0, 0, 480, true},    // ends where it starts
        {0, 0, 600, false},   // runs into it
        {0, 960, 960, true},  // exactly the half
        {1, 600, 240, true},  // another voice
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.voice << " " << c.time << "+" << c.length);
        EXPECT_EQ(score.TrkBar(0, 0).IsRangeFree(c.voice, c.time, c.length), c.free);
    }
}

TEST(Retime, EndBeforeSkipsGraceNotesAndStopsAtThePosition)
{
    CPassScore score;
    score.AddNote(0, 0, {.time = 0, .position = 0});
    score.AddNote(0, 0, {.time = 480, .position = 200, .valueCode = kValueEighth, .grace = true});
    score.AddRest(0, 0, 480, 256, kValueHalf);
    score.AddNote(0, 0, {.time = 1440, .position = 768, .voice = 1});
    CTrkBar& trkBar = score.TrkBar(0, 0);
    EXPECT_EQ(trkBar.GetEndBefore(0, 0), 0);
    EXPECT_EQ(trkBar.GetEndBefore(0, 256), 480);
    EXPECT_EQ(trkBar.GetEndBefore(0, 1024), 1440);
    EXPECT_EQ(trkBar.GetEndBefore(-1, 1024), 1920);
}

TEST(Retime, TimeToNextNoteSearchesOnIntoLaterBars)
{
    CPassScore score;
    score.AddNote(0, 0, {.time = 0, .position = 0});
    score.AddNote(0, 0, {.time = 10, .position = 10}); // too close to count
    score.AddNote(0, 0, {.time = 960, .position = 512, .voice = 1});
    score.AddNote(0, 1, {.time = 480, .position = 256}); // in the next bar
    CBarItem* note = score.Items(0, 0)[0];
    EXPECT_EQ(score.TrkBar(0, 0).GetTimeToNextNote(note, 0, 10000), 1920 + 480);
    EXPECT_EQ(score.TrkBar(0, 0).GetTimeToNextNote(note, 0, 1000), 1000);
    // Never below 0: nothing after the last note runs to the end of the score; a limit below 0
    // and a missing note give 0.
    CBarItem* last = score.Items(0, 1)[0];
    const int toTheEnd = 1920 * (score.Score().GetBarCount() - 1) - 480; // bars 1 to the last
    EXPECT_EQ(score.TrkBar(0, 1).GetTimeToNextNote(last, 0, 100000), toTheEnd);
    EXPECT_EQ(score.TrkBar(0, 1).GetTimeToNextNote(last, 0, 100), 100);
    EXPECT_EQ(score.TrkBar(0, 0).GetTimeToNextNote(note, 0, -5), 0);
    EXPECT_EQ(score.TrkBar(0, 0).GetTimeToNextNote(nullptr, 0, 1000), 0);
}

TEST(Retime, SpanTimesComeFromTheNotesAtBothEnds)
{
    CPassScore score;
    score.AddNote(0, 0, {.time = 0, .position = 0, .valueCode = kValueHalf});
    score.AddNote(0, 0, {.time = 960, .position = 512, .valueCode = kValueHalf});
    score.AddNote(0, 1, {.time = 0, .position = 0});
    score.AddNote(0, 1, {.time = 480, .position = 256});
    // A hairpin from the second half note to the second quarter of the next bar, one from the
    // middle of nowhere (position 300) to an end past every note.
    CBarItem& hairpin = score.AddTrackItem(0, 0, 19, 960, 0);
    hairpin.Rec().position = 512;
    hairpin.SetSpanEnd(1, 256);
    int start = 0;
    int end = 0;
    score.TrkBar(0, 0).GetSpanTimes(&hairpin, start, end);
    EXPECT_EQ(start, 960);
    EXPECT_EQ(end, 1920 + 480);
    hairpin.Rec().position = 300;
    hairpin.SetSpanEnd(1, 900);
    score.TrkBar(0, 0).GetSpanTimes(&hairpin, start, end);
    EXPECT_EQ(start, 960); // the end of the note before it
    EXPECT_EQ(end, 1920 + 960);
    // A tie ends with the note it starts on; a slur or a brace at the note of its end position.
    const struct
    {
        uint8_t kind;
        int end;
    } kCurves[] = {{30, 1920}, {27, 1920 + 480}, {36, 1920 + 480}};
    for (const auto& curve : kCurves) {
        SCOPED_TRACE(int(curve.kind));
        CBarItem& item = score.AddTrackItem(0, 0, curve.kind, 960, 0);
        item.Rec().position = 512;
        item.SetSpanEnd(1, 256);
        score.TrkBar(0, 0).GetSpanTimes(&item, start, end);
        EXPECT_EQ(start, 960);
        EXPECT_EQ(end, curve.end);
        item.MarkDeleted();
    }
}

} // namespace
