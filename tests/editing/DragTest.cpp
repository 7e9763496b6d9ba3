// Drag tasks driven as the page pane drives them: press, moves and release on a tiny score, the
// saved bytes compared before and after the drop and its undo.
#include "TaskFixture.h"

#include "editing/mouse/DragNote.h"
#include "editing/mouse/DragTask.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/DragInfo.h"
#include "model/Line.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Clef.h"
#include "shell/controls/Preferences.h"

#include <vector>

namespace {

constexpr int kKeyDMajor = 9; // two sharps

class DragTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        m_chromatic = gPreferences.dragChromatic;
        gPreferences.dragChromatic = 0; // notes step through the key
    }
    void TearDown() override
    {
        gPreferences.dragChromatic = m_chromatic;
        gCtrlDown = gShiftDown = gAltDown = false;
        TaskFixture::TearDown();
    }

    // Every bar spaced and every system laid out, so that items have places on the page.
    void Settle()
    {
        const auto tracks = int16_t(Score().GetTrackCount() - 1);
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            Score().GetBar(b)->MakeCurrent();
            Score().GetBar(b)->Respace(0, tracks);
        }
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            Score().GetLine(l)->Layout();
    }

    // Puts the cursor on the track-bar, as the pane's hit test does before a drag starts.
    void PointAt(int track, int bar)
    {
        Doc().SetCurrentBar(bar, false);
        Doc().SetCurrentTrack(int16_t(track));
        TScorePos& cursor = Doc().GetCursor();
        cursor.trkBar = Score().GetTrkBar(int16_t(track), int16_t(bar));
        cursor.staff = cursor.bar->GetStaff(int16_t(track));
    }

    // Runs the drag along the path (press at the first point, release at the last) and keeps the
    // task on the undo list when it is undoable, as the pane does.
    void Drag(CDragTask* task, const std::vector<POINT>& path)
    {
        ASSERT_NE(task, nullptr);
        task->OnMouseDown(path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            task->OnMouseMove(path[i], path[i - 1], path.front());
        const POINT last = path.back();
        const POINT previous = path.size() > 1 ? path[path.size() - 2] : last;
        task->OnMouseUp(last, previous, path.front());
        task->Redraw();
        if (task->IsUndoable() && task->IsSaved())
            Doc().AddUndoTask(task);
        else
            delete task;
    }

    // The drag task a note makes for a hit on its head, started on the note.
    CDragTask* PressHead(CBarItem& note, int head = 0)
    {
        gHitPart = int16_t(head);
        gHitPartCode = kPartHead;
        CDragTask* task = note.CreateDragTask(kPartHead);
        if (task)
            task->Init(&Doc(), &note, kNameDrag);
        return task;
    }

    uint8_t m_chromatic = 0;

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
    ASSERT_EQ(key, kKeyDMajor);
    trkBar.MakeCurrent();
    note.SpellHead(0, clef, key);
    const int line = note.GetHead(0).line;
    PointAt(0, 0);
    const TBytes before = Saved();

    const POINT start = HeadPoint(0, 0, note);
    Drag(PressHead(note), {start, HeadPoint(0, 0, note, 2)});

    const THeadRec head = Items(0, 0).at(0)->As<CRawNote>().GetHead(0);
    EXPECT_EQ(head.line, line + 2);
    EXPECT_EQ(head.pitch, 66); // F sharp, from the key
    EXPECT_EQ(CRawNote::GetAccidental(head), kAccSharp);
    EXPECT_FALSE(CRawNote::IsAccidentalShown(head)); // the key signature shows it
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    EXPECT_NE(Saved(), before);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

TEST_F(DragTest, PressAndReleaseInsideTheDeadZoneChangesNothing)
{
    struct Case
    {
        const char* name;
        POINT offset; // from the press point: where the pointer wanders and is released
    };
    const Case kCases[] = {{"no movement", {0, 0}}, {"one point each way", {1, 1}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Build({"0 0: n60 n64 r r"});
        Settle();
        PointAt(0, 0);
        const TBytes before = Saved();
        CBarItem& note = *Items(0, 0).at(1);
        const POINT start = HeadPoint(0, 0, note);
        const POINT wander{start.x + c.offset.x, start.y + c.offset.y};
        Drag(PressHead(note), {start, wander, start, wander});
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(Doc().GetUndoCount(), 0);
        EXPECT_EQ(gDropPos.hitObject, nullptr);
        EXPECT_FALSE(gFeedbackErased);
    }
}

TEST_F(DragTest, CtrlDragLeavesTheNoteAndPutsACopyAtTheDrop)
{
    Build({"tracks 1 bars 2", "0 0: n60 r r r"});
    Settle();
    PointAt(0, 0);
    const TBytes before = Saved();
    CBarItem& note = *Items(0, 0).at(0);
    gCtrlDown = true;
    CDragTask* task = PressHead(note);
    ASSERT_TRUE(task->IsCopyDrag());
    const POINT start = HeadPoint(0, 0, note);
    CBar& next = *Score().GetBar(1);
    const POINT drop{next.PosToX(512), start.y};
    Drag(task, {start, POINT{start.x + 10, start.y}, drop});
    gCtrlDown = false;

    ASSERT_EQ(Items(0, 0).size(), 4u);
    EXPECT_TRUE(Items(0, 0).at(0)->IsNote());
    EXPECT_EQ(PitchAt(0, 0, 0), 60);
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
    void Do() override
    {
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
    CBarItem* item = nullptr;
    CTrkBar* owner = nullptr;
    POINT at{};
    CBarItem* result = nullptr;
    TScorePos place;
};

TEST_F(DragTest, DropAtAnotherTrackBarMovesTheItemThereWithTheDropsTimeAndPosition)
{
    Build({"tracks 2 bars 2", "0 0: n60 r r r", "1 1: r r r r"});
    Settle();
    PointAt(0, 0);
    CTrkBar& own = *Score().GetTrkBar(0, 0);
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
    gDragMoved = true;
    Run(task);
    gDragMoved = false;

    ASSERT_NE(task->result, nullptr);
    EXPECT_EQ(task->place.trackIndex, 1);
    EXPECT_EQ(task->place.barIndex, 1);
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
    EXPECT_EQ(moved, task->result);
    EXPECT_EQ(moved->GetPosition(), task->place.position);
    EXPECT_EQ(moved->GetTime(), int16_t(task->place.time));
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
    ASSERT_EQ(line.Rec().barCount, 3);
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
    EXPECT_EQ(last.GetRight(), lineRight - line.Rec().endSpace * 6 / 120);
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
}

} // namespace
