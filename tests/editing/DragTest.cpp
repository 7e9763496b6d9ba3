// Drag tasks driven as the page pane drives them: press, moves and release on a tiny score, the
// saved bytes compared before and after the drop and its undo.
#include "DragFixture.h"

#include "editing/mouse/DragBeatChart.h"
#include "editing/mouse/DragBracket.h"
#include "editing/mouse/DragEnding.h"
#include "editing/mouse/DragIndicator.h"
#include "editing/mouse/DragNote.h"
#include "editing/mouse/DragPedal.h"
#include "editing/mouse/DragTask.h"
#include "editing/mouse/DragTaskMaker.h"
#include "editing/mouse/DragTitleItem.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/DragInfo.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/BeatChart.h"
#include "notation/Bend.h"
#include "notation/Clef.h"
#include "notation/Ending.h"
#include "notation/Pedal.h"
#include "editing/Preferences.h"

#include <vector>

namespace {

// The key in the form SetKeySignature takes and GetClefAndKeyAt returns; the number itself is not
// a count of sharps.
constexpr int kKeyDMajor = 9; // two sharps

// The tests share one pattern: build and settle a score, put the cursor on the track-bar, take the
// saved bytes, drag, check the result, then undo and compare the bytes. PressHead makes the task
// and HeadPoint the pointer positions. Drag from the base class then takes the task over: it goes
// onto the undo list or is deleted, so a test may use the pointer afterwards only if the undo
// count shows that the task was kept.
class DragTest : public DragFixture
{
protected:
    void SetUp() override
    {
        DragFixture::SetUp();
        // gPreferences is global and outlives the test, so the value found here is kept and put
        // back in TearDown.
        m_chromatic = gPreferences.dragChromatic;
        gPreferences.dragChromatic = 0; // notes step through the key
    }
    void TearDown() override
    {
        gPreferences.dragChromatic = m_chromatic;
        DragFixture::TearDown();
    }

    // The drag task a note makes for a hit on its head, started on the note.
    CDragTask* PressHead(CBarItem& note, int head = 0)
    {
        // The hit reaches the task through globals as well as the argument: CreateDragTask is told
        // only that a head was hit, and gHitPart says which one.
        gHitPart = int16_t(head);
        gHitPartCode = kPartHead;
        CDragTask* task = note.CreateDragTask(kPartHead);
        // A null task is handed back without Init; Drag then records the failure instead of
        // running it.
        if (task)
            task->Init(&Doc(), &note, kNameDrag);
        return task;
    }

    uint8_t m_chromatic = 0;

