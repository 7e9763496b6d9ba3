// Marks (4007), Edit Dynamic (4103), Edit Hairpin (4115), scale (4313), pens (4801-4835),
// visibility (32873, 32874), playback (32876, 32877) and nudges (1530-1533).
#include "editing/notes/NoteTaskFixture.h"

#include "editing/ToolState.h"
#include "editing/notes/EditCrescTask.h"
#include "editing/notes/EditDynamicTask.h"
#include "notation/Cresc.h"
#include "notation/Dynamic.h"
#include "notation/Graphic.h"
#include "editing/Preferences.h"

namespace {

class ItemPropertyTaskTest : public NoteTaskFixture
{
protected:
    void TearDown() override
    {
        // The tool and the two "change all" choices are globals that the commands read or write,
        // so each test must leave them at these values.
        gToolId = 900;
        gToolButton = 0;
        gChangeAllDynamics = 0;
        gChangeAllHairpins = 0;
        NoteTaskFixture::TearDown();
    }
    CBarItem& Insert(int t, int b, uint8_t kind, int16_t time)
    {
        CBarItem* item = TrkBar(t, b).InsertNewItem(kind, time);
        EXPECT_NE(item, nullptr);
        // The item needs its place both as a time and as a fraction of the bar; the second is
        // worked out from the first by the bar itself.
        item->InitAt(0, time, int16_t(TrkBar(t, b).TimeToBarFraction(time)));
        return *item;
    }
    // Points the document's cursor at the item, as opening it does.
    void Open(int t, int b, CBarItem& item)
    {
        PointAt(t, b);
        Doc().GetCursor().hitObject = &item;
    }
    CDynamic& Dynamic(int t, int b, int sign, int level)
    {
        auto& dynamic = Insert(t, b, CDynamic::kKind, 0).As<CDynamic>();
        // The sign shares its byte with other bits, so it is shifted into place; the level has a
        // byte of its own.
        dynamic.Rec().sign = uint8_t(sign << kDynamicSignShift);
        dynamic.Rec().value = uint8_t(level);
        return dynamic;
    }
};

TEST_F(ItemPropertyTaskTest, MarksGoOncePerNoteExceptStackedJazzMarks)
{
    struct TCase
    {
        int toolId, button, marks;
    };
    // A jazz mark of the first six kinds goes on each chosen head (three); another mark once.
    const TCase cases[] = {{909, 70, 3}, {909, 80, 1}, {908, 24, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.button);
        Build({"tracks 1 bars 1", "0 0: n60 n62"});
        Settle();
        AddHeads(0, 0, 64);
        AddHeads(0, 0, 67);
        // The command has no argument for the kind of mark: it takes it from the current tool and
        // button.
        gToolId = int16_t(c.toolId);
        gToolButton = int16_t(c.button);
        PickNote(0, 0, 0);
        Command(4007);
        EXPECT_EQ(NoteAt(0, 0, 0).GetMarkCount(), c.marks);
        EXPECT_EQ(NoteAt(0, 0, 1).GetMarkCount(), 0);
        // The command clears the selection on the note once it has its marks.
        EXPECT_FALSE(Items(0, 0).at(0)->Rec().flags & kItemSelected);
    }
}

TEST_F(ItemPropertyTaskTest, ArticulationStaysOffANoteThatContinuesATie)
{
    Build({"tracks 1 bars 1", "0 0: n60 n60 n62 n64"});
    Settle();
    // Both notes are in one bar, so the second one continues the tie and is not struck again,
    // which is why it gets no mark.
    Tie(0, 0, *Items(0, 0).at(0), 0, *Items(0, 0).at(1), true);
    gToolId = 908;
    gToolButton = 24;
    PickNote(0, 0, 0);
    PickNote(0, 0, 1, true);
    Command(4007);
    EXPECT_EQ(NoteAt(0, 0, 0).GetMarkCount(), 1);
    EXPECT_EQ(NoteAt(0, 0, 1).GetMarkCount(), 0);
}

TEST_F(ItemPropertyTaskTest, EditDynamicChangesAllOfItsTypeUnderOneUndo)
{
    Build({"tracks 2 bars 2"});
    Settle();
    // Two dynamics share sign 4 and one has sign 6, each in a bar of its own, so "all of this
    // type" has something to change and something to leave.
    CDynamic& opened = Dynamic(0, 0, 4, 80);
    Dynamic(1, 1, 4, 80);
    Dynamic(1, 0, 6, 100);
    const TBytes original = Saved();
    Open(0, 0, opened);
    // Level 90, by velocity, change all of this type.
    Answer(227, {{4, "90"}, {8, "1"}, {6, "1"}});
    Command(4103);
    // Gives the level of the first live dynamic in the bar, or -1 if there is none, which matches
    // no expected value.
    auto level = [&](int t, int b) {
        for (CBarItem* item = TrkBar(t, b).GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            if (!item->IsDeleted() && item->IsDynamic())
                return int(item->As<CDynamic>().Rec().value);
        return -1;
    };
    EXPECT_EQ(level(0, 0), 90);
    EXPECT_EQ(level(1, 1), 90);
    EXPECT_EQ(level(1, 0), 100);
    EXPECT_TRUE(Find<CDynamic>(1, 1, CDynamic::kKind)->PlaysByVelocity());
    // The check box is remembered in the global for the next time the dialog opens.
    EXPECT_EQ(gChangeAllDynamics, 1);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), original);
}

