// The barline types of the context menu and Break Barline: which end of the cursor's bar takes
// the barline, the final barline of the last bar, and the staves' joined barlines.
#include "MeasureFixture.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"

namespace {

class BarlineTaskTest : public MeasureFixture
{
};

} // namespace

TEST_F(BarlineTaskTest, TheCursorsHalfOfTheBarChoosesTheEnd)
{
    struct Case
    {
        int command;
        int bar;
        int time;
        int start; // the bar's start and end codes afterwards
        int end;
    };
    const Case kCases[] = {
        {2301, 5, 0, kBarlineDouble, kBarlineStandard},
        {2301, 5, 1440, kBarlineStandard, kBarlineDouble},
        {2305, 5, 1440, kBarlineStandard, kBarlineDashed},
        {33224, 5, 0, kBarlineInvisible, kBarlineStandard},
        {2302, 5, 1440, kBarlineStartRepeat, kBarlineStandard},
        {2306, 5, 0, kBarlineStandard, kBarlineStandard},
    };
    for (const Case& c : kCases) {
        Build({"tracks 1 bars 8"});
        Place(0, c.bar, c.time);
        Command(c.command);
        EXPECT_EQ(Score().GetBar(int16_t(c.bar))->GetStartBarline(), c.start) << c.command;
        EXPECT_EQ(Score().GetBar(int16_t(c.bar))->GetEndBarline(), c.end) << c.command;
    }
}

TEST_F(BarlineTaskTest, TheLastBarsFinalBarlineIsTheScoresFlag)
{
    Build({"tracks 1 bars 4"});
    Place(0, 3, 1440);
    Command(2304);
    EXPECT_EQ(Score().Switches().autoFinalBarline, 1);
    EXPECT_EQ(Score().GetBar(3)->GetEndBarline(), kBarlineStandard);
    Command(2301);
    EXPECT_EQ(Score().Switches().autoFinalBarline, 0);
    EXPECT_EQ(Score().GetBar(3)->GetEndBarline(), kBarlineDouble);
    // "Standard" at the start of a bar also ends the bar before with a standard barline.
    Place(0, 2, 1440);
    Command(2301);
    Place(0, 3, 0);
    Command(2300);
    EXPECT_EQ(Score().GetBar(2)->GetEndBarline(), kBarlineStandard);
    // "End Repeat" ends the bar with a repeat wherever the cursor is.
    Place(0, 1, 0);
    Command(2303);
    EXPECT_EQ(Score().GetBar(1)->GetEndBarline(), kBarlineEndRepeat);
}

TEST_F(BarlineTaskTest, StandardAtTheFirstBarTogglesTheOpeningBarlineOfOneStaff)
{
    Build({"tracks 1 bars 2"});
    const uint8_t opening = Score().Switches().singleTrack;
    Place(0, 0, 0);
    Command(2300);
    EXPECT_NE(Score().Switches().singleTrack, opening);
    Command(2300);
    EXPECT_EQ(Score().Switches().singleTrack, opening);
}

TEST_F(BarlineTaskTest, BreakBarlineSeparatesTheStaffInEverySystem)
{
    Build({"tracks 3 bars 4"});
    for (int16_t l = 0; l < Score().GetLineCount(); ++l)
        for (int16_t s = 0; s < 3; ++s)
            Score().GetLine(l)->GetStaff(s)->SetFlagA(kStaffAJoined, true);
    Place(1, 0);
    const TBytes before = Saved();
    Command(4300);
    for (int16_t l = 0; l < Score().GetLineCount(); ++l) {
        EXPECT_TRUE(Score().GetLine(l)->GetStaff(0)->Rec().flagsA & kStaffAJoined);
        EXPECT_FALSE(Score().GetLine(l)->GetStaff(1)->Rec().flagsA & kStaffAJoined);
    }
    Command(57643);
    EXPECT_TRUE(Score().GetLine(0)->GetStaff(1)->Rec().flagsA & kStaffAJoined);
    (void)before;
}
