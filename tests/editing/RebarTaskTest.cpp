// Rebar and Fill in Rests: music poured again into bars of their meters' lengths, notes split
// and tied at the new bar lines, bars appended for the surplus; rests completing the shown voices.
#include "MeasureFixture.h"

#include "model/Bar.h"
#include "notation/RawNote.h"

namespace {

class RebarTaskTest : public MeasureFixture
{
protected:
    // "p60/3 p62/3 r/3 ...": the pitch (or r for a rest) and value code of every live note and
    // rest of the track-bar in order.
    std::string Contents(int t, int b)
    {
        std::string text;
        for (CBarItem* item : Items(t, b)) {
            if (!text.empty())
                text += ' ';
            const int code = item->As<CRawHead>().GetValueCode();
            if (item->IsNote())
                text += "p" + std::to_string(item->As<CRawNote>().GetHead(0).pitch);
            else
                text += "r";
            text += "/" + std::to_string(code);
        }
        return text;
    }
    // The ticks of the voice's live rests in the track-bar.
    int RestTicks(int t, int b, int voice)
    {
        double ticks = 0;
        for (CBarItem* item : Items(t, b))
            if (item->IsRest() && item->GetVoice() == voice)
                ticks += item->As<CRawHead>().GetDuration();
        return int(ticks);
    }
};

} // namespace

TEST_F(RebarTaskTest, ANoteOverTheBarLineBecomesTwoTiedNotes)
{
    Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n65/2"});
    Settle();
    Place(0, 0);
    const TBytes before = Saved();
    Command(34009);
    EXPECT_EQ(Contents(0, 0), "p60/3 p62/3 p64/3 p65/3");
    EXPECT_EQ(Contents(0, 1).substr(0, 5), "p65/3");
    const auto& last = Items(0, 0).back()->As<CRawNote>();
    EXPECT_TRUE(last.GetHead(0).ties & kHeadTieStart);
    Command(57643);
    EXPECT_EQ(Saved(), before);
}

TEST_F(RebarTaskTest, OverFullBarsAtTheEndGetABarAppended)
{
    Build({"tracks 1 bars 3"});
    Place(0, 0);
    Answer(247, {{6, "3"}});
    Command(34005);
    for (int b = 0; b < 3; ++b) {
        std::string why;
        ASSERT_TRUE(FillTrkBar(*Score().GetTrkBar(0, int16_t(b)),
                               "n" + std::to_string(60 + 4 * b) + " n" +
                                   std::to_string(61 + 4 * b) + " n" + std::to_string(62 + 4 * b) +
                                   " n" + std::to_string(63 + 4 * b),
                               why))
            << why;
    }
    Place(0, 0);
    Command(34009);
    ASSERT_EQ(Score().GetBarCount(), 4);
    EXPECT_EQ(Contents(0, 0), "p60/3 p61/3 p62/3");
    EXPECT_EQ(Contents(0, 1), "p63/3 p64/3 p65/3");
    EXPECT_EQ(Contents(0, 2), "p66/3 p67/3 p68/3");
    EXPECT_EQ(Contents(0, 3), "p69/3 p70/3 p71/3");
    EXPECT_EQ(Score().GetBar(3)->GetLength(), 1440);
}

TEST_F(RebarTaskTest, ABarThatMatchesItsMeterStaysAsItIs)
{
    Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n65", "0 1: n60/2"});
    Place(0, 0);
    const TBytes before = Saved();
    Command(34009);
    EXPECT_EQ(Saved(), before);
}

TEST_F(RebarTaskTest, FillInRestsCompletesTheShownVoicesThatHoldNotes)
{
    Build({"tracks 1 bars 2", "0 0: n60/2 v1 @0 n67"});
    Place(0, 0);
    const TBytes before = Saved();
    Command(34011);
    EXPECT_EQ(RestTicks(0, 0, 0), 960);
    EXPECT_EQ(RestTicks(0, 0, 1), 1440);
    EXPECT_EQ(RestTicks(0, 0, 2), 0);
    Command(57643);
    EXPECT_EQ(Saved(), before);
    // A bar holding nothing: rests across the whole bar, in voice 0 only.
    Place(0, 1);
    Command(34011);
    for (CBarItem* item : Items(0, 1))
        EXPECT_EQ(item->GetVoice(), 0);
    EXPECT_EQ(RestTicks(0, 1, 0), 1920);
}
