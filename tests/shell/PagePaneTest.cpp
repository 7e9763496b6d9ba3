// The pane base's clicks and drag loop, and the page pane's inverted guides and hover hit test.
#include "ScoreWindowFixture.h"

#include "foundation/Strings.h"
#include "foundation/Units.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "platform/CursorShape.h"
#include "platform/ui/UiInput.h"
#include "shell/ViewHost.h"
#include "editing/Preferences.h"
#include "shell/controls/StdDlg.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/PaneDragTask.h"

#include <QWidget>

#include <deque>
#include <string>
#include <vector>

namespace {

class CClickPane : public CPane
{
public:
    void OnClick(int x, int y, UINT) override { states.push_back(gClickState); }
    std::vector<int16_t> states;
};

class CPointLog : public IPaneDragTask
{
public:
    void OnMouseDown(POINT start) override { points.push_back(start); }
    void OnMouseMove(POINT current, POINT, POINT) override { points.push_back(current); }
    void OnMouseUp(POINT current, POINT, POINT) override { ended = current; }
    std::vector<POINT> points;
    POINT ended{-1, -1};
};

// The note tool is current: the tool box that chooses it is not part of the program yet.
class CNoteToolHost : public IViewHost
{
public:
    int GetToolId() const override { return kToolNote; }
};

} // namespace

TEST(Pane, DoubleClickCallsTheClickTwice)
{
    CWnd parentWnd; // owns its widget
    parentWnd.Attach(new QWidget);
    parentWnd.GetWidget()->resize(100, 100);
    CClickPane pane;
    ASSERT_TRUE(pane.Create(&parentWnd, nullptr, QRect(10, 10, 50, 50), kAlignStay, kAlignStay));
    EXPECT_TRUE(CPane::IsPaneWidget(pane.GetWidget()));
    EXPECT_EQ(CPane::FromWidget(pane.GetWidget()), &pane);
    CUiInput::Click(pane.GetWidget(), QPoint(5, 5));
    CUiInput::Click(pane.GetWidget(), QPoint(5, 5), false, true);
    EXPECT_EQ(pane.states, (std::vector<int16_t>{1, 2}));
}

TEST(Pane, DragKeepsThePointerWithinTheLimit)
{
    CWnd parentWnd; // owns its widget
    parentWnd.Attach(new QWidget);
    parentWnd.GetWidget()->resize(300, 300);
    CPane pane;
    ASSERT_TRUE(pane.Create(&parentWnd, nullptr, QRect(0, 0, 200, 200), kAlignStay, kAlignStay));
    const QPoint origin = pane.GetWidget()->mapToGlobal(QPoint(0, 0));
    // The pointer goes right out of the pane, comes back, and the button is released.
    std::deque<CMouseState::TSample> script = {
        {origin + QPoint(20, 20), true, false},   {origin + QPoint(500, 40), true, false},
        {origin + QPoint(-30, -70), true, false}, {origin + QPoint(60, 50), true, false},
        {origin + QPoint(60, 50), false, false},
    };
    CMouseState::SetSource([&script] {
        CMouseState::TSample sample = script.front();
        if (script.size() > 1)
            script.pop_front();
        return sample;
    });
    CPointLog task;
    pane.RunDrag(task, POINT{20, 20}, RECT{10, 10, 100, 100});
    CMouseState::SetSource({});
    ASSERT_GE(task.points.size(), 3u);
    for (const POINT& p : task.points) {
        EXPECT_GE(p.x, 10);
        EXPECT_LE(p.x, 100);
        EXPECT_GE(p.y, 10);
        EXPECT_LE(p.y, 100);
    }
    EXPECT_EQ(task.ended.x, 60);
    EXPECT_EQ(task.ended.y, 50);
}

TEST_F(ScoreWindowTest, GuidesDrawnTwiceLeaveThePageAsItWas)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CZinView* view = ViewOf(doc);
    CPagePane* pane = view->GetPagePane(0);
    view->SetLastClickedPane(pane);
    pane->UpdateNow();
    const QImage clean = pane->GetBackingImage().copy();

    pane->ToggleCaret();
    EXPECT_TRUE(view->CaretDrawn());
    EXPECT_NE(pane->GetBackingImage(), clean);
    pane->ToggleCaret();
    EXPECT_FALSE(view->CaretDrawn());
    EXPECT_EQ(pane->GetBackingImage(), clean);

    gPlayBar = 1;
    gPlayBeat = 2;
    pane->TogglePlayMarker();
    EXPECT_TRUE(view->MarkerDrawn());
    EXPECT_NE(pane->GetBackingImage(), clean);
    pane->TogglePlayMarker();
    EXPECT_EQ(pane->GetBackingImage(), clean);

    // A repaint forgets a drawn caret; the next two toggles leave no trace.
    pane->ToggleCaret();
    pane->InvalidateRect(nullptr, true);
    pane->UpdateNow();
    EXPECT_FALSE(view->CaretDrawn());
    EXPECT_EQ(pane->GetBackingImage(), clean);
    pane->ToggleCaret();
    pane->ToggleCaret();
    EXPECT_EQ(pane->GetBackingImage(), clean);
    gPlayBar = 0;
    gPlayBeat = 0;
}