    // The x comes from the note's position in the bar, the y from the staff step of head 0 plus
    // the given steps, positive being up. It measures from head 0 even for a chord: the press on a
    // chord's upper head uses the same point, and only gHitPart tells the heads apart.
    POINT HeadPoint(int track, int bar, CBarItem& note, int steps = 0)
    {
        CBar* b = Score().GetBar(int16_t(bar));
        const CStaff* staff = b->GetStaff(int16_t(track));
        const int line = note.As<CRawNote>().GetHead(0).line;
        return POINT{b->PosToX(note.GetPosition()), staff->StepToY(line + steps)};
    }
};

TEST_F(DragTest, NoteDraggedUpTwoStepsIsSpelledInTheKeyAndUndoes)
{
    Build({"tracks 1 bars 2", "0 0: n62 r r r"});
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    ASSERT_TRUE(trkBar.SetKeySignature(0, kKeyDMajor, 0, false, 0, false));
    Score().PropagateAttributes();
    Settle();
    CRawNote& note = Items(0, 0).at(0)->As<CRawNote>();
    int clef = 0;
    int key = 0;
    trkBar.GetClefAndKeyAt(0, clef, key);
    // Confirms that the signature is in force at the note; without it the F sharp expected after
    // the drag would have no reason.
    ASSERT_EQ(key, kKeyDMajor);
    trkBar.MakeCurrent();
    // Build wrote the note before the bar had this key, so the head is spelled again under it. Its
    // line is read only afterwards, as the base the two steps are counted from.
    note.SpellHead(0, clef, key);
    const int line = note.GetHead(0).line;
    PointAt(0, 0);
    // Taken after the key change and the respelling, so undo must lead back to this state and not
    // to the score as built.
    const TBytes before = Saved();

    const POINT start = HeadPoint(0, 0, note);
    // The path has just a press and a release point, so the task gets a single move. Pitch 62 is
    // D; two staff steps up is F, which would be 65 in C major, and the key raises it to 66.
    Drag(PressHead(note), {start, HeadPoint(0, 0, note, 2)});

    // The head is read again through the track-bar, so the checks do not depend on the reference
    // taken before the drag.
    const THeadRec head = Items(0, 0).at(0)->As<CRawNote>().GetHead(0);
    EXPECT_EQ(head.line, line + 2);
    EXPECT_EQ(head.pitch, 66); // F sharp, from the key
    EXPECT_EQ(CRawNote::GetAccidental(head), kAccSharp);
    EXPECT_FALSE(CRawNote::IsAccidentalShown(head)); // the key signature shows it
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    // Guards the comparison after the undo: a drag that changed nothing would pass that one as
    // well.
    EXPECT_NE(Saved(), before);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

// A click on a head that does not leave the dead zone selects the note (a chord's clicked head)
// and changes nothing else.
TEST_F(DragTest, PressAndReleaseInsideTheDeadZoneSelectsTheHeadAndMovesNothing)
{
    struct Case
    {
        const char* name;
        const char* bar;
        int head;      // the clicked head
        POINT offset;  // from the press point: where the pointer wanders and is released
    };
    // The second case moves one point in each direction, which is still inside the dead zone. In
    // the third the second item is a two-note chord and head 1 is hit.
    const Case kCases[] = {{"no movement", "0 0: n60 n64 r r", 0, {0, 0}},
                           {"one point each way", "0 0: n60 n64 r r", 0, {1, 1}},
                           {"a chord's upper head", "0 0: n60 n64+67 r r", 1, {0, 0}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new score for each case, so a selection or change left by one cannot help the next to
        // pass.
        Build({c.bar});
        Settle();
        PointAt(0, 0);
        const TBytes before = Saved();
        CBarItem& note = *Items(0, 0).at(1);
        const POINT start = HeadPoint(0, 0, note);
        const POINT wander{start.x + c.offset.x, start.y + c.offset.y};
        // The pointer goes out, comes back and goes out again, so several moves inside the dead
        // zone must not add up to a drag.
        Drag(PressHead(note, c.head), {start, wander, start, wander});
        const CRawNote& clicked = Items(0, 0).at(1)->As<CRawNote>();
        EXPECT_NE(clicked.Rec().head.item.flags & kItemSelected, 0);
        // Exactly one head may be selected: with head 1 of the chord clicked, head 0 has to stay
        // unselected.
        for (int h = 0; h < clicked.GetHeadCount(); ++h)
            EXPECT_EQ(CRawNote::IsHeadSelected(clicked.GetHead(h)), h == c.head) << h;
        EXPECT_EQ(Doc().GetSelect().GetItemCount(), 1);
        // With nothing to undo, Drag has deleted the task instead of keeping it.
        EXPECT_EQ(Doc().GetUndoCount(), 0);
        // These two globals are shared by all drags, so a mere click must leave no drop target and
        // no erased feedback behind in them.
        EXPECT_EQ(gDropPos.hitObject, nullptr);
        EXPECT_FALSE(gFeedbackErased);
        // Being selected is a flag in the item's own record, so it is cleared before the bytes are
        // compared; whatever still differs would be a change made by the click.
        Doc().ClearSelection();
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(DragTest, CtrlDragLeavesTheNoteAndPutsACopyAtTheDrop)
{
    Build({"tracks 1 bars 2", "0 0: n60 r r r"});
    Settle();
    PointAt(0, 0);
    const TBytes before = Saved();
    CBarItem& note = *Items(0, 0).at(0);
    // Ctrl has to be down before the task is made, since the task is asked whether it copies
    // before any mouse event reaches it.
    gCtrlDown = true;
    CDragTask* task = PressHead(note);
    ASSERT_TRUE(task->IsCopyDrag());
    const POINT start = HeadPoint(0, 0, note);
    CBar& next = *Score().GetBar(1);
    // Position 512 is the middle of the 1024 units of bar 1. The y stays that of the press, so the
    // copy keeps pitch 60.
    const POINT drop{next.PosToX(512), start.y};
    // One short move within bar 0 comes before the jump, so the task sees a move on the source
    // side and one on the target side.
    Drag(task, {start, POINT{start.x + 10, start.y}, drop});
    gCtrlDown = false;

    // The source still holds its note and three rests; a moved note would have changed this bar.
    ASSERT_EQ(Items(0, 0).size(), 4u);
    EXPECT_TRUE(Items(0, 0).at(0)->IsNote());
    EXPECT_EQ(PitchAt(0, 0, 0), 60);
    // Bar 1 may hold rests around the dropped note, so only the notes are counted.
    std::vector<CBarItem*> copies;
    for (CBarItem* item : Items(0, 1))
        if (item->IsNote())
            copies.push_back(item);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->As<CRawNote>().GetHead(0).pitch, 60);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

// A plain task that drops an item at a point, as a drag's release does.
class CDropTask : public CScoreTask
{
public:
    // The drop position starts as a copy of the cursor, set to the owner's own track and bar, with
    // only the point lying elsewhere. DropAt finds the target from that point and writes it back
    // into the position: in the test it goes in as track 0, bar 0 and comes out as track 1, bar 1.
    void Do() override
    {
        // Saved before DropAt changes anything. This covers the source only; the test's byte
        // comparison after the undo covers the target track-bar too.
        SaveTrackBar(int16_t(owner->GetTrackIndex()), int16_t(owner->GetBarIndex()));
        TScorePos drop = m_document->GetCursor();
        drop.trkBar = owner;
        drop.barIndex = int16_t(owner->GetBarIndex());
        drop.trackIndex = int16_t(owner->GetTrackIndex());
        drop.pointX = at.x;
        drop.pointY = at.y;
        TScorePos end;
        end.pointX = at.x;
        end.pointY = at.y;
        owner->MakeCurrent();
        result = item->DropAt(drop, end);
        place = drop;
    }
    // The item, its present track-bar and the drop point have to be set before the task runs, as
    // Do uses the pointers without a check.
    CBarItem* item = nullptr;
    CTrkBar* owner = nullptr;
    POINT at{};
    // Results for the test to read after the run: the item DropAt returned, and the drop position
    // as DropAt left it.
    CBarItem* result = nullptr;
    TScorePos place;
};

TEST_F(DragTest, DropAtAnotherTrackBarMovesTheItemThereWithTheDropsTimeAndPosition)
{
    Build({"tracks 2 bars 2", "0 0: n60 r r r", "1 1: r r r r"});
    Settle();
    PointAt(0, 0);
    CTrkBar& own = *Score().GetTrkBar(0, 0);
    // The clef is inserted outside any task and before the bytes are taken, so undoing the drop
    // must bring it back to this track-bar.
    CBarItem* clef = own.InsertNewItem(CClef::kKind, 0);
    ASSERT_NE(clef, nullptr);
    const TBytes before = Saved();

    CBar& target = *Score().GetBar(1);
    const CStaff& staff = *target.GetStaff(1);
    auto* task = new CDropTask;
    task->Init(&Doc(), 35000);
    task->item = clef;
    task->owner = &own;
    task->at = POINT{target.PosToX(600), staff.GetMiddleY()};
    // No CDragTask takes part here, so the flag that the pointer has moved is set by hand around
    // the run, and cleared again because it is global.
    gDragMoved = true;
    Run(task);
    gDragMoved = false;

    ASSERT_NE(task->result, nullptr);
    EXPECT_EQ(task->place.trackIndex, 1);
    EXPECT_EQ(task->place.barIndex, 1);
    // A deleted item can still be linked in the list, so both walks skip deleted ones; otherwise a
    // clef that has left could still be found here.
    bool left = true;
    for (CBarItem* item = own.GetItems(); !item->IsEnd(); item = item->GetNext())
        if (item->IsClef() && !item->IsDeleted())
            left = false;
    EXPECT_TRUE(left);
    CBarItem* moved = nullptr;
    CTrkBar& other = *Score().GetTrkBar(1, 1);
    for (CBarItem* item = other.GetItems(); !item->IsEnd(); item = item->GetNext())
        if (item->IsClef() && !item->IsDeleted())
            moved = item;
    ASSERT_NE(moved, nullptr);
    // The returned pointer must be the live clef in the target. The test does not ask whether it
    // is the same object as the one inserted.
    EXPECT_EQ(moved, task->result);
    EXPECT_EQ(moved->GetPosition(), task->place.position);
    EXPECT_EQ(moved->GetTime(), int16_t(task->place.time));
    // Position 600 was turned into a pixel and back, so a few of the 1024 units may be lost; the
    // exact comparisons above are with the position the drop itself reported.
    EXPECT_NEAR(moved->GetPosition(), 600, 8);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

TEST_F(DragTest, BarEdgeDraggedWiderWidensTheBarAndJustifiesTheSystem)
{
    Build({"tracks 1 bars 3", "0 0: n60 r r r", "0 1: r r r r", "0 2: r r r r"});
    Settle();
    PointAt(0, 0);
    CBar& bar = *Score().GetBar(0);
    CLine& line = *bar.GetLine();
    // All three bars must share one system, or widening the first would not have to be made up by
    // the others up to the same right edge.
    ASSERT_EQ(line.Rec().barCount, 3);
    // The stored width and the width as drawn are kept apart: justification fits the drawn widths
    // to the system, so both have to be seen to grow.
    const int width = bar.Rec().width;
    const int drawn = bar.GetWidth();
    const int lineRight = line.Rec().right;
    const TBytes before = Saved();

    gHitPartCode = kBarPartRightEdge;
    CDragTask* task = bar.CreateDragTask(kBarPartRightEdge);
    ASSERT_NE(task, nullptr);
    task->Init(&Doc(), &bar, kNameDrag);
    const POINT start{bar.GetRight(), line.Rec().top + 2};
    Drag(task, {start, POINT{start.x + 10, start.y}, POINT{start.x + 30, start.y}});

    EXPECT_GT(bar.Rec().width, width);
    EXPECT_GT(bar.GetWidth(), drawn);
    // Justified: the bars still fill the system exactly.
    const CBar& last = *Score().GetBar(2);
    // The last bar ends short of the system's right edge by the scaled end space. The product is
    // taken before the integer division, as 6 / 120 alone would be 0: an endSpace of 40 gives 240
    // / 120 = 2.
    EXPECT_EQ(last.GetRight(), lineRight - line.Rec().endSpace * 6 / 120);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

TEST_F(DragTest, NoteDraggedSidewaysKeepsItsTimeInTheGapAndReordersPastItsNeighbour)
{
    struct Case
    {
        const char* name;
        int dropPosition; // 1/1024 of the bar
        std::vector<int> pitches;
    };
    const Case kCases[] = {
        {"within the gap", 100, {60, 62, 64, 65}},
        {"past the next two notes", 640, {62, 64, 60, 65}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"0 0: n60 n62 n64 n65"});
        Settle();
        PointAt(0, 0);
        // The times 0, 480, 960 and 1440 become the positions 0, 256, 512 and 768. The drop at 100
        // is therefore still before the second note, while 640 lies between the third and the
        // fourth.
        for (CBarItem* item : Items(0, 0))
            item->SetPosition(int16_t(item->GetTime() * 256 / 480)); // an even bar
        const TBytes before = Saved();
        CBarItem& note = *Items(0, 0).at(0);
        CBar& bar = *Score().GetBar(0);
        const POINT start = HeadPoint(0, 0, note);
        const POINT drop{bar.PosToX(int16_t(c.dropPosition)), start.y};
        // The y never changes along the path, so the pitch stays and can serve as the note's name
        // below.
        Drag(PressHead(note), {start, POINT{start.x + 4, start.y}, drop});

        // The pitches in list order show where the note went: 60 moves from first to third place
        // in the second case.
        std::vector<int> pitches;
        for (std::size_t n = 0; n < Items(0, 0).size(); ++n)
            pitches.push_back(PitchAt(0, 0, int(n)));
        EXPECT_EQ(pitches, c.pitches);
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(DragTest, NewFirstEndingEndsWhereItIsDroppedAndMovesTheEndRepeatThere)
{
    // The end is dropped in bar 2: in its first quarter the ending ends in the bar before.
    struct Case
    {
        const char* name;
        int dropPosition; // 1/1024 of bar 2
        int span;         // bars
    };
    // The first quarter of the bar ends at 256. The drop at 200 is before it, so the ending covers
    // bars 0 and 1; the drop at 600 takes bar 2 in as well.
    const Case kCases[] = {{"in the first quarter", 200, 2}, {"further in", 600, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"tracks 1 bars 4"});
        Settle();
        PointAt(0, 0);
        // The path runs at one height from bar 0 to bar 2, so the bars have to lie on the same
        // system.
        ASSERT_EQ(Score().GetBar(3)->GetLineIndex(), Score().GetBar(0)->GetLineIndex());
        const TBytes before = Saved();
        CBar& first = *Score().GetBar(0);
        const CStaff& staff = *first.GetStaff(0);
        const int above = staff.GetMiddleY() - 2 * staff.GetLineSpacing();
        // There is no ending to take hold of yet: the hit item is null, Init gets no object, and
        // SetNewEnding tells the task to make one.
        gHitItem = nullptr;
        auto* task =
            static_cast<CDragEnding*>(DragTaskMaker().CreateDragTask(EDragTaskKind::kEnding));
        ASSERT_NE(task, nullptr);
        task->SetNewEnding(1);
        task->Init(&Doc(), nullptr, kNameEnding);
        const POINT start{first.GetRight() - 10, above};
        const POINT drop{Score().GetBar(2)->PosToX(int16_t(c.dropPosition)), above};
        Drag(task, {start, POINT{start.x + 20, above}, drop});

        CBarItem* ending = first.GetEnding();
        ASSERT_NE(ending, nullptr);
        // The ending stores its reach as a number of bars counted from its own, so it equals the
        // span and not the index of the last bar.
        EXPECT_EQ(ending->As<CEnding>().Rec().jumper.target, c.span);
        // Exactly one bar may carry the end repeat, the last one covered: bar 1 for a span of 2,
        // bar 2 for a span of 3.
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(Score().GetBar(int16_t(b))->GetEndBarline() == kBarlineEndRepeat,
                      b == c.span - 1)
                << "bar " << b;
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(DragTest, PedalPointDraggedPastTheNextIsStoredInPositionOrder)
{
    Build({"0 0: n60 n62 n64 n65"});
    Settle();
    PointAt(0, 0);
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    CBarItem* item = trkBar.InsertNewItem(CPedal::kKind, 0);
    ASSERT_NE(item, nullptr);
    // The new pedal is enlarged to hold two segments. ResizeItem returns the item to go on with,
    // so the earlier pointer is replaced at once.
    item = trkBar.ResizeItem(item, 2 * CBend::kSegmentSize);
    ASSERT_NE(item, nullptr);
    auto& pedal = item->As<CBend>();
    // The count is set by hand to match the room just made. The end at 900 lies beyond both points
    // and beyond the drop at 600, so it does not limit the drag.
    pedal.Rec().segmentCount = 2;
    pedal.Rec().curve.endPosition = 900;
    pedal.WriteSegment(0, TBendSegment{0, 0, 100, 0, 0, 0});
    pedal.WriteSegment(1, TBendSegment{0, 0, 300, 0, 0, 0});
    const TBytes before = Saved();

    CBar& bar = *Score().GetBar(0);
    const int y = bar.GetStaff(0)->GetBottom() + 20;
    gHitPart = 1; // the first segment's point
    CDragTask* task = pedal.CreateDragTask(gHitPartCode);
    ASSERT_NE(task, nullptr);
    task->Init(&Doc(), &pedal, kNameDrag);
    const POINT start{bar.PosToX(100), y};
    Drag(task, {start, POINT{start.x + 4, y}, POINT{bar.PosToX(600), y}});

    // The pedal is looked up again among the live items, since the drop may have put another
    // object in its place.
    CBarItem* dragged = nullptr;
    for (CBarItem* it = trkBar.GetItems(); !it->IsEnd(); it = it->GetNext())
        if (it->IsPedal() && !it->IsDeleted())
            dragged = it;
    ASSERT_NE(dragged, nullptr);
    const CBend& after = dragged->As<CBend>();
    ASSERT_EQ(after.GetSegmentCount(), 2);
    // The dragged point goes from 100 past 300 to about 600. Segments are kept in order of
    // position, so the untouched point moves down to index 0 and the dragged one ends at index 1.
    // Its exact place depends on pixel rounding and is not checked.
    EXPECT_EQ(after.ReadSegment(0).position, 300);
    EXPECT_GT(after.ReadSegment(1).position, 300);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

TEST_F(DragTest, BracketDragStaysLeftOfTheStaffAndReachesTheSystemsTheKeysAskFor)
{
    struct Case
    {
        const char* name;
        int dx;          // points the pointer moves right
        bool ctrl;       // every system to the end of the score
        bool rightLimit; // the bracket ends at its limit, its width left of the staff
    };
    const Case kCases[] = {
        {"left, this system only", -30, false, false},
        {"far right, held at the staff", 200, false, true},
        {"left with Ctrl, every later system", -30, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"tracks 2 bars 24"});
        Settle();
        ASSERT_GE(Score().GetLineCount(), 2);
        // Each system gets the same bracket, so the second one can show whether it followed the
        // drag or stayed.
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            Score().GetLine(l)->AddBracket(2, 0, 1, true);
        PointAt(0, 0);
        CLine& line = *Score().GetLine(0);
        int slot = -1;
        // The new bracket takes one of four slots, not known beforehand; the search stops at the
        // first slot of its kind.
        for (int n = 0; n < 4 && slot < 0; ++n)
            if (line.GetStaff(0)->GetBracket(n).kind == 2)
                slot = n;
        ASSERT_GE(slot, 0);
        // A copy, not a reference, as the slot on the staff changes during the drag.
        const TBracketSlot old = line.GetStaff(0)->GetBracket(slot);
        const TBytes before = Saved();

        gHitPart = int16_t(slot);
        gCtrlDown = c.ctrl;
        auto* task = new CDragBracket;
        task->Init(&Doc(), nullptr, kNameDrag);
        const RECT rect = line.GetBracketRect(0, slot);
        const POINT start{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        Drag(task, {start, POINT{start.x + c.dx / 2, start.y}, POINT{start.x + c.dx, start.y}});
        gCtrlDown = false;

        const int x = line.GetStaff(0)->GetBracket(slot).x;
        // The x is counted from the staff's left edge, negative to the left. At the limit it
        // equals minus the width, so a bracket 8 wide stops at -8 with its right side touching the
        // staff.
        if (c.rightLimit)
            EXPECT_EQ(x, -old.width);
        else
            EXPECT_LT(x, old.x);
        // Both systems started with equal brackets, so the old x of the first also serves as the
        // old x of the second.
        const int later = Score().GetLine(1)->GetStaff(0)->GetBracket(slot).x;
        EXPECT_EQ(later, c.ctrl ? x : old.x);
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(DragTest, TitleBlockFollowsThePointerInPageUnitsAndUndoesAndRedoes)
{
    Build({"tracks 1 bars 2"});
    Settle();
    PointAt(0, 0);
    Doc().GetTitleText(0).SetText(0, "Title");
    const TTitleText old = Doc().GetTitleText(0);
    const TBytes before = Saved();
    const CPage& page = *Score().GetPage(0);

    auto* task = new CDragTitleItem;
    // A title block is not an item, so the task is told the block's index instead of getting an
    // object through Init.
    task->InitTitle(&Doc(), 0);
    const POINT start{200, 60};
    const POINT end{start.x + 30, start.y + 12};
    Drag(task, {start, POINT{start.x + 10, start.y + 5}, end});

    const TTitleText& block = Doc().GetTitleText(0);
    // Each end is converted to page units before subtracting. Converting the difference of 30
    // points in one go could round to a different result.
    EXPECT_EQ(block.xOffset - old.xOffset,
              page.FromDeviceUnits(end.x) - page.FromDeviceUnits(start.x));
    EXPECT_EQ(block.yOffset - old.yOffset,
              page.FromDeviceUnits(end.y) - page.FromDeviceUnits(start.y));
    const TBytes dragged = Saved();
    EXPECT_NE(dragged, before);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    // The task may still be used because the undo list holds it. Undo is called on it directly,
    // and a second call brings the dragged state back.
    task->Undo();
    EXPECT_EQ(Saved(), before);
    task->Undo(); // redo
    EXPECT_EQ(Saved(), dragged);
}

TEST_F(DragTest, BeatColumnDraggedRightTakesWidthFromItselfAndGivesItToTheColumnBefore)
{
    Build({"tracks 2 bars 2", "0 0: n60 n62 n64 n65", "1 0: r r r r"});
    Settle();
    PointAt(0, 0);
    CBar& bar = *Score().GetBar(0);
    ASSERT_NE(bar.GetBeatChart(), nullptr);
    // An even chart: the beats at 0, 256, 512 and 768.
    CBeatChart& chart = bar.GetBeatChart()->As<CBeatChart>();
    ASSERT_EQ(chart.GetCount(), 4);
    // Entries are read out as copies, so each has to be written back with SetEntry. Four widths of
    // 256 fill the 1024 units of the bar.
    for (int i = 0; i < 4; ++i) {
        TChartEntryRec entry = chart.GetEntry(i);
        entry.position = int16_t(256 * i);
        entry.width = 256;
        chart.SetEntry(i, entry);
    }
    const TChartEntryRec beat = chart.GetEntry(1);
    const TChartEntryRec before = chart.GetEntry(0);
    const TBytes saved = Saved();

    gHitPart = 1;
    gHitPartCode = kBarPartBeatChart;
    // The bar makes this task, not the chart: the part code selects the chart, and gHitPart the
    // second column.
    CDragTask* task = bar.CreateDragTask(kBarPartBeatChart);
    ASSERT_NE(task, nullptr);
    task->Init(&Doc(), &bar, kNameDrag);
    const POINT start{bar.PosToX(beat.position), bar.GetChartY()};
    const POINT drop{bar.PosToX(int16_t(beat.position + 20)), start.y};
    Drag(task, {start, POINT{start.x + 3, start.y}, drop});

    const CBeatChart& after = bar.GetBeatChart()->As<CBeatChart>();
    // The shift is taken from the result, as the 20 units pass through whole pixels. The widths
    // must then match it exactly: a shift of 18 leaves 238 for the dragged column and 274 for the
    // one before, still 512 together.
    const int change = after.GetEntry(1).position - beat.position;
    EXPECT_NEAR(change, 20, 6);
    EXPECT_EQ(after.GetEntry(1).width, beat.width - change);
    EXPECT_EQ(after.GetEntry(0).width, before.width + change);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), saved);
}

TEST_F(DragTest, AccidentalDraggedSidewaysStaysWithinItsDistanceRange)
{
    struct Case
    {
        const char* name;
        int step;     // points per move, right positive
        int distance; // the accidental's distance afterwards
    };
    // The distance grows to the left of the head, so a drag to the right ends at 0 and a drag to
    // the left at the upper limit of 255.
    const Case kCases[] = {{"right onto the head", 40, 0}, {"far left", -40, 255}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"0 0: n61 r r r"});
        Settle();
        PointAt(0, 0);
        CBarItem& note = *Items(0, 0).at(0);
        const TBytes before = Saved();
        gHitPart = 0;
        gHitPartCode = kPartAccidental;
        CDragTask* task = note.CreateDragTask(kPartAccidental);
        ASSERT_NE(task, nullptr);
        task->Init(&Doc(), &note, kNameDrag);
        const POINT start = HeadPoint(0, 0, note);
        std::vector<POINT> path{start};
        // Eight moves of 40 points make 320, well past either limit, so the value has to be held
        // there and must not wrap round.
        for (int n = 1; n <= 8; ++n)
            path.push_back(POINT{start.x + n * c.step, start.y});
        Drag(task, path);

        EXPECT_EQ(Items(0, 0).at(0)->As<CRawNote>().GetHead(0).accDistance, c.distance);
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(DragTest, StaffHandleDragMovesItsSettingOnTheSystemsTheKeysAskFor)
{
    struct Case
    {
        const char* name;
        int handle;
        bool ctrl;
    };
    const Case kCases[] = {
        {"chord line, this system", 0, false},
        {"chord line with Ctrl, every later system", 0, true},
        {"second verse line takes the lines below along", 3, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"tracks 1 bars 24"});
        Settle();
        ASSERT_GE(Score().GetLineCount(), 2);
        PointAt(0, 0);
        CStaff& staff = *Score().GetLine(0)->GetStaff(0);
        // A copy of the settings before the drag; the staff reference itself shows the new ones
        // afterwards.
        const TStaffRec old = staff.Rec();
        const TBytes before = Saved();

        gHitPart = int16_t(c.handle);
        gCtrlDown = c.ctrl;
        auto* task = new CDragIndicator;
        task->Init(&Doc(), nullptr, kNameDrag);
        const RECT rect = staff.GetHandleRect(c.handle);
        const POINT start{(rect.left + rect.right) / 2, rect.bottom - 2};
        Drag(task, {start, POINT{start.x, start.y + 5}, POINT{start.x, start.y + 15}});
        gCtrlDown = false;

        const TStaffRec& now = staff.Rec();
        const TStaffRec& later = Score().GetLine(1)->GetStaff(0)->Rec();
        if (c.handle == 0) {
            EXPECT_GT(now.chordLine, old.chordLine); // offsets run down, as y does
            EXPECT_EQ(later.chordLine, c.ctrl ? now.chordLine : old.chordLine);
        } else {
            EXPECT_EQ(now.verseLines[0], old.verseLines[0]);
            // The shift is read from the dragged line and not assumed to be the 15 points of the
            // pointer. The six lines below must move by the same amount, while the first verse
            // line stays.
            const int moved = now.verseLines[1] - old.verseLines[1];
            EXPECT_NE(moved, 0);
            for (int v = 2; v < 8; ++v)
                EXPECT_EQ(now.verseLines[v] - old.verseLines[v], moved) << "verse " << v;
        }
        ASSERT_EQ(Doc().GetUndoCount(), 1);
        Doc().UndoLastTask();
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(DragTest, BeamLineDraggedDownMovesBothEndsAndUndoes)
{
    Build({"0 0: n72/4 n74/4 n76/4 n77/4 r r"});
    Settle();
    PointAt(0, 0);
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    // Even positions are set before beaming and before the bytes are taken, so neither is part of
    // what the undo has to revert.
    for (CBarItem* item : Items(0, 0))
        item->SetPosition(int16_t(item->GetTime() * 256 / 480)); // an even bar
    trkBar.MakeCurrent();
    ASSERT_TRUE(trkBar.AutoBeam(0, 0));
    // Searches anew on each call, since a pointer to the beam taken before the drag need not be
    // valid after it.
    auto beamOf = [&]() -> CBeam* {
        for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext())
            if (item->IsBeam() && !item->IsDeleted())
                return &item->As<CBeam>();
        return nullptr;
    };
    ASSERT_NE(beamOf(), nullptr);
    const int oldStart = beamOf()->Rec().startLine; // staff steps, up positive
    const int oldEnd = beamOf()->Rec().endLine;
    const TBytes before = Saved();

    gHitPart = kBeamPartLine;
    CDragTask* task = beamOf()->CreateDragTask(gHitPartCode);
    ASSERT_NE(task, nullptr);
    task->Init(&Doc(), beamOf(), kNameDrag);
    CBar& bar = *Score().GetBar(0);
    const POINT start{bar.PosToX(100), bar.GetStaff(0)->GetTop()};
    Drag(task, {start, POINT{start.x, start.y + 4}, POINT{start.x, start.y + 12}});

    ASSERT_NE(beamOf(), nullptr);
    // Lines count upwards while y grows downwards, so the drag down gives a negative shift. An
    // equal shift at both ends keeps the beam's slope.
    const int moved = beamOf()->Rec().startLine - oldStart;
    EXPECT_LT(moved, 0);
    EXPECT_EQ(beamOf()->Rec().endLine - oldEnd, moved);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

} // namespace
