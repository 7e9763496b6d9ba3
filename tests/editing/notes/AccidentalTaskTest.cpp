// Accidentals (1022-1024, the palette's 4000, Delete Accidental 4200) along tie chains and the
// bar, and the enharmonic commands (35401-35403).
#include "editing/notes/NoteTaskFixture.h"

#include "editing/ToolState.h"
#include "foundation/Input.h"

namespace {

class AccidentalTaskTest : public NoteTaskFixture
{
protected:
    void TearDown() override
    {
        // These are globals that outlive the fixture, so a cautionary setting or palette button
        // left by one test would reach the next.
        gCautionary = 0;
        gToolButton = 0;
        NoteTaskFixture::TearDown();
    }
    int Accidental(int t, int b, int n, int h = 0)
    {
        return CRawNote::GetAccidental(HeadAt(t, b, n, h));
    }
};

TEST_F(AccidentalTaskTest, SharpRaisesEverySelectedHeadFromItsLine)
{
    Build({"tracks 1 bars 1", "0 0: n60 n65"});
    Settle();
    // The first note is now the chord 60 and 64, with both heads picked below.
    AddHeads(0, 0, 64);
    const TBytes original = Saved();
    PickNote(0, 0, 0);
    Command(1022);
    const CRawNote& chord = NoteAt(0, 0, 0);
    std::vector<int> pitches;
    for (int h = 0; h < chord.GetHeadCount(); ++h) {
        pitches.push_back(chord.GetHead(h).pitch);
        EXPECT_EQ(CRawNote::GetAccidental(chord.GetHead(h)), kAccSharp);
    }
    // The order of heads in a chord is not relied on, so the pitches are sorted before they are
    // compared.
    std::sort(pitches.begin(), pitches.end());
    // Each head goes up a semitone from its own line: 60 becomes 61 and 64 becomes 65, so the E is
    // spelled as E sharp and not as F.
    EXPECT_EQ(pitches, (std::vector<int>{61, 65}));
    // The unselected note is left alone.
    EXPECT_EQ(PitchAt(0, 0, 1), 65);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), original);
    // Delete Accidental gives back the line's pitch in the key.
    PickNote(0, 0, 0);
    Command(1022);
    PickNote(0, 0, 0);
    Command(4200);
    for (int h = 0; h < 2; ++h) {
        EXPECT_EQ(CRawNote::GetAccidental(HeadAt(0, 0, 0, h)), kAccNone);
        EXPECT_TRUE(HeadAt(0, 0, 0, h).pitch == 60 || HeadAt(0, 0, 0, h).pitch == 64);
    }
}

TEST_F(AccidentalTaskTest, ChangeRunsAlongTheTieChainOverTwoBarLines)
{
    Build({"tracks 1 bars 3", "0 0: n60 n60 n60 n65", "0 1: n65/1", "0 2: n65 n60 n60 n60"});
    Settle();
    // The two ties make one chain: the last quarter of bar 0, the whole note of bar 1 and the
    // first quarter of bar 2.
    Tie(0, 0, *Items(0, 0).at(3), 1, *Items(0, 1).at(0), true);
    Tie(0, 1, *Items(0, 1).at(0), 2, *Items(0, 2).at(0), true);
    PickNote(0, 1, 0); // the middle of the chain: both ways
    Command(1022);
    EXPECT_EQ(PitchAt(0, 0, 3), 66);
    EXPECT_EQ(PitchAt(0, 1, 0), 66);
    EXPECT_EQ(PitchAt(0, 2, 0), 66);
    EXPECT_EQ(Accidental(0, 2, 0), kAccSharp);
    // This note directly follows the end of the chain but is not tied to it, so it must keep its
    // pitch.
    EXPECT_EQ(PitchAt(0, 2, 1), 60);
    // One undo gives the three notes back.
    Command(kCmdUndo);
    for (const auto& [b, n] : {std::pair{0, 3}, {1, 0}, {2, 0}}) {
        EXPECT_EQ(PitchAt(0, b, n), 65) << b;
        EXPECT_EQ(Accidental(0, b, n), kAccNone) << b;
    }
}

TEST_F(AccidentalTaskTest, CtrlWithTheMouseCarriesTheAccidentalToLaterNotesOfTheLine)
{
    // The third note, 77, is the same letter an octave up. The voice 1 note starts at 480 on the
    // same line as the picked F, so only its voice keeps it out.
    Build({"tracks 1 bars 1", "0 0: n65 n65 n77 n65 v1 @480 n65/4"});
    Settle();
    PickNote(0, 0, 0);
    gCtrlDown = true;
    // The mouse state is read while the command runs, so it is set just before the command and
    // released right after.
    HoldMouse(true);
    Command(1022);
    HoldMouse(false);
    // The F's of voice 0 take the sharp; the octave above and voice 2 do not.
    for (CBarItem* item : Items(0, 0)) {
        const int pitch = item->As<CRawNote>().GetHead(0).pitch;
        if (item->GetVoice() != 0)
            EXPECT_EQ(pitch, 65);
        else
            EXPECT_TRUE(pitch == 66 || pitch == 77) << pitch;
    }
    // Without the mouse (a key) Ctrl carries nothing.
    Build({"tracks 1 bars 1", "0 0: n65 n65"});
    Settle();
    PickNote(0, 0, 0);
    gCtrlDown = true;
    Command(1022);
    // Only the picked note goes to 66; the second F would be 66 too if Ctrl alone were enough.
    EXPECT_EQ(Pitches(0, 0), (std::vector<int>{66, 65}));
}

