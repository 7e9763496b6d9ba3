// The time ruler: the snap rule, the zoom steps and their limits through the frame's command
// route, the bar labels never overlapping, scrolling by quarters, the cursor line scrolling the
// column unless Scroll Lock is on, and the range selection of the current track.
#include "GraphicWindowFixture.h"

#include "editing/Select.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/SystemInput.h"
#include "resources/CommandIds.h"
#include "shell/graphic/SnapGrid.h"
#include "shell/graphic/TimeRulerView.h"

#include <QScrollBar>

#include <string>
#include <vector>

namespace {

TEST(TimeRulerSnap, RoundsToTheNearestStepAndHalfAStepDown)
{
    struct Case
    {
        bool enabled;
        int32_t time;
        int32_t snapped;
    };
    const Case kCases[] = {{true, 0, 0},     {true, 60, 0},    {true, 61, 120}, {true, 180, 120},
                           {true, 181, 240}, {true, 119, 120}, {false, 61, 61}, {false, 7, 7}};
    for (const Case& c : kCases) {
        TSnapGrid grid;
        grid.enabled = c.enabled ? 1 : 0;
        EXPECT_EQ(grid.Snap(c.time), c.snapped) << c.time;
    }
}

TEST(TimeRulerZoom, StepsByAQuarterUpAndAFifthDownWithinTheLimits)
{
    const std::vector<int> up = {63,  79,  99,  124, 155, 194, 243,
                                 304, 380, 475, 594, 743, 929, 1000};
    const std::vector<int> down = {40, 32, 25, 20, 16, 12, 9, 7, 5, 4, 3, 2, 1};
    std::vector<int> seen;
    for (int scale = 50; scale < 1000;)
        seen.push_back(scale = CTimeRulerView::NextZoomScale(scale, true, false));
    EXPECT_EQ(seen, up);
    seen.clear();
    for (int scale = 50; scale > 1;)
        seen.push_back(scale = CTimeRulerView::NextZoomScale(scale, false, false));
    EXPECT_EQ(seen, down);
    EXPECT_EQ(CTimeRulerView::NextZoomScale(63, true, true), 1000);
    EXPECT_EQ(CTimeRulerView::NextZoomScale(63, false, true), 1);
}

class TimeRulerViewTest : public GraphicWindowTest
{
protected:
    CTimeRulerView& Ruler() { return *Frame().GetRuler(); }
};

TEST_F(TimeRulerViewTest, ZoomCommandsReachTheRulerAndStopAtTheLimits)
{
    EXPECT_EQ(Ruler().GetScale(), 50);
    EXPECT_TRUE(Frame().OnCmdMsg(kCmdRollZoomIn, CN_COMMAND, nullptr));
    EXPECT_EQ(Ruler().GetScale(), 63);
    Ruler().SetScale(1000);
    EXPECT_FALSE(Frame().IsCommandEnabled(kCmdRollZoomIn));
    EXPECT_TRUE(Frame().IsCommandEnabled(kCmdRollZoomOut));
    Ruler().SetScale(1);
    EXPECT_FALSE(Frame().IsCommandEnabled(kCmdRollZoomOut));
    // Snap to Grid switches snapping and is checked while it is on.
    EXPECT_FALSE(Ruler().GetSnapGrid().enabled);
    Frame().OnCmdMsg(kCmdSnapToGrid, CN_COMMAND, nullptr);
    EXPECT_TRUE(Ruler().GetSnapGrid().enabled);
}

TEST_F(TimeRulerViewTest, LabelsEveryKthBarSoThatLabelsNeverOverlap)
{
    // At scale 1 a 4/4 bar is 4 pixels; "0000" measures 28 pixels: every 8th bar is labelled.
    Ruler().SetScale(1);
    CRecordingDC dc(800, 40);
    dc.SetCharWidthRule([](const LOGFONT&, unsigned char) { return 7; });
    Ruler().OnDraw(&dc);
    std::vector<std::string> labels;
    for (const TDrawRecord& record : dc.GetRecords())
        if (record.kind == TDrawRecord::kText)
            labels.push_back(record.text);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3),
              (std::vector<std::string>{"1", "9", "17"}));
    // At the starting scale every bar has room for its number.
    Ruler().SetScale(50);
    dc.ClearRecords();
    Ruler().OnDraw(&dc);
    labels.clear();
    for (const TDrawRecord& record : dc.GetRecords())
        if (record.kind == TDrawRecord::kText)
            labels.push_back(record.text);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[1], "2");
}

