// The slur, grouping, pedal and barre commands: the side a slur takes from the stems and keys,
// one mark per staff, the shapes of groups and pedal lines, parentheses on one note, and the
// "Barre Settings" dialog's answers written into the barre.
#include "TaskFixture.h"

#include "editing/AddBarreTask.h"
#include "editing/AddGroupTask.h"
#include "editing/AddPedalTask.h"
#include "editing/AddSlurTask.h"
#include "notation/Barre.h"
#include "notation/Group.h"
#include "notation/Pedal.h"
#include "notation/Slur.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"

namespace {

// Drives the commands that put slurs, pedal lines, groups and barre settings into a small score. A
// test builds the score from a short text, lets it settle, selects notes or bars, and runs the
// command. It then collects the resulting items by kind and compares their fields with the
// positions of the notes they belong to. Where Undo is checked, the saved bytes from before the
// command must come back exactly, so the snapshot has to be taken after all the preparation.
class AddSlurTaskTest : public TaskFixture
{
protected:
    // The queued dialog answers live outside the fixture, so one left unused would otherwise wait
    // for the next test.
    void TearDown() override
    {
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }
    // The live items of the kind in track t's bar b.
    std::vector<CBarItem*> Marks(int t, int b, uint8_t kind)
    {
        std::vector<CBarItem*> found;
        // Deleted items can still stand in the list, marked as such, and an end item closes it;
        // both must be left out of the count.
        for (CBarItem* item = Score().GetTrkBar(int16_t(t), int16_t(b))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == kind)
                found.push_back(item);
        return found;
    }
    // Gives the notes of track 0's bar 0 their stems: 'u' up, 'd' down, one letter per note.
    void Stems(const char* stems)
    {
        auto items = Items(0, 0);
        // Stops at the shorter of the two, so a short string leaves the remaining notes as they
        // are.
        for (std::size_t n = 0; stems[n] && n < items.size(); ++n)
            items[n]->As<CRawHead>().SetStemUp(stems[n] == 'u');
    }
};

TEST_F(AddSlurTaskTest, TheSlurSideFollowsStemsAndKeys)
{
    struct Case
    {
        const char* stems;
        bool ctrl;
        bool alt;
        bool up;
    };
    // Without a key, a slur goes below just when all stems point up; a single stem down puts it
    // above. Each key overrules the stems in its own direction.
    const Case kCases[] = {
        {"uuuu", false, false, false}, // stems all up: below
        {"uduu", false, false, true},  // mixed stems: above
        {"dddd", false, false, true},  // stems all down: above
        {"uuuu", false, true, true},   // Alt: above
        {"dddd", true, false, false},  // Ctrl: below
        {"uduu", true, false, false},  // mixed stems with Ctrl, first and last up: below
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.stems << " ctrl " << c.ctrl << " alt " << c.alt);
        Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
        Settle();
        // The stems are set before the snapshot, since Undo takes back the command and not this
        // preparation.
        Stems(c.stems);
        const TBytes before = Saved();
        SelectBars(0, 0, 0, 0);
        // The keys as the command found them held.
        CAddSlurTask* task = CAddSlurTask::Create(Doc(), CAddSlurTask::kSlur);
        ASSERT_NE(task, nullptr);
        // The keys are handed to the task before it runs, so the result does not depend on a real
        // keyboard. This is why the task is created here rather than through Command.
        task->SetKeys(c.ctrl, c.alt);
        Run(task);
        const auto slurs = Marks(0, 0, CSlur::kKind);
        ASSERT_EQ(slurs.size(), 1u);
        const auto& slur = slurs[0]->As<CSlur>();
        EXPECT_EQ((slur.Rec().curve.linkFlags & kCurveUp) != 0, c.up);
        // The slur has a Rec of its own that hides the one of its base class; the start position
        // is in the base record, the end in the slur's curve.
        EXPECT_EQ(slur.CBarItem::Rec().position, Items(0, 0)[0]->Rec().position);
        EXPECT_EQ(slur.Rec().curve.endPosition, Items(0, 0)[3]->Rec().position);
        EXPECT_EQ(slur.Rec().controlPosition[0], 256);
        EXPECT_EQ(slur.Rec().controlPosition[1], 768);
        // The first and last notes are marked as well, so Undo has to clear these marks along with
        // removing the slur.
        EXPECT_TRUE(Items(0, 0)[0]->As<CRawHead>().HasSlurStart());
        EXPECT_TRUE(Items(0, 0)[3]->As<CRawHead>().HasSlurEnd());
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(AddSlurTaskTest, OneSlurPerStaffAndALoneNotesSlurRunsRight)
{
    Build({"tracks 2 bars 1", "0 0: n60 n62 n64 n65", "1 0: n48 n50 n52 n53"});
    Settle();
    // The arguments are first and last track, then first and last bar: both tracks, bar 0. One
    // command has to give each track its own slur.
    SelectBars(0, 1, 0, 0);
    Command(CAddSlurTask::kDottedSlur);
    for (int t = 0; t < 2; ++t) {
        const auto slurs = Marks(t, 0, CSlur::kKind);
        ASSERT_EQ(slurs.size(), 1u);
        EXPECT_TRUE(slurs[0]->As<CSlur>().IsDotted());
    }

    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    // With a single note selected there is no second note to end on, so the slur runs 256 past the
    // note's own position and stays within the bar.
    Selection().SelectItem(Items(0, 0)[1], CSelect::kWholeItem, Score().GetTrkBar(0, 0), false);
    Command(CAddSlurTask::kSlur);
    const auto slurs = Marks(0, 0, CSlur::kKind);
    ASSERT_EQ(slurs.size(), 1u);
    const auto& slur = slurs[0]->As<CSlur>();
    EXPECT_TRUE(slur.IsCurveUp());
    EXPECT_EQ(slur.Rec().curve.endPosition, Items(0, 0)[1]->Rec().position + 256);
    EXPECT_EQ(slur.Rec().curve.endBarOffset, 0);
}

TEST_F(AddSlurTaskTest, PedalLinesSitBelowTheStaff)
{
    struct Case
    {
        int command;
        int16_t endDrop;
        uint8_t type;
    };
    // The two kinds differ in the height of their end: the full pedal ends at -120, the half pedal
    // level with its start.
    const Case kCases[] = {
        {CAddPedalTask::kFullPedal, -120, kPedalFull},
        {CAddPedalTask::kHalfPedal, 0, kPedalHalf},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        // The rest takes an index of its own, so the last note is item 3 and the pedal line must
        // reach it across the rest.
        Build({"tracks 1 bars 1", "0 0: n60 r n64 n65"});
        Settle();
        SelectBars(0, 0, 0, 0);
        Command(c.command);
        const auto pedals = Marks(0, 0, CPedal::kKind);
        ASSERT_EQ(pedals.size(), 1u);
        const auto& pedal = pedals[0]->As<CPedal>();
        EXPECT_EQ(pedal.Rec().type, c.type);
        // Both ends hang from the same line, so any slope comes from the Y offsets alone.
        EXPECT_EQ(pedal.Rec().curve.startLine, -8);
        EXPECT_EQ(pedal.Rec().curve.endLine, -8);
        EXPECT_EQ(pedal.Rec().curve.startY, 0);
        EXPECT_EQ(pedal.Rec().curve.endY, c.endDrop);
        EXPECT_EQ(pedal.Rec().curve.endPosition, Items(0, 0)[3]->Rec().position);
    }
}

TEST_F(AddSlurTaskTest, GroupsSpanTheirNotesAndParenthesesGoOnALoneNote)
{
    // Parentheses over two notes: a group item; over one note: its selected heads toggle.
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    // Two notes selected one after the other add up to one selection, and the group must end on
    // the second.
    for (int n = 0; n < 2; ++n)
        Selection().SelectItem(Items(0, 0)[std::size_t(n)], CSelect::kWholeItem,
                               Score().GetTrkBar(0, 0), false);
    Command(kCmdParentheses);
    auto groups = Marks(0, 0, CGroup::kKind);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(groups[0]->As<CGroup>().IsParentheses());
    EXPECT_EQ(groups[0]->As<CGroup>().Rec().curve.endPosition, Items(0, 0)[1]->Rec().position);

    // Taken with the first group in place, so the Undo below has to remove just the lone note's
    // parentheses.
    const TBytes before = Saved();
    Selection().SelectItem(Items(0, 0)[2], CSelect::kWholeItem, Score().GetTrkBar(0, 0), false);
    Command(kCmdParentheses);
    // The lone note adds no second group; its parentheses are a bit in the head's ties field, next
    // to the tie marks.
    EXPECT_EQ(Marks(0, 0, CGroup::kKind).size(), 1u);
    EXPECT_NE(Items(0, 0)[2]->As<CRawNote>().GetHead(0).ties & kHeadParenthesised, 0);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);

    // A brace stands left of its notes, as tall as they reach.
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    SelectBars(0, 0, 0, 0);
    Command(kCmdBrace);
    groups = Marks(0, 0, CGroup::kKind);
    ASSERT_EQ(groups.size(), 1u);
    const auto& brace = groups[0]->As<CGroup>();
    // The brace is a group item like the parentheses, told apart by its type.
    EXPECT_EQ(brace.Rec().type, kGroupBrace);
    EXPECT_EQ(brace.Rec().curve.startX, -180);
    EXPECT_EQ(brace.Rec().curve.endX, 120);
    EXPECT_EQ(brace.Rec().curve.startLine, brace.Rec().curve.endLine);
}

TEST_F(AddSlurTaskTest, EditBarreWritesTheDialogsSettings)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    // The barre is put in directly, without a command, so it leaves no undo step and the count
    // further down starts from zero.
    CBarItem* item = trkBar.InsertNewItem(CBarre::kKind, 0);
    ASSERT_NE(item, nullptr);
    TScorePos entry;
    item->InitFromEntry(entry);
    Settle();
    // Looks the barre up anew on each call, so no reference is carried across a command or Undo.
    // at() throws if the barre is missing instead of reading past the end.
    auto barre = [&]() -> CBarre& { return Marks(0, 0, CBarre::kKind).at(0)->As<CBarre>(); };
    // A reference to the document's own cursor: the edit command takes the barre to work on from
    // its hitObject.
    TScorePos& cursor = Doc().GetCursor();
    cursor.trackIndex = 0;
    cursor.barIndex = 0;

    // A fret outside 1-31 leaves OK disabled: nothing changes.
    cursor.hitObject = &barre();
    const TBytes before = Saved();
    QueueDialogAnswer({222, {{16, "40"}}, true, "test"});
    Command(kCmdEditBarre);
    EXPECT_EQ(Saved(), before);

    // The barre is pointed to again before the second command, with a freshly looked-up address.
    cursor.hitObject = &barre();
    // Control 16 holds the fret: 7 is within range and arrives in GetFret, where 40 above changed
    // nothing.
    QueueDialogAnswer({222, {{5, "1"}, {9, "1"}, {13, "1"}, {6, "1"}, {16, "7"}}, true, "test"});
    Command(kCmdEditBarre);
    EXPECT_EQ(barre().GetLetter(), 2);
    EXPECT_EQ(barre().GetLineStyle(), 2);
    EXPECT_EQ(barre().Rec().bend.amount, 3);
    EXPECT_EQ(barre().GetFret(), 7);
    // A count of one shows that the refused dialog left no undo step, so a single Undo brings back
    // the first snapshot.
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

} // namespace
