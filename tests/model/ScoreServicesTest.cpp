// Score services: multi-measure rests, ottava lines, undoable changes from outside a task, and
// bars from playback time.
#include "PassFixture.h"

#include "model/Midi.h"
#include "model/ScoreFlowHost.h"
#include "model/ScoreTaskHost.h"
#include "notation/Jumper.h"
#include "notation/MultiRest.h"
#include "notation/Ottava.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The multi-measure rest spans of the bars, in order (0 for a bar that starts none).
std::vector<int> Spans(CTestScore& score)
{
    std::vector<int> spans;
    for (int b = 0; b < score.Score().GetBarCount(); ++b)
        spans.push_back(score.Bar(b).Rec().multiRestSpan);
    return spans;
}

// The result is 1 for a track that takes part in a rest beginning at bar b. A repeated build that
// piled up items would show here as 2.
int CountMultiRests(CPassScore& score, int t, int b)
{
    return int(score.Items(t, b, CMultiRest::kKind).size());
}

// The bar range is half open: 2 to 6 covers bars 2, 3, 4 and 5, so the span is 4. Only the
// starting bar stores the span and holds the items, one per track. The bars after it, 3 to 5,
// carry the flag instead, and the starting bar itself must not have it.
TEST(MultiRest, SpanOfFourFlagsTheBarsInsideAndPutsAnItemInEveryTrack)
{
    CPassScore score(TScoreShape{3, 8, 4, 4, 4, 4});
    // The vector owns the storage and the item is constructed in place inside it, so `bytes` has
    // to outlive `rest`.
    std::vector<unsigned char> bytes(CMultiRest::kLength, 0);
    auto& rest = *static_cast<CBarItem*>(ConstructItemOfClass(kClassMultiRest, bytes.data()));

    ASSERT_TRUE(score.Score().CreateMultiRest(2, 6, 2, 99, rest));
    EXPECT_EQ(score.Bar(2).Rec().multiRestSpan, 4);
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ((score.Bar(b).Rec().barFlags & kBarInMultiRest) != 0, b >= 3 && b <= 5)
            << "bar " << b;
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(CountMultiRests(score, t, b), b == 2 ? 1 : 0) << "track " << t;
    }
    EXPECT_TRUE(score.Score().CheckConsistency());

    // Shorter than the minimum: nothing.
    ASSERT_TRUE(score.Score().CreateMultiRest(6, 8, 3, 99, rest));
    // Bars 6 to 8 make a span of 2, below the minimum of 3. The call still returns true, so
    // success does not mean that a rest was made.
    EXPECT_EQ(score.Bar(6).Rec().multiRestSpan, 0);
}

