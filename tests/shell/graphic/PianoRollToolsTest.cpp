// The piano roll's tools driven by the platform's own mouse and key events on a fixture score,
// each change checked in the score and undone to the same bytes: the pencil's new notes, moves by
// thirds, snapping, resizes, copies and abandons; the rubber band; the eraser; and the notes the
// scrub line sounds.
#include "shell/graphic/PianoRollFixture.h"

#include "editing/CommandIds.h"
#include "editing/ScoreTask.h"
#include "editing/Select.h"
#include "model/DocTestSupport.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "shell/graphic/EmptyPaneView.h"
#include "shell/graphic/PianoRollToolDraw.h"
#include "shell/graphic/PianoRollToolScrub.h"
#include "shell/graphic/PianoRollToolSelect.h"
#include "platform/ui/WndFunctions.h"

#include <functional>

namespace {

class PianoRollToolsTest : public PianoRollFixture
{
protected:
    // The score as saved, without the staves' drawing marks: the score window's paints set and
    // clear them (a partial repaint after an undo unmarks the staves it does not reach).
    TBytes Saved()
    {
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            for (int16_t s = 0; s < Score().GetLine(l)->GetStaffCount(); ++s)
                Score().GetLine(l)->GetStaff(s)->Rec().flagsA &= uint8_t(~kStaffAMarked);
        return SaveBytes(*m_doc);
    }
    void Undo() { m_doc->DoCommand(kCmdUndo); }
    void Snap(bool on, int step = 120)
    {
        Ruler().GetSnapGrid().enabled = on ? 1 : 0;
        Ruler().GetSnapGrid().step = step;
    }
};

TEST_F(PianoRollToolsTest, AClickOnAnEmptyPlaceDrawsANoteAtTheSnappedTime)
{
    ASSERT_TRUE(ShowScore({"0: n60"}));
    const TBytes before = Saved();
    Snap(true);
    // 1000 ticks snaps to 960; the row of pitch 72; the roll's default length and velocity.
    Press(X(1000), Y(72));
    Release(X(1000), Y(72));
    ASSERT_EQ(Notes(0).size(), 2u);
    EXPECT_EQ(m_doc->GetUndoTask()->GetNameId(), 6620);
    EXPECT_EQ(StartOf(0, 1), 960);
    EXPECT_EQ(HeadOf(0, 1).pitch, 72);
    EXPECT_EQ(HeadOf(0, 1).duration, 480);
    EXPECT_EQ(HeadOf(0, 1).velocity, 100);
    Undo();
    EXPECT_EQ(Saved(), before);
}

TEST_F(PianoRollToolsTest, TheCornerReadsThePointersPlaceAndAResizesLength)
{
    ASSERT_TRUE(ShowScore({"0: n60"}));
    Snap(true, 120);
    const std::string& text = Frame().GetCorner()->GetWindowText();
    // Hovering: bar, beat and tick of the snapped time, then the pitch.
    MoveTo(X(1920 + 500), Y(64));
    EXPECT_EQ(text.substr(0, text.find('\n')), "2:2:000");
    EXPECT_NE(text.find("(64)"), std::string::npos) << text;
    // Resizing: the length alone while the pointer is outside the rows.
    Press(X(400), Y(60));
    MoveTo(X(1000), Roll().GetClientHeight() + 5);
    EXPECT_EQ(text, "960");
    Key(Qt::Key_Escape);
    EXPECT_EQ(text, "");
    EXPECT_EQ(HeadOf(0, 0).duration, 480);
}

TEST_F(PianoRollToolsTest, EachThirdOfANoteDragsOneThing)
{
    // A half note (960 ticks) at 0, pitch 60; every drag ends at 1344 ticks (a whole pixel at 50
    // pixels per quarter) on pitch 64's row, snapping off, the grid step 120.
    struct Case
    {
        int grab; // ticks where the press lands on the note
        int start, pitch, length;
    };
    const Case kCases[] = {
        {96, 1344, 60, 960}, // the left third: the time only
        {480, 0, 64, 960},   // the middle: the pitch only
        {864, 0, 60, 1320},  // the right third: the length only, to the grid step
    };
    ASSERT_TRUE(ShowScore({"0: n60/2"}));
    Snap(false);
    const TBytes before = Saved();
    for (const Case& c : kCases) {
        Drag(X(c.grab), Y(60), X(1344), Y(64));
        EXPECT_EQ(StartOf(0, 0), c.start) << c.grab;
        EXPECT_EQ(HeadOf(0, 0).pitch, c.pitch) << c.grab;
        EXPECT_EQ(HeadOf(0, 0).duration, c.length) << c.grab;
        EXPECT_EQ(m_doc->GetUndoTask()->GetNameId(), 35001);
        Undo();
        EXPECT_EQ(Saved(), before) << c.grab;
    }
}

TEST_F(PianoRollToolsTest, AMovedNoteStartsAtThePointerOrItsNearestGridTime)
{
    struct Case
    {
        bool snap;
        int pointer; // ticks where the release lands
        int start;
    };
    // 50 pixels per quarter: x = 31 is 297.6 ticks, read back as 298.
    const Case kCases[] = {{false, 298, 298}, {true, 298, 240}, {true, 420, 480}};
    ASSERT_TRUE(ShowScore({"0: @960 n60"}));
    const TBytes before = Saved();
    for (const Case& c : kCases) {
        Snap(c.snap);
        Drag(X(1000), Y(60), X(c.pointer), Y(60));
        EXPECT_EQ(StartOf(0, 0), c.start) << c.snap << " " << c.pointer;
        Undo();
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(PianoRollToolsTest, AResizeKeepsToTheGridStepEvenWithSnappingOff)
{
    struct Case
    {
        int pointer; // ticks of the release
        int length;
    };
    // The note starts at 0; the step is 240 and snapping stays off.
    const Case kCases[] = {{1310, 1200}, {1330, 1440}, {30, 240}, {100, 240}};
    ASSERT_TRUE(ShowScore({"0: n60"}));
    Snap(false, 240);
    const TBytes before = Saved();
    for (const Case& c : kCases) {
        Drag(X(400), Y(60), X(c.pointer), Y(60));
        EXPECT_EQ(HeadOf(0, 0).duration, c.length) << c.pointer;
        Undo();
        EXPECT_EQ(Saved(), before) << c.pointer;
    }
}

TEST_F(PianoRollToolsTest, EscapeAbandonsADragAndDeleteErasesTheNoteBeingResized)
{
    ASSERT_TRUE(ShowScore({"0: n60 n62"}));
    const TBytes before = Saved();
    for (int grab : {100, 240, 400}) {
        Press(X(grab), Y(60));
        MoveTo(X(grab) + 60, Y(60) - 20);
        Key(Qt::Key_Escape);
        Release(X(grab) + 60, Y(60) - 20);
        EXPECT_EQ(Saved(), before) << grab;
    }
    EXPECT_EQ(m_doc->GetUndoCount(), 0);
    Press(X(900), Y(62));
    MoveTo(X(1200), Y(62));
    Key(Qt::Key_Delete);
    Release(X(1200), Y(62));
    ASSERT_EQ(Notes(0).size(), 1u);
    EXPECT_EQ(HeadOf(0, 0).pitch, 60);
    Undo();
    ASSERT_EQ(Notes(0).size(), 2u);
    EXPECT_EQ(HeadOf(0, 1).pitch, 62);
    EXPECT_EQ(HeadOf(0, 1).duration, 480);
    EXPECT_EQ(Saved(), before);
}

TEST_F(PianoRollToolsTest, ADragWhoseMouseCaptureAnotherWindowTakesEndsAsEscapeDoes)
{
    ASSERT_TRUE(ShowScore({"0: n60 n62"}));
    Frame().GetWidget()->activateWindow();
    Pump();
    const TBytes before = Saved();
    struct Case
    {
        const char* taker;
        std::function<void()> take;
    };
    QWidget dialog;
    dialog.resize(100, 100);
    const Case kCases[] = {
        // Another pane of the program captures the mouse for a drag of its own.
        {"a pane", [&] { Ruler().SetCapture(); }},
        // A window comes up over the graphic window and becomes the active one.
        {"a window",
         [&] {
             dialog.show();
             dialog.activateWindow();
             Pump();
         }},
    };
    for (const Case& c : kCases) {
        Press(X(240), Y(60));
        MoveTo(X(240) + 60, Y(60) - 20);
        ASSERT_TRUE(HasMouseCapture(&Roll())) << c.taker;
        c.take();
        EXPECT_FALSE(HasMouseCapture(&Roll())) << c.taker;
        // What the mouse does after it changes nothing: the drag has ended.
        MoveTo(X(240) + 90, Y(60) - 30);
        Release(X(240) + 90, Y(60) - 30);
        EXPECT_EQ(Saved(), before) << c.taker;
        Ruler().ReleaseCapture();
        dialog.hide();
        Frame().GetWidget()->activateWindow();
        Pump();
    }
    EXPECT_EQ(m_doc->GetUndoCount(), 0);
}

TEST_F(PianoRollToolsTest, ACtrlDragCopiesTheNote)
{
    ASSERT_TRUE(ShowScore({"0: n60"}));
    Snap(true);
    const TBytes before = Saved();
    Drag(X(100), Y(60), X(1000), Y(60), Qt::ControlModifier);
    ASSERT_EQ(Notes(0).size(), 2u);
    EXPECT_EQ(StartOf(0, 0), 0);
    EXPECT_EQ(StartOf(0, 1), 960);
    EXPECT_EQ(HeadOf(0, 1).pitch, 60);
    EXPECT_EQ(HeadOf(0, 1).duration, 480);
    EXPECT_EQ(m_doc->GetUndoCount(), 1);
    Undo();
    EXPECT_EQ(Saved(), before);
}

TEST_F(PianoRollToolsTest, ANoteDrawnPastTheLastBarAppendsBarsInOneStep)
{
    ASSERT_TRUE(ShowScore({"0: n60"}));
    const int bars = Score().GetBarCount();
    const TBytes before = Saved();
    const int time = int(Roll().BarStartOf(bars + 1)) + 480;
    Roll().OnScroll(UINT(SB_THUMBPOSITION | 0xFF00), time / 480 - 2, true);
    Press(X(time), Y(70));
    Release(X(time), Y(70));
    EXPECT_EQ(Score().GetBarCount(), bars + 2);
    ASSERT_EQ(Notes(bars + 1).size(), 1u);
    EXPECT_EQ(StartOf(bars + 1, 0), time);
    EXPECT_EQ(m_doc->GetUndoCount(), 1);
    Undo();
    EXPECT_EQ(Score().GetBarCount(), bars);
    EXPECT_EQ(Saved(), before);
}

TEST_F(PianoRollToolsTest, ACtrlRubberBandTogglesTheNotesWhollyInsideIt)
{
    ASSERT_TRUE(ShowScore({"0: n60 n62 n64 n65"}));
    Roll().SetToolSelect();
    auto selected = [&](int n) {
        CBarItem* item = Notes(0).at(std::size_t(n));
        return (item->Rec().flags & kItemSelected) &&
               CRawNote::IsHeadSelected(item->As<CRawNote>().GetHead(0));
    };
    // From pitch 65's row to 59's (the rows the edges cut are left out), 0 to 1460 ticks: the
    // first three notes.
    Drag(X(0), Y(65), X(1460), Y(59));
    EXPECT_TRUE(selected(0));
    EXPECT_TRUE(selected(1));
    EXPECT_TRUE(selected(2));
    EXPECT_FALSE(selected(3));
    // With Ctrl a band over notes 2 and 3 deselects 2 and selects 3.
    Drag(X(960), Y(66), X(1940), Y(63), Qt::ControlModifier);
    EXPECT_TRUE(selected(0));
    EXPECT_TRUE(selected(1));
    EXPECT_FALSE(selected(2));
    EXPECT_TRUE(selected(3));
}

TEST_F(PianoRollToolsTest, SelectedNotesMoveTogetherByTheDrag)
{
    ASSERT_TRUE(ShowScore({"0: n60 n62 n64"}));
    Snap(true);
    Roll().SetToolSelect();
    CSelect& selection = m_doc->GetSelect();
    selection.SelectItem(Notes(0).at(0), 0, Score().GetTrkBar(0, 0), false);
    selection.SelectItem(Notes(0).at(2), 0, Score().GetTrkBar(0, 0), false);
    const TBytes before = Saved();
    const int rowHeight = Roll().RowsToPixels(1);
    // Grab note 0 and drag two quarters right and two rows up.
    Drag(X(100), Y(60), X(100 + 960), Y(60) - 2 * rowHeight);
    EXPECT_EQ(StartOf(0, 0), 960);
    EXPECT_EQ(HeadOf(0, 0).pitch, 62);
    EXPECT_EQ(StartOf(0, 1), 480);
    EXPECT_EQ(HeadOf(0, 1).pitch, 62);
    EXPECT_EQ(StartOf(0, 2), 960 + 960);
    EXPECT_EQ(HeadOf(0, 2).pitch, 66);
    Undo();
    selection.DeselectAll();
    EXPECT_EQ(Saved(), before);
}

TEST_F(PianoRollToolsTest, AShortDragMovesNotesOnlyAfterTheButtonWasHeld)
{
    ASSERT_TRUE(ShowScore({"0: n60 n62"}));
    Snap(false);
    Roll().SetToolSelect();
    struct Case
    {
        int holdMs; // between the press and the first move
        int start;  // of the clicked note afterwards
    };
    // 10 pixels (96 ticks) is short of the 30 that start a move at once.
    const Case kCases[] = {{0, 0}, {250, 96}};
    for (const Case& c : kCases) {
        Press(X(100), Y(60));
        CMouseState::PumpFor(c.holdMs);
        MoveTo(X(100) + 10, Y(60));
        Release(X(100) + 10, Y(60));
        EXPECT_EQ(StartOf(0, 0), c.start) << c.holdMs;
        EXPECT_EQ(StartOf(0, 1), 480) << c.holdMs;
    }
    // The click selected the note; a Ctrl-click on it takes it out of the selection.
    CBarItem* note = Notes(0).at(0);
    EXPECT_TRUE(CRawNote::IsHeadSelected(note->As<CRawNote>().GetHead(0)));
    Press(X(200), Y(60), Qt::ControlModifier);
    Release(X(200), Y(60), Qt::ControlModifier);
    EXPECT_FALSE(CRawNote::IsHeadSelected(note->As<CRawNote>().GetHead(0)));
}

TEST_F(PianoRollToolsTest, TheEraserTakesEveryNoteItCrosses)
{
    // A drag up through the chord's three heads; the note beside it stays.
    ASSERT_TRUE(ShowScore({"0: n60+62+64 n67"}));
    Roll().SetToolErase();
    Press(X(100), Y(60));
    MoveTo(X(100), Y(62));
    MoveTo(X(100), Y(63));
    MoveTo(X(100), Y(64));
    Release(X(100), Y(64));
    ASSERT_EQ(Notes(0).size(), 1u);
    EXPECT_EQ(HeadOf(0, 0).pitch, 67);
    EXPECT_EQ(m_doc->GetUndoCount(), 3);
}

TEST_F(PianoRollToolsTest, TheScrubLineSoundsANoteExactlyWhileInsideIt)
{
    // A quarter at 480 and two quarters tied from 1440 (sounding 960 ticks).
    ASSERT_TRUE(ShowScore({"0: @480 n60 @1440 n64 n64"}));
    auto& first = Notes(0).at(1)->As<CRawNote>();
    THeadRec tied = first.GetHead(0);
    tied.ties |= kHeadTieStart;
    first.SetHead(0, tied);
    auto& second = Notes(0).at(2)->As<CRawNote>();
    tied = second.GetHead(0);
    tied.ties |= kHeadTieEnd;
    second.SetHead(0, tied);
    Score().GetTrkBar(0, 0)->RelinkTies();

    const CPianoRollToolScrub::TScrubSpan span{0, 100000, false};
    struct Case
    {
        int64_t from, to;
        std::vector<std::pair<int, int>> sounds; // pitch, velocity
    };
    const int64_t none = CPianoRollToolScrub::kNoTime;
    const std::vector<Case> kCases = {
        {none, 479, {}},         {none, 480, {{60, 64}}},          {480, 959, {}},
        {959, 960, {{60, 0}}},   {900, 1500, {{60, 0}, {64, 64}}}, {1500, 2300, {}},
        {2300, 2400, {{64, 0}}}, {1500, none, {{64, 0}}},
    };
    for (const Case& c : kCases) {
        std::vector<std::pair<int, int>> got;
        for (const auto& sound : CPianoRollToolScrub::SoundChanges(Score(), 0, c.from, c.to, span))
            got.emplace_back(sound.pitch, sound.velocity);
        EXPECT_EQ(got, c.sounds) << c.from << " -> " << c.to;
    }
}

} // namespace