TEST_F(TimeRulerViewTest, ScrollsByQuartersAndAnswersWhetherItMoved)
{
    const UINT none = 0xFF00;
    EXPECT_FALSE(Ruler().OnScroll(none | SB_LINEUP, 0, true)); // at 0 already
    EXPECT_TRUE(Ruler().OnScroll(none | SB_LINEDOWN, 0, true));
    EXPECT_EQ(Ruler().GetLeftTime(), 480);
    // Asked only whether it would scroll, it stays.
    EXPECT_TRUE(Ruler().OnScroll(none | SB_LINEDOWN, 0, false));
    EXPECT_EQ(Ruler().GetLeftTime(), 480);
    EXPECT_TRUE(Ruler().OnScroll(none | SB_THUMBPOSITION, 8, true));
    EXPECT_EQ(Ruler().GetLeftTime(), 8 * 480);
    QScrollBar* bar = Frame().GetSplitter()->GetScrollBar(CSplitterWnd::kFirstHorzBarId + 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 8);
    EXPECT_TRUE(Ruler().OnScroll(none | SB_TOP, 0, true));
    EXPECT_EQ(Ruler().GetLeftTime(), 0);
    EXPECT_FALSE(Ruler().OnScroll(none | SB_TOP, 0, true));
}

TEST_F(TimeRulerViewTest, ACursorTimeOutOfViewScrollsTheColumnToItsQuarter)
{
    const int32_t visible = Ruler().PixelsToTicks(Ruler().GetClientRect().width());
    ASSERT_GT(visible, 0);
    const int32_t inside = visible / 2;
    Ruler().OnCursorTime(inside);
    EXPECT_EQ(Ruler().GetLeftTime(), 0);
    EXPECT_EQ(Ruler().GetMarkTime(), inside);
    const int32_t beyond = visible + 2 * 1920 + 100;
    Ruler().OnCursorTime(beyond);
    EXPECT_EQ(Ruler().GetLeftTime(), beyond / 480 * 480);
    EXPECT_EQ(Ruler().GetMarkTime(), beyond);

    // Scroll Lock pressed over the graphic window keeps the column where it is; pressed again,
    // the column follows the cursor once more.
    Frame().GetWidget()->activateWindow();
    Ruler().GetWidget()->setFocus();
    ASSERT_TRUE(CSystemInput::Key(Qt::Key_ScrollLock));
    const int32_t further = beyond + visible + 2 * 1920;
    Ruler().OnCursorTime(further);
    EXPECT_EQ(Ruler().GetLeftTime(), beyond / 480 * 480);
    EXPECT_EQ(Ruler().GetMarkTime(), further);
    ASSERT_TRUE(CSystemInput::Key(Qt::Key_ScrollLock));
    Ruler().OnCursorTime(further + 1);
    EXPECT_EQ(Ruler().GetLeftTime(), (further + 1) / 480 * 480);
}

TEST_F(TimeRulerViewTest, ADragSelectsTheCurrentTracksNotesInItsRange)
{
    AddNote(0, 0, 0, 60);
    AddNote(0, 0, 480, 62);
    AddNote(0, 0, 960, 64);
    AddNote(1, 0, 480, 48); // another track
    CSelect& selection = m_doc->GetSelect();
    const int line = CPianoRollViewFrame::GetLineUnit();
    const QPoint from(Ruler().TicksToPixels(400), line + line / 2);
    const QPoint to(Ruler().TicksToPixels(1000), line + line / 2);
    Ruler().GetSnapGrid().enabled = 1;
    Ruler().OnLButtonDown(0, from);
    EXPECT_TRUE(Ruler().IsDragging());
    Ruler().OnMouseMove(0, to);
    Ruler().OnLButtonUp(0, to);
    EXPECT_FALSE(Ruler().IsDragging());
    // 360 up to 960 (snapped): the note at 480 alone, of track 0 alone.
    EXPECT_EQ(selection.GetNoteCount(), 1);

    // A drag released where it began selects nothing, and clears what was selected.
    Ruler().OnLButtonDown(0, from);
    Ruler().OnLButtonUp(0, from);
    EXPECT_EQ(selection.GetNoteCount(), 0);
    EXPECT_EQ(selection.GetItemCount(), 0);
}

} // namespace
