// Set Time Signature: which bars take the new meter, what the dialog refuses and where it puts the
// focus then, the standard cells, and Undo.
#include "MeasureFixture.h"

#include "model/Bar.h"

namespace {

class MeterTaskTest : public MeasureFixture
{
};

} // namespace

TEST_F(MeterTaskTest, TheMeterRunsToTheNextBarWithAMeterOfItsOwn)
{
    struct Case
    {
        bool sixEightAtNine;
        std::vector<std::string> meters;
    };
    const std::vector<std::string> fours(5, "4/4");
    const Case kCases[] = {
        {false,
         {"4/4", "4/4", "4/4", "4/4", "4/4", "3/4", "3/4", "3/4", "3/4", "3/4", "3/4", "3/4"}},
        {true,
         {"4/4", "4/4", "4/4", "4/4", "4/4", "3/4", "3/4", "3/4", "3/4", "6/8", "6/8", "6/8"}},
    };
    for (const Case& c : kCases) {
        Build({"tracks 2 bars 12", "0 5: n60 n62 n64 n65", "1 6: n48/1"});
        if (c.sixEightAtNine) {
            Place(0, 9);
            Answer(247, {{6, "6"}, {7, "8"}});
            Command(34005);
        }
        Settle();
        Place(1, 5, 480);
        const TBytes before = Saved();
        Answer(247, {{6, "3"}});
        Command(34005);
        EXPECT_EQ(LastAnswer().outcome, EDialogAnswerOutcome::kOK);
        EXPECT_EQ(Meters(), c.meters);
        EXPECT_EQ(Score().GetBar(5)->GetLength(), 1440);
        EXPECT_EQ(Score().GetBar(6)->GetStartTick(), Score().GetBar(5)->GetStartTick() + 1440);
        // The music stays where it was: an over-full bar is Rebar's to mend.
        EXPECT_EQ(Items(0, 5).size(), 4u);
        Command(57643);
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(MeterTaskTest, OKRefusesTheFirstWrongFieldWithABeepAndTheFocusThere)
{
    struct Case
    {
        std::vector<std::pair<int, std::string>> values;
        int focus;
    };
    const Case kCases[] = {
        {{{6, "6"}, {7, "8"}, {8, "4"}}, 8},      // pulses must divide the numerator
        {{{8, "0"}}, 8},                          // no pulses
        {{{7, "3"}}, 7},                          // not a power of two
        {{{7, "128"}}, 7},                        // beyond 64
        {{{14, "1"}}, 14},                        // a composite half cannot be a whole
        {{{6, "0"}}, 6},                          // no numerator
        {{{6, "18"}, {7, "1"}}, 6},               // 18 wholes overflow the bar's length
        {{{7, "3"}, {14, "1"}}, 7},               // the first in the order wins
        {{{22, "70"}}, 22},                       // secondary groups up to 64
        {{{11, "3"}, {14, "4"}, {18, "40"}}, 18}, // primary groups up to 32
    };
    Build({"tracks 1 bars 2"});
    Place(0, 0);
    const TBytes before = Saved();
    for (const Case& c : kCases) {
        const int beeps = GetRecordedBeepCount();
        Answer(247, c.values);
        Command(34005);
        EXPECT_EQ(LastAnswer().outcome, EDialogAnswerOutcome::kRefused) << c.focus;
        EXPECT_EQ(LastAnswer().focus, c.focus);
        EXPECT_EQ(GetRecordedBeepCount(), beeps + 1) << c.focus;
        EXPECT_EQ(Saved(), before) << c.focus;
    }
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    // 17 wholes still fit.
    Answer(247, {{6, "17"}, {7, "1"}});
    Command(34005);
    EXPECT_EQ(Score().GetBar(0)->GetLength(), 17 * 1920);
}

TEST_F(MeterTaskTest, TheStandardCellsGiveTheirMetersAndTypingLeavesTheSymbols)
{
    struct Case
    {
        std::vector<std::pair<int, std::string>> values;
        std::vector<EDialogAnswerAction> actions;
        std::string meter;
        uint8_t symbols;
    };
    using A = EDialogAnswerAction;
    const Case kCases[] = {
        {{{3, "30,10"}}, {A::kClick}, "2/2", kMeterCutTime},
        {{{3, "5,10"}}, {A::kClick}, "4/4", kMeterCommonTime},
        {{{3, "190,10"}}, {A::kClick}, "6/8", 0},
        {{{3, "30,10"}, {6, "3"}}, {A::kClick, A::kValue}, "3/2", 0},
    };
    for (const Case& c : kCases) {
        Build({"tracks 1 bars 2"});
        Place(0, 0);
        TDialogAnswer answer{247, c.values, true, "test"};
        answer.actions = c.actions;
        QueueDialogAnswer(answer);
        Command(34005);
        EXPECT_EQ(Meters().front(), c.meter) << c.values.front().second;
        EXPECT_EQ(Score().GetBar(0)->GetMeter().symbolFlags & (kMeterCommonTime | kMeterCutTime),
                  c.symbols)
            << c.values.front().second;
    }
}

TEST_F(MeterTaskTest, LaterBarsShowTheMeterOnlyWhereTheyRestateIt)
{
    Build({"tracks 1 bars 4"});
    Place(0, 2);
    Answer(247, {{6, "3"}});
    Command(34005);
    Place(0, 1);
    Answer(247, {{6, "5"}, {26, "1"}});
    Command(34005);
    // Bar 1 is a pickup of 5/4 and the meter shows there; bar 2 went on in 3/4 and bar 1's
    // change ended at it.
    EXPECT_EQ(Meters(), (std::vector<std::string>{"4/4", "5/4", "3/4", "3/4"}));
    EXPECT_TRUE(Score().GetBar(1)->IsPickup());
    EXPECT_FALSE(Score().GetBar(3)->GetMeter().displayFlags & kMeterShowMain);
}