TEST_F(ScoreWindowTest, HoverFindsTheStaffAndTheNoteToolsGuide)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CZinView* view = ViewOf(doc);
    CPagePane* pane = view->GetPagePane(0);
    pane->UpdateNow();
    const QImage clean = pane->GetBackingImage().copy();
    CStaff* treble = doc->GetScore().GetPage(0)->GetLine(0)->GetStaff(0);
    const int x = (treble->GetLeft() + treble->GetRight()) / 2 + 7;
    const int y = treble->GetTop() - 30; // above the staff: the guide draws ledger lines

    pane->HoverHitTest(x, treble->GetMiddleY());
    EXPECT_EQ(doc->GetPosition(CZinDoc::kHoverSlot).staff, treble);
    EXPECT_EQ(doc->GetPosition(CZinDoc::kHoverSlot).pageIndex, 0);
    EXPECT_EQ(GetStandardCursor(), EStdCursor::Arrow); // the selection tool over an empty spot
    EXPECT_EQ(pane->GetGuideStaff(), -1);

    CNoteToolHost host;
    SetViewHost(&host);
    pane->HoverHitTest(x, y);
    EXPECT_EQ(pane->GetGuideStaff(), 0);
    EXPECT_EQ(GetAppCursorShape(), kCursorCrossDown);
    EXPECT_NE(pane->GetBackingImage(), clean);
    pane->HoverHitTest(2, 2); // outside the margins: the guide goes
    EXPECT_EQ(pane->GetGuideStaff(), -1);
    SetViewHost(nullptr);
    EXPECT_EQ(pane->GetBackingImage(), clean);
}

// The edits' flicker-free repaint copies an off-screen picture over part of the pane: a note
// guide that was showing goes, also where it reaches beyond the repainted area.
TEST_F(ScoreWindowTest, OffScreenRepaintLeavesNoNoteGuideBehind)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CPagePane* pane = ViewOf(doc)->GetPagePane(0);
    pane->UpdateNow();
    const QImage clean = pane->GetBackingImage().copy();
    CStaff* treble = doc->GetScore().GetPage(0)->GetLine(0)->GetStaff(0);
    const int x = (treble->GetLeft() + treble->GetRight()) / 2 + 7;
    const int y = treble->GetTop() - 30; // ledger lines above the staff
    CNoteToolHost host;
    SetViewHost(&host);
    struct Case
    {
        int hoverX; // the guide is placed anew only where the mouse moved
        RECT area;
    };
    const Case kCases[] = {
        {x, {x - 2, y - 40, x + 60, treble->GetBottom()}}, // the guide's right part only
        {x + 1, pane->GetLocalRect()},                     // the whole pane
    };
    for (const Case& c : kCases) {
        pane->HoverHitTest(c.hoverX, y);
        ASSERT_EQ(pane->GetGuideStaff(), 0);
        ASSERT_NE(pane->GetBackingImage(), clean);
        pane->Paint(c.area);
        EXPECT_EQ(pane->GetGuideStaff(), -1);
        EXPECT_EQ(pane->GetBackingImage(), clean);
    }
    SetViewHost(nullptr);
}

TEST_F(ScoreWindowTest, CornerSwitchesTheRulersUnits)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CZinView* view = ViewOf(doc);
    view->ShowRulers(true);
    CZinWnd* window = view->GetScoreWindow();
    EXPECT_TRUE(window->GetHRuler().IsVisible());
    EXPECT_EQ(view->GetWidget()->geometry().topLeft(), QPoint(16, 16));
    const uint8_t metric = gPreferences.metricUnits;
    CUiInput::Click(window->GetCorner().GetWidget(), QPoint(4, 4));
    EXPECT_NE(gPreferences.metricUnits, metric);
    // One flag: the page dialogs' units and their label follow the corner too.
    EXPECT_STREQ(GetUnitLabel(), metric ? "in." : "cm.");
    EXPECT_EQ(TwipsToDisplayUnits(1440), metric ? 100 : 254);
    gPreferences.metricUnits = metric;
    view->ShowRulers(false);
    EXPECT_FALSE(window->GetHRuler().IsVisible());
    EXPECT_EQ(view->GetWidget()->geometry().topLeft(), QPoint(0, 0));
}