// The second argument is a number of bars and not an end bar: starting at bar 1 with 8 bars gives
// a rest over bars 1 to 8. Bar 0 stays outside because the walk starts after it.
TEST(MultiRest, EmptyBarsAreGroupedUpToTheEligibleCount)
{
    struct Case
    {
        int bars;
        std::vector<int> spans;
    };
    // Nine bars walked from bar 1: the ninth closes the run; or the walk ends at the last bar.
    const Case kCases[] = {
        {12, {0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {9, {0, 8, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        CPassScore score(TScoreShape{2, c.bars, 4, 4, 4, 4});
        score.Score().MakeMultiRests(1, 8, 2, 999, nullptr);
        EXPECT_EQ(Spans(score), c.spans) << c.bars << " bars";
        EXPECT_EQ(CountMultiRests(score, 0, 1), 1);
        EXPECT_EQ(CountMultiRests(score, 1, 1), 1);
        // With a null last argument there is no model item to take the look from, and the rests
        // come out with stroke style 0 and an inset of 240.
        const auto& rest = score.Items(0, 1, CMultiRest::kKind)[0]->As<CMultiRest>();
        EXPECT_EQ(rest.GetStrokeStyle(), 0);
        EXPECT_EQ(rest.Rec().inset, 240);
        EXPECT_TRUE(score.Score().CheckConsistency());
    }
}

// A run breaks before a bar that has a tempo or a new meter, but after a bar with a double
// barline, which still belongs to the run it closes. With a maximum of 3, seven bars give 3 and 3,
// and the one bar left over is below the minimum of 2.
TEST(MultiRest, TempoChangesBarlinesMeterAndNotesEndRuns)
{
    struct Case
    {
        const char* what;
        int bars;
        std::vector<int> spans;
    };
    const Case kCases[] = {
        {"tempo in bar 2", 5, {2, 0, 3, 0, 0}},
        {"double barline after bar 4", 10, {5, 0, 0, 0, 0, 5, 0, 0, 0, 0}},
        {"meter change at bar 3", 6, {3, 0, 0, 3, 0, 0}},
        {"note in bar 2, minimum 3", 5, {0, 0, 0, 0, 0}},
        {"maximum 3", 7, {3, 0, 0, 3, 0, 0, 0}},
    };
    int index = 0;
    for (const Case& c : kCases) {
        CPassScore score(TScoreShape{1, c.bars, 4, 4, 4, 4});
        int minimum = 2;
        int maximum = 999;
        // The cases are set up by position, so this switch must keep the order of kCases. A case
        // added to the table without a label here falls into the default and gets a maximum of 3.
        switch (index++) {
        case 0:
            score.AddBarItem(2, CTestScore::kKindTempo, 0);
            break;
        case 1:
            score.Bar(4).SetEndBarline(kBarlineDouble);
            break;
        case 2:
            // SetMeter changes a single bar, so the meter is set on each bar from 3 to the end.
            // Changing bar 3 alone would bring a second meter change at bar 4 and another split.
            for (int b = 3; b < c.bars; ++b)
                score.SetMeter(b, 3, 4);
            break;
        case 3:
            // The note leaves bars 0 and 1 on one side and bars 3 and 4 on the other. Both runs
            // are 2 long, which the minimum of 3 rejects.
            score.AddNote(0, 2, TNoteFields{});
            minimum = 3;
            break;
        default:
            maximum = 3;
            break;
        }
        score.Refresh();
        score.Score().MakeMultiRests(0, int16_t(c.bars), int16_t(minimum), int16_t(maximum),
                                     nullptr);
        EXPECT_EQ(Spans(score), c.spans) << c.what;
    }
}

// Building again has to replace the earlier rests: the spans stay the same and each track still
// has one item in bars 0 and 3, not two.
TEST(MultiRest, MakingThemAgainGivesTheSameRests)
{
    CPassScore score(TScoreShape{2, 6, 4, 4, 4, 4});
    score.AddBarItem(3, CTestScore::kKindTempo, 0);
    score.Refresh();
    score.Score().MakeMultiRests(0, 6, 2, 999, nullptr);
    const std::vector<int> first = Spans(score);
    ASSERT_EQ(first, (std::vector<int>{3, 0, 0, 3, 0, 0}));

    score.Score().MakeMultiRests(0, 6, 2, 999, nullptr);
    EXPECT_EQ(Spans(score), first);
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(CountMultiRests(score, t, 0), 1);
        EXPECT_EQ(CountMultiRests(score, t, 3), 1);
    }
    // A larger minimum takes them apart again.
    score.Score().MakeMultiRests(0, 6, 4, 999, nullptr);
    // Both runs are 3 bars long, so a minimum of 4 leaves none. The old spans go back to 0 and the
    // old items are removed, even though no new rest takes their place.
    EXPECT_EQ(Spans(score), (std::vector<int>(6, 0)));
    EXPECT_EQ(CountMultiRests(score, 0, 0), 0);
}

// ---- ottava lines ----

std::vector<COttava*> Ottavas(CPassScore& score, int t, int b)
{
    // Filtering by kKind first is what makes the cast to COttava valid for each item found.
    std::vector<COttava*> found;
    for (CBarItem* item : score.Items(t, b, COttava::kKind))
        found.push_back(&item->As<COttava>());
    return found;
}

// The line runs from tick 480 of bar 1 to tick 960 of bar 3 in track 1, and is stored as one item
// in each of the three bars. The items share a link, and only the outer two are marked as first
// and last. Bars 0 and 4 and the other track must stay empty.
TEST(Ottava, OneLinkedItemPerBarWithTheShiftOfItsKind)
{
    struct Case
    {
        int kind;
        int16_t shift;
    };
    const Case kCases[] = {{0, 12}, {1, -12}, {2, 24}};
    for (const Case& c : kCases) {
        CPassScore score(TScoreShape{2, 5});
        ASSERT_TRUE(score.Score().InsertOttava(1, 480, 3, 960, 1, -360, c.kind, true, true, false,
                                               false, 60));
        EXPECT_TRUE(Ottavas(score, 1, 0).empty());
        EXPECT_TRUE(Ottavas(score, 1, 4).empty());
        EXPECT_TRUE(Ottavas(score, 0, 2).empty());
        // The checked at() throws if bar 1 has no item, so a failed insertion ends the test
        // instead of reading past an empty vector.
        const uint8_t link = Ottavas(score, 1, 1).at(0)->Rec().link;
        for (int b = 1; b <= 3; ++b) {
            const std::vector<COttava*> items = Ottavas(score, 1, b);
            ASSERT_EQ(items.size(), 1u) << "bar " << b;
            const COttava& line = *items[0];
            EXPECT_EQ(line.Rec().link, link);
            EXPECT_EQ(line.GetOttavaKind(), c.kind);
            EXPECT_EQ(line.Rec().transposition, c.shift);
            EXPECT_EQ(line.IsFirst(), b == 1);
            EXPECT_EQ(line.IsLast(), b == 3);
            // Only the first item starts at the given time, and later bars start at 0. In the same
            // way, only the last item ends at 960, while the others run to the bar's full 1920
            // ticks and to position 1024, its right edge.
            EXPECT_EQ(line.Rec().item.time, b == 1 ? 480 : 0);
            EXPECT_EQ(line.Rec().y, -360);
            EXPECT_EQ(line.Rec().extraY, 60);
            EXPECT_EQ(line.Rec().flags & 0x0F, kOttavaVariant | kOttavaLine);
            EXPECT_EQ(line.Rec().endTime, b == 3 ? 960 : 1920);
            if (b < 3)
                EXPECT_EQ(line.Rec().endPosition, 1024);
            else
                EXPECT_LT(line.Rec().endPosition, 1024);
        }
    }
}

// Both lines begin in bar 0 of the same track, so only the link tells which items belong together.
// If the links were equal, the two lines could not be told apart in the bars they share.
TEST(Ottava, ASecondLineInTheSameBarsGetsAnotherLink)
{
    CPassScore score(TScoreShape{1, 3});
    ASSERT_TRUE(score.Score().InsertOttava(0, 0, 1, 960, 0, 0, 0, false, true, true, false, 0));
    ASSERT_TRUE(score.Score().InsertOttava(0, 0, 2, 960, 0, 0, 1, false, true, true, false, 0));
    const std::vector<COttava*> first = Ottavas(score, 0, 0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0]->Rec().link, first[1]->Rec().link);

    // The refusals are, in order, a first bar after the last bar, a last bar 3 in a score whose
    // bars are 0 to 2, and track 1 in a score with one track.
    EXPECT_FALSE(score.Score().InsertOttava(2, 0, 1, 960, 0, 0, 0, false, true, true, false, 0));
    EXPECT_FALSE(score.Score().InsertOttava(0, 0, 3, 960, 0, 0, 0, false, true, true, false, 0));
    EXPECT_FALSE(score.Score().InsertOttava(0, 0, 1, 960, 1, 0, 0, false, true, true, false, 0));
}

// ---- undoable changes from outside a task ----

// The editing subsystem's plain tasks, failing on demand: a task that cannot be made or cannot
// keep its undo copies (memory running out) cannot be brought about here. The real tasks are run
// by the editing tests.
class CTaskLog : public IScoreTaskHost
{
public:
    CScoreTask* CreateTask(CZinDoc*, int nameId) override
    {
        log.push_back("create " + std::to_string(nameId));
        // The address of `place` serves only as a handle that is not null. There is no CScoreTask
        // behind it, so nothing may read through the pointer; the methods here ignore it.
        return make ? reinterpret_cast<CScoreTask*>(&place) : nullptr;
    }
    bool SaveAll(CScoreTask&) override
    {
        log.push_back("save all");
        return canSave;
    }
    bool SaveRange(CScoreTask&, int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override
    {
        log.push_back("save " + std::to_string(firstTrack) + " " + std::to_string(firstBar) + " " +
                      std::to_string(lastTrack) + " " + std::to_string(lastBar));
        return canSave;
    }
    void SetRedrawAll(CScoreTask&, bool on) override
    {
        log.push_back(on ? "redraw all" : "redraw some");
    }
    void AddUndoTask(CZinDoc*, CScoreTask&) override { log.push_back("undo list"); }
    void DeleteTask(CScoreTask*) override { log.push_back("delete"); }

    bool make = true;
    bool canSave = true;
    char place = 0;
    std::vector<std::string> log;
};

// The steps are ordered: create, save, set the redraw, then list for undo. A task whose save fails
// is deleted and never reaches the undo list, and the caller gets null. When creation itself fails
// there is nothing to delete, so the log ends after the first step.
TEST(BeginChange, KeepsTheRangeOrTheWholeScoreAndListsTheTask)
{
    using Log = std::vector<std::string>;
    CTestScore score;
    CTaskLog tasks;
    SetScoreTaskHost(&tasks);

    EXPECT_NE(score.Score().BeginChange(7, 0, 1, 0, 3), nullptr);
    EXPECT_EQ(tasks.log, (Log{"create 7", "save 0 1 0 3", "redraw all", "undo list"}));

    tasks.log.clear();
    // A first bar of -1 asks for the whole score, and the other range arguments then have no
    // effect on what is saved.
    EXPECT_NE(score.Score().BeginChange(8, 0, -1, 0, 3), nullptr);
    EXPECT_EQ(tasks.log, (Log{"create 8", "save all", "redraw all", "undo list"}));

    tasks.log.clear();
    tasks.canSave = false;
    EXPECT_EQ(score.Score().BeginChange(9, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(tasks.log, (Log{"create 9", "save 0 0 0 0", "delete"}));

    tasks.log.clear();
    tasks.make = false;
    EXPECT_EQ(score.Score().BeginChange(9, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(tasks.log, (Log{"create 9"}));
    // The host is a local object, so the global pointer to it must be cleared before the test
    // returns. The last check also depends on there being no host.
    SetScoreTaskHost(nullptr);

    // Without an editing subsystem no change can be opened.
    EXPECT_EQ(score.Score().BeginChange(9, 0, -1, 0, 0), nullptr);
}

// ---- playback time ----

TEST(PlaybackTime, BarAtTimeCountsPastTheEndAsIfTheLastBarRepeated)
{
    CTestScore score(TScoreShape{1, 4});
    // The bars now start at ticks 0, 1920, 3360 and 5280, and the score ends at 7200. The cases
    // probe the last tick before each boundary and the boundary itself.
    score.SetMeter(1, 3, 4); // 1440 ticks
    score.Refresh();
    struct Case
    {
        int32_t time;
        int32_t bar;
    };
    const Case kCases[] = {
        {0, 0},    {1919, 0}, {1920, 1}, {3359, 1}, {3360, 2},
        {5279, 2}, {5280, 3}, {7199, 3}, {7200, 4}, {7200 + 1920 * 5, 9},
        {-5, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(score.Score().BarAtTime(c.time), c.bar) << "time " << c.time;
    // The result may lie beyond the last bar: (100000 - 7200) / 1920 is 48 whole bars, which gives
    // bar 52 in a score of four. A caller has to check it before using it as an index. Negative
    // times, in contrast, give bar 0.
    EXPECT_GT(score.Score().BarAtTime(100000), score.Score().GetBarCount() - 1);

    // A pickup bar of one beat lasts 480 ticks: the first full bar starts there, as the bars'
    // start ticks have it.
    CTestScore pickup(TScoreShape{1, 3});
    pickup.Bar(0).Rec().barFlags |= kBarPickup;
    pickup.Bar(0).Rec().contentLength = 480;
    pickup.Score().Renumber();
    const Case kPickupCases[] = {{0, 0}, {479, 0}, {480, 1}, {500, 1}, {2399, 1}, {2400, 2}};
    for (const Case& c : kPickupCases) {
        EXPECT_EQ(pickup.Score().BarAtTime(c.time), c.bar) << "pickup, time " << c.time;
        // Checks the result against the bars themselves: the time must fall in the half-open range
        // from the bar's start tick to its start plus its duration.
        const int32_t start = int32_t(pickup.Bar(c.bar).GetStartTick());
        EXPECT_TRUE(c.time >= start && c.time < start + pickup.Bar(c.bar).GetDuration())
            << "pickup, time " << c.time;
    }
}

// The engine's play position, which the playback performer (not part of the program yet) gives.
class CPlayingEngine : public IMidi
{
public:
    void GetPlayPosition(int16_t& bar, int32_t& tick) override
    {
        bar = sounding;
        tick = inBar;
    }
    int16_t sounding = 0;
    int32_t inBar = 0;
};

// Beats count from 0 in units of the meter's lower number. Tick 1000 is beat 2 in 4/4, at 480
// ticks a beat, and beat 4 in 6/8, at 240. Bar 9 is past the end, so the last bar's 6/8 applies
// and 500 / 240 gives beat 2; the bar number itself is passed on unchanged.
TEST(PlaybackTime, PlayPositionGivesTheBeatInTheBarsMeter)
{
    CTestScore score(TScoreShape{1, 3});
    score.SetMeter(2, 6, 8);
    score.Refresh();
    CPlayingEngine engine;
    SetMidi(&engine);
    struct Case
    {
        int16_t bar;
        int32_t tick;
        int32_t beat;
    };
    const Case kCases[] = {{0, 1000, 2}, {2, 1000, 4}, {9, 500, 2}};
    for (const Case& c : kCases) {
        engine.sounding = c.bar;
        engine.inBar = c.tick;
        int16_t bar = 0;
        // Starting from -1, which none of the cases expects, shows up an output that was not
        // written.
        int32_t beat = -1;
        int32_t tick = -1;
        score.Score().GetPlayPosition(bar, beat, tick);
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(beat, c.beat) << "bar " << c.bar;
        EXPECT_EQ(tick, c.tick);
    }
    // The engine lives on this test's stack, so the global pointer must not outlast it.
    SetMidi(nullptr);
}

} // namespace
