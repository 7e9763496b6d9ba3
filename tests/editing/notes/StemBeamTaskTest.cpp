// Stem directions and flips (35400, 35500, 35501), stems (35503-35507), note heads (4903) and
// beams (35200-35205, the group keys 4120-4127).
#include "editing/notes/NoteTaskFixture.h"

#include "editing/ToolState.h"
#include "editing/notes/StemTask.h"
#include "notation/Beam.h"

namespace {

// Checks the commands that turn, resize, hide or show stems, change head shapes, and make or
// subdivide beams. Each case builds a fresh score, selects the notes, slur or beam concerned,
// sends the command and reads the result from the bar. Stem length and head shape also depend on
// two globals, the dialog's last height and the chosen tool button, which are put back after each
// test.
class StemBeamTaskTest : public NoteTaskFixture
{
protected:
    void TearDown() override
    {
        gStemHeight = CStemTask::kNormalHeight;
        gToolButton = 0;
        NoteTaskFixture::TearDown();
    }
    // SelectBars takes first and last track, then first and last bar, so this selects a single
    // track-bar.
    void PickAll(int t, int b) { SelectBars(t, t, b, b); }
    bool StemUp(int t, int b, int n) { return NoteAt(t, b, n).IsStemUp(); }
};

TEST_F(StemBeamTaskTest, StemCommandsSetOrFlipTheStem)
{
    struct TCase
    {
        int command;
        bool before, after;
    };
    // 35500 ends up and 35501 ends down whatever the stem was before, while 35400 reverses it.
    const TCase cases[] = {
        {35500, true, true},   {35500, false, true}, {35501, true, false},
        {35501, false, false}, {35400, true, false}, {35400, false, true},
    };
    for (const TCase& c : cases) {
        // Joins command and starting direction in one number, so 35400 with the stem up shows as
        // 354001.
        SCOPED_TRACE(c.command * 10 + c.before);
        Build({"tracks 1 bars 1", "0 0: n60 n62"});
        Settle();
        // Set after Settle, so the case starts from this direction and not from the one the layout
        // chose.
        NoteAt(0, 0, 0).SetStemUp(c.before);
        PickNote(0, 0, 0);
        Command(c.command);
        EXPECT_EQ(StemUp(0, 0, 0), c.after);
        // The selection stays.
        EXPECT_TRUE(Items(0, 0).at(0)->Rec().flags & kItemSelected);
    }
}

TEST_F(StemBeamTaskTest, FlipTurnsASlurSelectedWithoutItsFirstNote)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    CSlur& slur = Slur(0, 0, *Items(0, 0).at(0), *Items(0, 0).at(2));
    // Keeps the masked bit, which is either 0 or kCurveUp, so the later comparison works for a
    // slur that starts in either direction.
    const uint8_t up = slur.Rec().curve.linkFlags & kCurveUp;
    Selection().DeselectAll();
    Selection().SelectItem(&slur, CSelect::kWholeItem, &TrkBar(0, 0), false);
    Command(35400);
    CSlur* after = Find<CSlur>(0, 0, CSlur::kKind);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->Rec().curve.linkFlags & kCurveUp, up);
}

TEST_F(StemBeamTaskTest, StemHeightIsKeptAsTheDifferenceFromTheNormalLength)
{
    struct TCase
    {
        const char* typed;
        int adjustment;
    };
    // A typed 1.00 counts as 4 units, so the normal 3.50 is 14. Typing 5.00 gives 20 - 14 = 6, and
    // 2.00 gives 8 - 14 = -6.
    const TCase cases[] = {{"3.50", 0}, {"5.00", 6}, {"2.00", -6}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Build({"tracks 1 bars 1", "0 0: n60 n62"});
        Settle();
        PickNote(0, 0, 0);
        Answer(245, {{3, c.typed}});
        Command(35506);
        EXPECT_EQ(NoteAt(0, 0, 0).GetStemAdjustment(), c.adjustment);
    }
    // Reset gives the normal length back; the dialog's length stays for the next use.
    PickNote(0, 0, 0);
    // This acts on the score of the last case, whose stem is at -6. The remembered height stays at
    // 8, the 2.00 typed there.
    Command(35507);
    EXPECT_EQ(NoteAt(0, 0, 0).GetStemAdjustment(), 0);
    EXPECT_EQ(gStemHeight, 8);
}

