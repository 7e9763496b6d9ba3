// The Tuplet commands: what a tuplet does to the selected notes, replacing a tuplet, the "Set
// Tuplet" dialog's answers and Cancel, and Alt's beam numbers.
#include "TaskFixture.h"

#include "editing/AddTupletTask.h"
#include "editing/TupletSpec.h"
#include "notation/Beam.h"
#include "notation/Tuplet.h"
#include "platform/KeyState.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"

namespace {

class AddTupletTaskTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        gTupletSpec = TTupletSpec{};
    }
    void TearDown() override
    {
        NoteKeyState(VK_MENU, false);
        ClearDialogAnswers();
        gTupletSpec = TTupletSpec{};
        TaskFixture::TearDown();
    }
    std::vector<CTuplet*> Tuplets(int bar)
    {
        std::vector<CTuplet*> found;
        for (CBarItem* item = Score().GetTrkBar(0, int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == CTuplet::kKind)
                found.push_back(&item->As<CTuplet>());
        return found;
    }
    CBeam* FirstBeam(int bar)
    {
        for (CBarItem* item = Score().GetTrkBar(0, int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == CBeam::kKind)
                return &item->As<CBeam>();
        return nullptr;
    }
    int Played(int bar, int n)
    {
        return Items(0, bar).at(std::size_t(n))->As<CRawNote>().GetHead(0).duration;
    }
    // Selects the first `count` notes of the bar.
    void SelectFirst(int bar, int count)
    {
        auto items = Items(0, bar);
        for (int n = 0; n < count; ++n)
            Selection().SelectItem(items.at(std::size_t(n)), CSelect::kWholeItem,
                                   Score().GetTrkBar(0, int16_t(bar)), false);
    }
};

TEST_F(AddTupletTaskTest, ThreeEighthsBecomeATripletAndUndoRestores)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n62/4 n64/4 n65 n67/2"});
    Settle();
    const TBytes before = Saved();
    SelectFirst(0, 3);
    Command(kCmdTuplet);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        auto& note = Items(0, 0)[std::size_t(n)]->As<CRawHead>();
        EXPECT_EQ(Played(0, n), 160);
        EXPECT_EQ(note.Rec().tupletDivisor, 3);
        EXPECT_EQ(note.Rec().tupletMultiplier, 2);
        EXPECT_TRUE(note.IsInTuplet());
        EXPECT_EQ(note.Rec().item.flags & kItemSelected, 0);
    }
    EXPECT_EQ(Items(0, 0)[3]->As<CRawHead>().Rec().tupletDivisor, 0);
    const auto tuplets = Tuplets(0);
    ASSERT_EQ(tuplets.size(), 1u);
    EXPECT_EQ(tuplets[0]->Rec().first, 3);
    EXPECT_EQ(tuplets[0]->Rec().second, 2);
    EXPECT_EQ(tuplets[0]->CBarItem::Rec().position, Items(0, 0)[0]->Rec().position);
    EXPECT_EQ(tuplets[0]->Rec().curve.endPosition, Items(0, 0)[2]->Rec().position);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(AddTupletTaskTest, ATupletOverTwoBarsIsOnePerBar)
{
    Build({"tracks 1 bars 2", "0 0: n60 n60 n60", "0 1: n62/4 n62/4 n62/4"});
    Settle();
    SelectBars(0, 0, 0, 1);
    Command(kCmdTuplet);
    EXPECT_EQ(Tuplets(0).size(), 1u);
    EXPECT_EQ(Tuplets(1).size(), 1u);
}

TEST_F(AddTupletTaskTest, TheDialogsNumbersReplaceAnEqualSpanTuplet)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n62/4 n64/4 n65 n67/2"});
    Settle();
    SelectFirst(0, 3);
    Command(kCmdTuplet);
    ASSERT_EQ(Tuplets(0).size(), 1u);
    SelectFirst(0, 3);
    QueueDialogAnswer({234, {{3, "3"}, {4, "4"}, {6, "1"}}, true, "test"});
    Command(CAddTupletTask::kTupletDialog);
    const auto tuplets = Tuplets(0);
    ASSERT_EQ(tuplets.size(), 1u);
    EXPECT_EQ(tuplets[0]->Rec().first, 3);
    EXPECT_EQ(tuplets[0]->Rec().second, 4);
    EXPECT_NE(tuplets[0]->Rec().style & kTupletRatio, 0); // "Show 2nd number"
    // The played length comes from the plain eighth, not from the earlier triplet's.
    EXPECT_EQ(Played(0, 0), 240 * 4 / 3);
    EXPECT_EQ(gTupletSpec.first, 3);
    EXPECT_EQ(gTupletSpec.second, 4);
}