TEST_F(ItemPropertyTaskTest, EditDynamicRefusesALevelOutOfRange)
{
    Build({"tracks 1 bars 1"});
    Settle();
    CDynamic& opened = Dynamic(0, 0, 4, 80);
    Open(0, 0, opened);
    // 200 disables OK: the answer cannot be given and the dialog is cancelled.
    SetDialogAnswerFailureHandler([](const TDialogAnswer&, const std::string&) {});
    Answer(227, {{4, "200"}});
    Command(4103);
    // The empty handler above keeps the expected failure from being reported; it is taken away
    // again right after the command so that later failures are not hidden.
    SetDialogAnswerFailureHandler({});
    EXPECT_EQ(Find<CDynamic>(0, 0, CDynamic::kKind)->Rec().value, 80);
}

TEST_F(ItemPropertyTaskTest, EditHairpinChangeAllKeepsEachOnesVelocityChoice)
{
    Build({"tracks 1 bars 2"});
    Settle();
    auto& opened = Insert(0, 0, CCresc::kKind, 0).As<CCresc>();
    auto& other = Insert(0, 1, CCresc::kKind, 0).As<CCresc>();
    // Only the hairpin that was not opened plays by velocity, so copying the opened one's choice
    // along with the levels would show.
    other.Rec().shape |= kCrescVelocity;
    Open(0, 0, opened);
    // Fields 3 to 6 are the four levels in order, levels[0] to levels[3], and field 8 asks to
    // change all hairpins.
    Answer(302, {{3, "10"}, {4, "20"}, {5, "30"}, {6, "40"}, {8, "1"}});
    Command(4115);
    const CCresc& changed = *Find<CCresc>(0, 1, CCresc::kKind);
    EXPECT_EQ(changed.Rec().levels[0], 10);
    EXPECT_EQ(changed.Rec().levels[3], 40);
    EXPECT_TRUE(changed.Rec().shape & kCrescVelocity);
    EXPECT_EQ(Find<CCresc>(0, 0, CCresc::kKind)->Rec().levels[2], 30);
}

TEST_F(ItemPropertyTaskTest, PenWidthsAndArrows)
{
    struct TCase
    {
        int command, width;
    };
    const TCase cases[] = {{4810, 0}, {4812, 10}, {4813, 15}, {4814, 20}, {4815, 40}, {4821, 160}};
    Build({"tracks 1 bars 1"});
    Settle();
    Insert(0, 0, CGraphic::kKind, 0);
    // One graphic goes through all the cases, so each width has to replace the one before it.
    for (const TCase& c : cases) {
        Selection().DeselectAll();
        Selection().SelectItem(Find<CGraphic>(0, 0, CGraphic::kKind), CSelect::kWholeItem,
                               &TrkBar(0, 0), false);
        Command(c.command);
        EXPECT_EQ(Find<CGraphic>(0, 0, CGraphic::kKind)->GetLineWidth(), c.width) << c.command;
    }
    Selection().SelectItem(Find<CGraphic>(0, 0, CGraphic::kKind), CSelect::kWholeItem,
                           &TrkBar(0, 0), false);
    Command(4835);
    // The mask picks out the two arrow bits, and both must be set; other flags may have any value.
    EXPECT_EQ(Find<CGraphic>(0, 0, CGraphic::kKind)->Rec().flags & 0x06, 0x06);
}

