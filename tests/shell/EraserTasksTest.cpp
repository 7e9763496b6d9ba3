// The eraser in a score window: a click on a barline runs the task the page pane routes it to,
// which makes the barline plainer one step at a time.
#include "ScoreWindowFixture.h"

#include "editing/ToolState.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"
#include "platform/ui/UiInput.h"
#include "shell/panes/PagePane.h"

#include <QWidget>

namespace {

// Drives the eraser through simulated mouse input on a new score whose first bar is given two
// special barlines. Click sets the reported mouse position, lets the pane hit-test it and then
// sends the click. The chosen tool is global state, so TearDown resets it before the window
// fixture is taken down.
class EraserTasks : public ScoreWindowTest
{
protected:
    void TearDown() override
    {
        ResetToolState();
        ScoreWindowTest::TearDown();
    }
    void Click(CPagePane& pane, QPoint p)
    {
        const QPoint global = pane.GetWidget()->mapToGlobal(p);
        // The point is captured by value, so the source does not depend on this function's locals
        // after it returns.
        CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
        pane.HoverHitTest(p.x(), p.y());
        CUiInput::Click(pane.GetWidget(), p);
    }
};

TEST_F(EraserTasks, ThreeClicksOnABarlineTakeItDownStepByStep)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CPagePane* pane = ViewOf(doc)->GetPagePane(0);
    ASSERT_TRUE(pane);
    CScore& score = doc->GetScore();
    CBar* bar = score.GetBar(0);
    // With the next bar on the same line, the right edge clicked below lies between two bars and
    // not at the end of a system.
    ASSERT_EQ(score.GetBar(1)->GetLineIndex(), bar->GetLineIndex());
    bar->SetStartBarline(kBarlineStartRepeat);
    bar->SetEndBarline(kBarlineFinal);
    pane->UpdateNow();
    ResetToolState();
    gToolId = 901;
    // Start and end barline of the first bar after each click: the start repeat goes first, then
    // the final barline becomes standard, then invisible.
    const int expected[][2] = {{kBarlineStandard, kBarlineFinal},
                               {kBarlineStandard, kBarlineStandard},
                               {kBarlineStandard, kBarlineInvisible}};
    for (const auto& step : expected) {
        // Bar and staff are looked up again around each click, so no pointer from before an edit
        // is used after it.
        bar = score.GetBar(0);
        const CStaff* staff = bar->GetLine()->GetStaff(0);
        Click(*pane, QPoint(bar->GetRight(), staff->GetTop()));
        bar = score.GetBar(0);
        EXPECT_EQ(bar->GetStartBarline(), step[0]);
        EXPECT_EQ(bar->GetEndBarline(), step[1]);
    }
    EXPECT_EQ(doc->GetUndoCount(), 3);
}

} // namespace