TEST_F(AccidentalTaskTest, TheSameAccidentalAgainChangesOnlyTheHead)
{
    Build({"tracks 1 bars 2", "0 0: n60 n60 n60 n65", "0 1: n65 n60 n60 n60"});
    Settle();
    Tie(0, 0, *Items(0, 0).at(3), 1, *Items(0, 1).at(0), true);
    PickNote(0, 0, 3);
    Command(1022);
    // The first sharp must have reached the tied note, or the check at the end would prove
    // nothing.
    ASSERT_EQ(PitchAt(0, 1, 0), 66);
    // The tied note is put back by hand; a second sharp does not reach it again.
    NoteAt(0, 1, 0).SetAccidental(0, kAccNatural, false, 0, 0);
    PickNote(0, 0, 3);
    Command(1022);
    // The picked head was already sharp, so the command does not walk the chain and the tied note
    // stays at 65. Had it walked, this would be 66 again.
    EXPECT_EQ(PitchAt(0, 1, 0), 65);
}

TEST_F(AccidentalTaskTest, CautionaryOnlyWithTheMouse)
{
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse);
        Build({"tracks 1 bars 1", "0 0: n65"});
        Settle();
        gCautionary = 1;
        gToolButton = kAccSharp;
        PickNote(0, 0, 0);
        HoldMouse(mouse);
        Command(4000);
        HoldMouse(false);
        EXPECT_EQ(Accidental(0, 0, 0), kAccSharp);
        // The accidental itself is set in both rounds; only the cautionary bit depends on the
        // mouse.
        EXPECT_EQ((HeadAt(0, 0, 0).accidental & kAccCautionary) != 0, mouse);
    }
}

TEST_F(AccidentalTaskTest, SharpsToFlatsRespellsOnlyTheSharpHeads)
{
    Build({"tracks 1 bars 1", "0 0: n61"});
    Settle();
    AddHeads(0, 0, 64);
    CRawNote& chord = NoteAt(0, 0, 0);
    // The sharp head is found by its pitch, since the chord may hold its two heads in either
    // order; the E is then the other index, 1 - sharp.
    const int sharp = chord.GetHead(0).pitch == 61 ? 0 : 1;
    ASSERT_EQ(CRawNote::GetAccidental(chord.GetHead(sharp)), kAccSharp);
    const int sharpLine = chord.GetHead(sharp).line;
    // A copy, not a reference: the command rewrites the chord, and the old values are still needed
    // for the comparison.
    const THeadRec e = chord.GetHead(1 - sharp);
    PickNote(0, 0, 0);
    Command(35402);
    const CRawNote& after = NoteAt(0, 0, 0);
    int flatHead = -1;
    for (int h = 0; h < after.GetHeadCount(); ++h)
        if (after.GetHead(h).pitch == 61)
            flatHead = h;
    ASSERT_GE(flatHead, 0);
    EXPECT_EQ(CRawNote::GetAccidental(after.GetHead(flatHead)), kAccFlat);
    // The sound stays at 61 but C sharp becomes D flat, one letter higher, so the head sits one
    // line step further up.
    EXPECT_EQ(after.GetHead(flatHead).line, sharpLine + 1);
    // Selection follows the respelled head, while the E, which had no sharp to change, ends up
    // unselected.
    EXPECT_TRUE(CRawNote::IsHeadSelected(after.GetHead(flatHead)));
    const THeadRec eAfter = after.GetHead(1 - flatHead);
    EXPECT_EQ(eAfter.line, e.line);
    EXPECT_EQ(eAfter.pitch, 64);
    EXPECT_FALSE(CRawNote::IsHeadSelected(eAfter));
}

TEST_F(AccidentalTaskTest, TablatureNotesKeepTheirSpelling)
{
    Build({"tracks 1 bars 1", "0 0: n61"});
    Settle();
    // This flag alone makes the note count as tablature here; without it the command would be free
    // to respell the C sharp.
    NoteAt(0, 0, 0).Rec().notation |= kNotationFretChord;
    const THeadRec before = HeadAt(0, 0, 0);
    PickNote(0, 0, 0);
    Command(35401);
    EXPECT_EQ(HeadAt(0, 0, 0).line, before.line);
    EXPECT_EQ(CRawNote::GetAccidental(HeadAt(0, 0, 0)), CRawNote::GetAccidental(before));
}

} // namespace