TEST_F(AddTupletTaskTest, CancelKeepsTheSettingAndChangesNothing)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n62/4 n64/4 n65 n67/2"});
    Settle();
    SelectFirst(0, 3);
    const TBytes before = Saved();
    // The check boxes change the setting at once; Cancel takes that back too.
    QueueDialogAnswer({234, {{3, "7"}, {6, "1"}, {7, "0"}}, false, "test"});
    Command(CAddTupletTask::kTupletDialog);
    EXPECT_EQ(gTupletSpec.first, 3);
    EXPECT_EQ(gTupletSpec.showSecond, 0);
    EXPECT_EQ(gTupletSpec.changeDurations, 1);
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    EXPECT_EQ(Saved(), before);
}

TEST_F(AddTupletTaskTest, LongNotesScaleWithoutOverflow)
{
    // A whole note by 20 is more than 16 bits hold before the division.
    Build({"tracks 1 bars 1", "0 0: n60/1 n62/1"});
    Settle();
    gTupletSpec.first = 2;
    gTupletSpec.second = 20;
    SelectFirst(0, 2);
    Command(kCmdTuplet);
    EXPECT_EQ(Played(0, 0), 1920 * 20 / 2);
}

TEST_F(AddTupletTaskTest, AltShowsOrHidesTheBeamsNumberOnly)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n62/4 n64/4 n65/4 n67/2"});
    Score().GetTrkBar(0, 0)->AutoBeam(0, 0);
    Settle();
    ASSERT_NE(FirstBeam(0), nullptr);
    const uint8_t shown = FirstBeam(0)->Rec().staffOffsets & kBeamHideNumber;
    SelectFirst(0, 3);
    NoteKeyState(VK_MENU, true);
    Command(CAddTupletTask::kTupletDialog); // with Alt no dialog is asked for
    NoteKeyState(VK_MENU, false);
    ASSERT_NE(FirstBeam(0), nullptr);
    EXPECT_NE(FirstBeam(0)->Rec().staffOffsets & kBeamHideNumber, shown);
    EXPECT_TRUE(Tuplets(0).empty());
    EXPECT_EQ(Items(0, 0)[0]->As<CRawHead>().Rec().tupletDivisor, 0);
}

// A grace note is not grouped with normal notes, but one standing between them lies under their
// tuplet and is marked as every note under it is.
TEST_F(AddTupletTaskTest, GraceNotesBetweenTheNotesOfATupletLieUnderIt)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n62/4 n64/4 n65/4 n67/2"});
    Items(0, 0)[1]->As<CRawHead>().Rec().rhythm |= kRhythmGrace;
    Settle();
    SelectFirst(0, 4);
    Command(kCmdTuplet);
    EXPECT_TRUE(Items(0, 0)[1]->As<CRawHead>().IsInTuplet());
    EXPECT_EQ(Items(0, 0)[1]->Rec().flags & kItemSelected, 0);
    ASSERT_EQ(Tuplets(0).size(), 1u);
    EXPECT_EQ(Tuplets(0)[0]->GetEndPosition(), Items(0, 0)[3]->Rec().position);
}

// Notes that do not fill whole notes of the tuplet are not grouped, and the beams the walk took
// down for them stand again: four quarters or two eighths under a 3:2, or one note of a beam.
TEST_F(AddTupletTaskTest, NotesThatDoNotFillWholeTupletNotesKeepTheirValuesAndBeams)
{
    struct Case
    {
        const char* name;
        int selected; // the first notes of the bar
    };
    const Case kCases[] = {{"four quarters", 4}, {"two eighths", 2}, {"one eighth", 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"tracks 1 bars 1",
               c.selected == 4 ? "0 0: n60 n62 n64 n65" : "0 0: n60/4 n62/4 n64/4 n65/4 n67/2"});
        Score().GetTrkBar(0, 0)->AutoBeam(0, 0);
        Settle();
        const TBytes before = Saved();
        SelectFirst(0, c.selected);
        Command(kCmdTuplet);
        EXPECT_TRUE(Tuplets(0).empty());
        for (CBarItem* item : Items(0, 0))
            EXPECT_FALSE(item->As<CRawHead>().IsInTuplet());
        Selection().DeselectAll();
        EXPECT_EQ(Saved(), before);
    }
}

} // namespace
