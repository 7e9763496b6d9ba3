// The selection: counting by kind, the block, rebuilding, clicks and extending.
#include "TaskFixture.h"

#include "editing/PenDefaults.h"
#include "foundation/Input.h"
#include "model/KindRegistry.h"
#include "notation/Graphic.h"
#include "notation/TextJumper.h"
#include "platform/KeyState.h"
#include "platform/ui/UiDefs.h"
#include "shell/controls/StdDlg.h"

namespace {

class SelectTest : public TaskFixture
{
protected:
    // The key states and gClickState are globals that outlive the fixture. A Ctrl or Shift left
    // down would change how the next test's clicks select.
    void TearDown() override
    {
        NoteKeyState(VK_CONTROL, false);
        NoteKeyState(VK_SHIFT, false);
        ReadModifierKeys();
        gClickState = 0;
        TaskFixture::TearDown();
    }
};

TEST_F(SelectTest, AddingItemsWidensTheBlockWhateverTheirOrder)
{
    Build({"tracks 2 bars 3", "1 1: n60 n62"});
    CSelect& selection = Selection();
    CTrkBar* trkBar = Score().GetTrkBar(1, 1);
    const auto items = Items(1, 1);
    // The later note (time 480) goes in first, so adding the one at time 0 has to lower firstTime
    // and leave lastTime at 480. A block that only grew forwards would fail here.
    selection.SelectItem(items[1], CSelect::kWholeItem, trkBar, false);
    selection.SelectItem(items[0], CSelect::kWholeItem, trkBar, false);
    const TSelectRange& range = selection.GetRange();
    EXPECT_EQ(range.firstTime, 0);
    EXPECT_EQ(range.lastTime, 480);
    EXPECT_EQ(range.firstBar, 1);
    EXPECT_EQ(range.lastBar, 1);
    EXPECT_EQ(range.firstTrack, 1);
    EXPECT_EQ(range.lastTrack, 1);
    EXPECT_EQ(selection.GetItemCount(), 2);
    EXPECT_EQ(selection.GetNoteCount(), 2);
}

// Selecting a graphic shows its pen in the graphics palette: width, style, fill and arrows become
// the pen of new graphics; other items leave the pen alone.
TEST_F(SelectTest, SelectingAGraphicTakesItsPen)
{
    Build({"0 0: n60"});
    CTrkBar* trkBar = Score().GetTrkBar(0, 0);
    CBarItem* item = trkBar->InsertNewItem(68, 240);
    ASSERT_NE(item, nullptr);
    TGraphicRec& graphic = item->As<CGraphic>().Rec();
    graphic.lineWidth = 30;
    graphic.lineStyle = 2;
    // The two flags are read back from different pen globals: kGraphicOpaque as gPenFill 1 and
    // kGraphicEndHead as gPenArrows 2.
    graphic.flags = kGraphicOpaque | kGraphicEndHead;
    // Starts from values that differ from the graphic's in width, style, fill and arrows, so each
    // takeover shows. The note is selected first and must leave the width at 10.
    gPenWidth = 10;
    gPenStyle = gPenFill = gPenArrows = 0;
    Selection().SelectItem(Items(0, 0)[0], CSelect::kWholeItem, trkBar, false);
    EXPECT_EQ(gPenWidth, 10);
    Selection().SelectItem(item, CSelect::kWholeItem, trkBar, false);
    EXPECT_EQ(gPenWidth, 30);
    EXPECT_EQ(gPenStyle, 2);
    EXPECT_EQ(gPenFill, 1);
    EXPECT_EQ(gPenArrows, 2);
    EXPECT_EQ(Selection().GetItemCount(), 2);
    // The pen is global, and TearDown does not reset it.
    gPenWidth = 10;
    gPenStyle = gPenFill = gPenArrows = 0;
}

TEST_F(SelectTest, CountsByKindAndRebuild)
{
    Build({"0 0: n60 r", "0 1: n64"});
    // A performed note and a fret chord.
    auto* raw = Score().GetTrkBar(0, 1)->InsertNewItem(112, 480);
    ASSERT_NE(raw, nullptr);
    Items(0, 1)[0]->Bytes()[19] |= 0x80;
    // Covers four items: the note and the rest of bar 0, and the note and the inserted item of bar
    // 1.
    SelectBars(0, 0, 0, 1);
    CSelect& selection = Selection();
    EXPECT_EQ(selection.GetItemCount(), 4);
    EXPECT_EQ(selection.GetNoteCount(), 2);
    EXPECT_EQ(selection.GetTabNoteCount(), 1);
    EXPECT_EQ(selection.GetRawNoteCount(), 1);

    // Deselecting lowers no counter; rebuilding counts again.
    selection.DeselectItem(Items(0, 0)[0], CSelect::kWholeItem, Score().GetTrkBar(0, 0), false);
    EXPECT_EQ(selection.GetItemCount(), 4);
    // Rebuild counts from the marks on the items, so the note deselected above drops out now: four
    // items become three and two notes become one.
    selection.Rebuild();
    EXPECT_EQ(selection.GetItemCount(), 3);
    EXPECT_EQ(selection.GetNoteCount(), 1);
}

TEST_F(SelectTest, TheSelectionFollowsTheScoreALoadBringsIn)
{
    // Loading replaces the document's score: the selection of the old one must not outlive it.
    Build({"tracks 2 bars 2", "0 0: n60", "1 1: n62"});
    // Taken before anything is selected, so no selection mark can come back with the loaded bytes
    // and Rebuild has to count zero.
    const TBytes saved = Saved();
    Command(57642);
    ASSERT_EQ(Selection().GetItemCount(), 2);
    ASSERT_EQ(LoadBytes(Doc(), saved), 0);
    Selection().Rebuild();
    EXPECT_EQ(Selection().GetItemCount(), 0);
    // Selecting everything again shows that the selection now works on the loaded score's items,
    // not just that it was emptied.
    Command(57642);
    EXPECT_EQ(Selection().GetItemCount(), 2);
}

TEST_F(SelectTest, DeselectAllClearsMarksAndEmptiesTheSelection)
{
    Build({"tracks 2 bars 2", "0 0: n60", "1 1: n62"});
    Command(57642);
    ASSERT_EQ(Selection().GetItemCount(), 2);
    Selection().DeselectAll();
    EXPECT_EQ(Selection().GetItemCount(), 0);
    // 32767 is the largest 16-bit value and marks the empty block: the first bar added is lower
    // and so becomes firstBar.
    EXPECT_EQ(Selection().GetRange().firstBar, 32767);
    EXPECT_EQ(Items(1, 1)[0]->Rec().flags & kItemSelected, 0);
}

// A click selects a bar's own jump text, which the selection's counts do not hold: clearing the
// selection clears it too (it stayed marked and drawn as selected).
TEST_F(SelectTest, DeselectAllClearsABarsOwnItem)
{
    Build({"tracks 2 bars 2", "0 1: n60"});
    CBar& bar = *Score().GetBar(1);
    bar.MakeCurrent();
    // The jump text is built in place in this raw buffer, which is why it needs the class's length
    // and an alignment. The test then works with the item AddItem returns, since that is the one
    // the bar holds.
    alignas(8) unsigned char buffer[CTextJumper::kLength] = {};
    auto* made = static_cast<CScoreItem*>(ConstructItemOfClass(kClassTextJumper, buffer));
    made->Clear();
    CBarItem* jumper = bar.AddItem(*reinterpret_cast<const CBarItem*>(buffer));
    ASSERT_NE(jumper, nullptr);
    Selection().SelectItem(jumper, CSelect::kWholeItem, Score().GetTrkBar(0, 1), false);
    // Makes sure the item really was marked; otherwise the check after DeselectAll would pass
    // without proving anything.
    ASSERT_NE(jumper->Rec().flags & kItemSelected, 0);
    Selection().DeselectAll();
    EXPECT_EQ(jumper->Rec().flags & kItemSelected, 0);
}

TEST_F(SelectTest, APlainClickOnEmptySpaceDeselectsUnlessCtrlIsHeld)
{
    Build({"0 0: n60"});
    struct Case
    {
        bool ctrl;
        int itemsAfter;
    };
    const Case kCases[] = {{true, 1}, {false, 0}};
    for (const Case& c : kCases) {
        // Selects afresh on each pass, so that both cases start with one selected item whatever
        // the pass before left.
        SelectBars(0, 0, 0, 0);
        NoteKeyState(VK_CONTROL, c.ctrl);
        gClickState = 1;
        Selection().TrackRubberBand(500, 500);
        EXPECT_EQ(Selection().GetItemCount(), c.itemsAfter) << c.ctrl;
    }
    EXPECT_TRUE(m_shell.Received(kWindowPianoRoll, 4330));
}

TEST_F(SelectTest, ShiftSelectionRunsFromTheLastClickToTheCursor)
{
    Build({"tracks 2 bars 3", "0 0: n60 n62 n64", "0 1: n65", "0 2: n67 n69", "1 1: n48"});
    // The anchor (bar 2) lies after the cursor (bar 0), so the selection has to put the two ends
    // in order before it runs from one to the other.
    TScorePos& anchor = Doc().GetPosition(CZinDoc::kLastClickSlot);
    anchor.trackIndex = 0;
    anchor.barIndex = 2;
    anchor.time = 480;
    // The mouse has since moved on: the hover record names another place, which is no anchor.
    TScorePos& hover = Doc().GetPosition(CZinDoc::kHoverSlot);
    hover.trackIndex = 1;
    hover.barIndex = 1;
    hover.time = 0;
    TScorePos& cursor = Doc().GetCursor();
    cursor.trackIndex = 0;
    cursor.barIndex = 0;
    cursor.time = 480;
    // The key is noted first and read afterwards; ReadModifierKeys can only pick up a state that
    // is already set.
    NoteKeyState(VK_SHIFT, true);
    ReadModifierKeys();
    gClickState = 0;
    Selection().SelectAtCursor();
    // From bar 0 at 480 up to bar 2 before 480, track 0 only.
    EXPECT_EQ(Selection().GetItemCount(), 4);
    EXPECT_EQ(Items(0, 0)[0]->Rec().flags & kItemSelected, 0);
    EXPECT_NE(Items(0, 2)[0]->Rec().flags & kItemSelected, 0);
    // The start of the range is included and its end is not: 62 at the cursor's 480 is in, 69 at
    // the anchor's 480 is out. That leaves 62, 64, 65 and 67, the four items counted.
    EXPECT_EQ(Items(0, 2)[1]->Rec().flags & kItemSelected, 0);
    EXPECT_EQ(Items(1, 1)[0]->Rec().flags & kItemSelected, 0);
}

TEST_F(SelectTest, SelectingATrackTakesEveryBarOfIt)
{
    Build({"tracks 2 bars 3", "0 0: n60", "1 0: n62", "1 2: n64 n65"});
    // Only the track of the cursor matters to the command. Bar 1 of the track is empty and must
    // not stop the selection, which takes 62, 64 and 65 and ends at bar 2.
    Doc().GetCursor().trackIndex = 1;
    Command(4333);
    EXPECT_EQ(Selection().GetItemCount(), 3);
    EXPECT_EQ(Selection().GetRange().firstTrack, 1);
    EXPECT_EQ(Selection().GetRange().lastBar, 2);
    EXPECT_EQ(Items(0, 0)[0]->Rec().flags & kItemSelected, 0);
}

} // namespace
