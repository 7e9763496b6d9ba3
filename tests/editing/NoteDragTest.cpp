// Drags of notes, rests and multi-measure rests with what hangs on them, driven as the page pane
// drives them; the saved bytes are compared before the drag and after its undo.
#include "NoteLinkFixture.h"

#include "foundation/Input.h"
#include "model/Track.h"
#include "notation/MultiRest.h"
#include "editing/Preferences.h"

namespace {

class NoteDragTest : public NoteLinkFixture
{
protected:
    void SetUp() override
    {
        NoteLinkFixture::SetUp();
        m_chromatic = gPreferences.dragChromatic;
        gPreferences.dragChromatic = 0;
    }
    void TearDown() override
    {
        gPreferences.dragChromatic = m_chromatic;
        gCtrlDown = gShiftDown = gAltDown = false;
        NoteLinkFixture::TearDown();
    }

    uint8_t m_chromatic = 0;
};

// The stem of a note above the middle line points down and its tie curves up, away from it;
// dragged up through the head the stem turns up and the tie turns down.
TEST_F(NoteDragTest, StemFlippedUpTurnsItsTieToTheOtherSide)
{
    Build({"tracks 1 bars 1", "0 0: n72 n72 r r"});
    Settle();
    TrkBar(0, 0).MakeCurrent();
    NoteAt(0, 0, 0).SetStemDirection(0, false);
    ASSERT_FALSE(NoteAt(0, 0, 0).IsStemUp());
    ASSERT_TRUE(Tie(0, 0, NoteAt(0, 0, 0), 0, *Items(0, 0).at(1), true).IsCurveUp());
    PointAt(0, 0);
    const TBytes before = Saved();

    CRawNote& pressed = NoteAt(0, 0, 0);
    const int line = pressed.GetHead(0).line;
    Drag(Press(pressed, CNote::kStemPart, kPartHead),
         {PointOf(0, 0, pressed, line - 4), PointOf(0, 0, pressed, line + 2),
          PointOf(0, 0, pressed, line + 6)});

    EXPECT_TRUE(NoteAt(0, 0, 0).IsStemUp());
    const CTie* turned = Find<CTie>(0, 0, CTie::kKind);
    ASSERT_NE(turned, nullptr);
    EXPECT_FALSE(turned->IsCurveUp());
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

// Two tied heads in a voice whose stems are set up, the chord's stem still down and its ties
// under it: one head dragged to another pitch loses its tie, the stem turns up as the voice
// asks and the tie that stays turns up with it.
TEST_F(NoteDragTest, HeadDraggedInPitchTurnsTheStemAndTheOtherTieToTheVoicesSide)
{
    Build({"tracks 1 bars 1", "0 0: n64 n64 r r"});
    Settle();
    AddHeads(0, 0, 67);
    Score().GetTrack(0)->SetStemDirection(0, 1);
    for (int n = 0; n < 2; ++n) {
        NoteAt(0, 0, n).SetStemUp(false);
        TrkBar(0, 0).MakeCurrent();
        NoteAt(0, 0, n).LayoutHeads();
    }
    CRawNote& chord = NoteAt(0, 0, 0);
    ASSERT_EQ(chord.GetHeadCount(), 2);
    const int lower = chord.GetHead(0).line < chord.GetHead(1).line ? 0 : 1;
    Tie(0, 0, NoteAt(0, 0, 0), 0, *Items(0, 0).at(1), false, lower);
    Tie(0, 0, NoteAt(0, 0, 0), 0, *Items(0, 0).at(1), false, 1 - lower);
    PointAt(0, 0);
    const TBytes before = Saved();

    CRawNote& pressed = NoteAt(0, 0, 0);
    const int upper = 1 - lower;
    const int line = pressed.GetHead(upper).line;
    Drag(Press(pressed, int16_t(upper), kPartHead),
         {PointOf(0, 0, pressed, line), PointOf(0, 0, pressed, line + 1),
          PointOf(0, 0, pressed, line + 2)});

    const CRawNote& dropped = NoteAt(0, 0, 0);
    EXPECT_TRUE(dropped.IsStemUp());
    ASSERT_EQ(Count(0, 0, CTie::kKind), 1);
    const CTie* kept = Find<CTie>(0, 0, CTie::kKind);
    EXPECT_EQ(kept->Rec().curve.startLine, dropped.GetHead(0).line); // the lower head's
    EXPECT_TRUE(kept->IsCurveUp());
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

// A note tied into the next bar and dragged past its neighbour changes its time and loses the
// tie: the next bar's note loses its tie end, and undo brings both bars back.
TEST_F(NoteDragTest, NoteDraggedPastItsNeighbourDropsItsTieIntoTheNextBarAndUndoes)
{
    Build({"tracks 1 bars 2", "0 0: r n62 r n64", "0 1: n64 r r r"});
    Settle();
    Tie(0, 0, *Items(0, 0).at(3), 1, *Items(0, 1).at(0), true);
    PointAt(0, 0);
    const TBytes before = Saved();

    CBarItem& note = *Items(0, 0).at(3);
    const POINT start = PointOf(0, 0, note, note.As<CRawNote>().GetHead(0).line);
    const POINT past = PointOf(0, 0, *Items(0, 0).at(1), note.As<CRawNote>().GetHead(0).line);
    Drag(Press(note, 0, kPartHead),
         {start, POINT{start.x - 10, start.y}, POINT{past.x - 4, start.y}});

    EXPECT_EQ(Count(0, 0, CTie::kKind), 0);
    EXPECT_EQ(NoteAt(0, 1, 0).GetHead(0).ties & kHeadTieEnd, 0);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

// On a guitar's tablature a fret head dragged down a string moves to the next lower string and
// takes the fret that plays its pitch there.
TEST_F(NoteDragTest, FretHeadDraggedDownMovesToTheNextStringAndItsFret)
{
    Build({"tracks 1 bars 1", "0 0: n69 r r r"});
    CTrack& track = *Score().GetTrack(0);
    track.SetKind(kTrackTablature);
    track.Rec().lineMask = 0x07E0; // six lines, strings at steps 4 ... -6
    track.SetDefaultTuning();
    int8_t lines[kTrackStrings];
    ASSERT_EQ(track.GetStringLines(lines), 6);
    Settle();
    CRawNote& note = NoteAt(0, 0, 0);
    THeadRec head = note.GetHead(0);
    head.line = lines[2]; // the G string (67): fret 2
    head.shape = uint8_t(track.GetHeadForPitch(69, 2) << kHeadTypeShift);
    ASSERT_EQ(CRawNote::GetHeadType(head), kHeadFirstFret + 2);
    note.SetHead(0, head);
    TrkBar(0, 0).MakeCurrent();
    note.LayoutHeads();
    ASSERT_TRUE(note.IsFretChord());
    PointAt(0, 0);
    const TBytes before = Saved();

    Drag(Press(note, 0, kPartHead),
         {PointOf(0, 0, note, lines[2]), PointOf(0, 0, note, lines[2] - 1),
          PointOf(0, 0, note, lines[3])});

    const THeadRec moved = NoteAt(0, 0, 0).GetHead(0);
    EXPECT_EQ(moved.line, lines[3]);
    EXPECT_EQ(moved.pitch, 69);
    EXPECT_EQ(CRawNote::GetHeadType(moved), kHeadFirstFret + 69 - track.GetStringPitch(3));
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

// A rest that starts a triplet: dragged up, the triplet's start rises with it; dragged sideways,
// the triplet starts where the rest now stands.
TEST_F(NoteDragTest, RestDraggedTakesTheTupletStartingAtItAlong)
{
    struct Case
    {
        const char* name;
        bool vertical;
    };
    const Case kCases[] = {{"up", true}, {"sideways", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"tracks 1 bars 1", "0 0: r/4 n62/4 n64/4 r r r"});
        Settle();
        {
            std::vector<CBarItem*> items = Items(0, 0);
            Triplet(0, 0, *items[0], *items[2]);
        }
        CRest& rest = Items(0, 0).at(0)->As<CRest>();
        ASSERT_TRUE(rest.IsInTuplet());
        const int line = rest.GetLine();
        const int16_t position = rest.GetPosition();
        const int tupletLine = Find<CTuplet>(0, 0, CTuplet::kKind)->Rec().curve.startLine;
        PointAt(0, 0);
        const TBytes before = Saved();

        const POINT start = PointOf(0, 0, rest, line);
        std::vector<POINT> path{start};
        for (int i = 1; i <= 3; ++i)
            path.push_back(c.vertical ? PointOf(0, 0, rest, line + 2 * i)
                                      : POINT{start.x + 3 * i, start.y});
        Drag(Press(rest, 0, kPartRest), path);

        const CRest& dropped = Items(0, 0).at(0)->As<CRest>();
        const CTuplet* tuplet = Find<CTuplet>(0, 0, CTuplet::kKind);
        ASSERT_NE(tuplet, nullptr);
        if (c.vertical) {
            EXPECT_GT(dropped.GetLine(), line);
            EXPECT_EQ(dropped.GetPosition(), position);
            EXPECT_EQ(tuplet->Rec().curve.startLine - tupletLine, dropped.GetLine() - line);
        } else {
            EXPECT_EQ(dropped.GetLine(), line);
            EXPECT_GT(dropped.GetPosition(), position);
            EXPECT_EQ(tuplet->Rec().curve.item.position, dropped.GetPosition());
        }
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

// The right end of a multi-measure rest dragged inwards widens its inset; with Ctrl the other
// track's multi-measure rest takes the same inset.
TEST_F(NoteDragTest, MultiRestEndDraggedInwardsSetsTheInsetOnOneOrEveryTrack)
{
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "with Ctrl" : "alone");
        Build({"tracks 2 bars 2"});
        for (int t = 0; t < 2; ++t) {
            CBarItem* rest = TrkBar(t, 0).InsertNewItem(CMultiRest::kKind, 0);
            ASSERT_NE(rest, nullptr);
            rest->InitAt(0, 0, 0);
        }
        Score().GetBar(0)->Rec().multiRestSpan = 1;
        Settle();
        PointAt(0, 0);
        const TBytes before = Saved();

        CMultiRest& rest = Find<CMultiRest>(0, 0, CMultiRest::kKind)->As<CMultiRest>();
        TrkBar(0, 0).MakeCurrent();
        POINT left{};
        POINT right{};
        rest.GetAnchorPoints(left, right);
        gCtrlDown = ctrl;
        Drag(Press(rest, kMultiRestRightEnd, kPartRest),
             {right, POINT{right.x - 5, right.y}, POINT{right.x - 10, right.y}});
        gCtrlDown = false;

        const int inset = Find<CMultiRest>(0, 0, CMultiRest::kKind)->Rec().inset;
        EXPECT_GT(inset, 0);
        EXPECT_EQ(Find<CMultiRest>(1, 0, CMultiRest::kKind)->Rec().inset, ctrl ? inset : 0);
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

} // namespace