TEST_F(StemBeamTaskTest, HideStemDropsTheBeamAndShowStemDoesNotBringItBack)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n62/4 n64/4 n65/4"});
    Settle();
    PickAll(0, 0);
    Command(35201);
    ASSERT_EQ(Count(0, 0, CBeam::kKind), 1);
    // One inner note is enough: hiding its stem removes the beam from all four notes.
    PickNote(0, 0, 1);
    Command(35503);
    EXPECT_EQ(Count(0, 0, CBeam::kKind), 0);
    EXPECT_TRUE(NoteAt(0, 0, 1).HasNoStem());
    PickNote(0, 0, 1);
    Command(35505);
    EXPECT_FALSE(NoteAt(0, 0, 1).HasNoStem());
    EXPECT_EQ(Count(0, 0, CBeam::kKind), 0);
}

TEST_F(StemBeamTaskTest, HeadShapeOnADrumTrackTakesTheDrumMapsPitch)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62"});
    Settle();
    // Taken before the track becomes percussion, so that the drum map entry below can name the
    // line this head is on.
    const int line = HeadAt(0, 0, 0).line;
    CTrack& track = *Score().GetTrack(0);
    track.SetKind(kTrackPercussion);
    // Entry 3 of the three parallel arrays ties head shape 5 on this line to pitch 42. Choosing
    // tool button 5 must therefore change the pitch as well as the shape.
    track.Rec().drumHeads[3] = 5;
    track.Rec().drumPositions[3] = int8_t(line);
    track.Rec().drumPitches[3] = 42;
    gToolButton = 5;
    PickNote(0, 0, 0);
    Command(4903);
    EXPECT_EQ(CRawNote::GetHeadType(HeadAt(0, 0, 0)), 5);
    EXPECT_EQ(PitchAt(0, 0, 0), 42);
    EXPECT_EQ(PitchAt(0, 0, 1), 62);
    // The notes end deselected.
    EXPECT_FALSE(Items(0, 0).at(0)->Rec().flags & kItemSelected);
}

TEST_F(StemBeamTaskTest, ManualBeamJoinsSixEighthsAndAGroupKeySetsTheSubGroups)
{
    // Six eighths of 240 ticks from 480 end at 1920, so they fill the bar to its end.
    Build({"tracks 1 bars 1", "0 0: @480 n60/4 n62/4 n64/4 n65/4 n67/4 n69/4"});
    Settle();
    PickAll(0, 0);
    Command(35201);
    ASSERT_EQ(Count(0, 0, CBeam::kKind), 1);
    for (int n = 0; n < 6; ++n)
        EXPECT_TRUE(NoteAt(0, 0, n).IsBeamed()) << n;

    Build({"tracks 1 bars 1", "0 0: n60/5 n62/5 n64/5 n65/5 n67/5 n69/5"});
    Settle();
    PickAll(0, 0);
    Command(35201);
    CBeam* beam = Find<CBeam>(0, 0, CBeam::kKind);
    ASSERT_NE(beam, nullptr);
    Selection().DeselectAll();
    // The group key is given with the beam itself selected, not its notes.
    Selection().SelectItem(beam, CSelect::kWholeItem, &TrkBar(0, 0), false);
    Command(4122);
    // Looked up again after the command, so the check reads the beam that is in the bar now.
    beam = Find<CBeam>(0, 0, CBeam::kKind);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->Rec().subdivision, 3);
}

TEST_F(StemBeamTaskTest, BeamByMeterBeamsEachBarByItself)
{
    // Eight eighths fill each bar: 8 * 240 = 1920 ticks.
    Build({"tracks 1 bars 2", "0 0: n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4",
           "0 1: n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4"});
    Settle();
    SelectBars(0, 0, 0, 1);
    Command(35200);
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        // How many beams the meter makes is left open; what counts is that each bar has its own
        // and that all eight of its notes are beamed.
        EXPECT_GE(Count(0, b, CBeam::kKind), 1);
        for (int n = 0; n < 8; ++n)
            EXPECT_TRUE(NoteAt(0, b, n).IsBeamed()) << n;
    }
}

} // namespace