TEST_F(ItemPropertyTaskTest, InvisibleHeadByHeadAndPlaybackOff)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62"});
    Settle();
    AddHeads(0, 0, 67);
    // Heads are found by pitch: the chord lays its heads out again as they change.
    auto headOf = [&](int pitch) {
        const CRawNote& note = NoteAt(0, 0, 0);
        for (int h = 0; h < note.GetHeadCount(); ++h)
            if (note.GetHead(h).pitch == pitch)
                return h;
        return -1;
    };
    auto hideHead = [&](int pitch) {
        Selection().DeselectAll();
        Selection().SelectItem(&NoteAt(0, 0, 0), int16_t(headOf(pitch)), &TrkBar(0, 0), false);
        Command(32873);
    };
    hideHead(67);
    // With one of the two heads hidden the item itself stays visible, since the 60 is still drawn.
    EXPECT_TRUE(CRawNote::IsHeadHidden(HeadAt(0, 0, 0, headOf(67))));
    EXPECT_FALSE(CRawNote::IsHeadHidden(HeadAt(0, 0, 0, headOf(60))));
    EXPECT_FALSE(Items(0, 0).at(0)->Rec().flags & kItemInvisible);
    hideHead(60);
    EXPECT_TRUE(CRawNote::IsHeadHidden(HeadAt(0, 0, 0, headOf(60))));
    // Hiding the last visible head also sets the flag on the item, so the note as a whole counts
    // as invisible.
    EXPECT_TRUE(Items(0, 0).at(0)->Rec().flags & kItemInvisible);

    PickNote(0, 0, 1);
    Command(32876);
    // Playback is a flag on the item and not on its heads, so it is checked there; the second
    // command must clear the same bit.
    EXPECT_TRUE(Items(0, 0).at(1)->Rec().workFlags & kWorkNoPlayback);
    PickNote(0, 0, 1);
    Command(32877);
    EXPECT_FALSE(Items(0, 0).at(1)->Rec().workFlags & kWorkNoPlayback);
}

TEST_F(ItemPropertyTaskTest, ScaleItemAndItsDialog)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62"});
    Settle();
    PickNote(0, 0, 0);
    Answer(265, {{3, "50"}});
    Command(4313);
    EXPECT_EQ(Items(0, 0).at(0)->GetSizePercent(), 50);
    PickNote(0, 0, 0);
    Answer(265, {{3, "100"}});
    Command(4313);
    // Full size is stored as 0 and not as 100, so an item scaled back looks just like one that was
    // never scaled.
    EXPECT_EQ(Items(0, 0).at(0)->Header().sizePercent, 0);
}

TEST_F(ItemPropertyTaskTest, NudgeUpTakesTheTieChainAlongUnderOneUndo)
{
    Build({"tracks 1 bars 2", "0 0: n60 n60 n60 n60", "0 1: n60 n62 n64 n65"});
    Settle();
    Tie(0, 0, *Items(0, 0).at(3), 1, *Items(0, 1).at(0), true);
    const TBytes original = Saved();
    PickNote(0, 0, 3);
    Command(1532);
    // How far one nudge goes is not fixed here: the test asks only that the note rises and that
    // its tied partner lands on the same pitch.
    EXPECT_GT(PitchAt(0, 0, 3), 60);
    EXPECT_EQ(PitchAt(0, 1, 0), PitchAt(0, 0, 3));
    // Same pitch and right next to the picked note, but not tied to it, so it must stay.
    EXPECT_EQ(PitchAt(0, 0, 2), 60);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), original);
}

} // namespace
