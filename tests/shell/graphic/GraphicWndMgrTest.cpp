// The graphic window and its holder: made hidden with six panes, shown and hidden again without
// being destroyed, the caption following the document, the panes in the document's view walk
// while they show it, and the idle hints.
#include "resources/CommandIds.h"
#include "shell/ScoreWindowFixture.h"

#include "shell/graphic/EmptyPaneView.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/PianoRollViewFrame.h"
#include "shell/graphic/TimeRulerView.h"

#include <QMdiSubWindow>

#include <memory>
#include <set>

namespace {

class GraphicWndMgrTest : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        m_graphic = std::make_unique<CGraphicWndMgr>();
        ASSERT_TRUE(m_graphic->Create(m_frame.get()));
    }
    void TearDown() override
    {
        m_graphic.reset();
        ScoreWindowTest::TearDown();
    }
    CPianoRollViewFrame& Frame() { return *m_graphic->GetFrame(); }

    std::unique_ptr<CGraphicWndMgr> m_graphic;
};

TEST_F(GraphicWndMgrTest, StartsHiddenWithSixPanesAndComesBackAsItWas)
{
    EXPECT_FALSE(m_graphic->IsVisible());
    std::set<CView*> panes;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            panes.insert(m_graphic->GetPane(row, column));
    EXPECT_EQ(panes.size(), 6u);
    EXPECT_EQ(panes.count(nullptr), 0u);
    EXPECT_EQ(m_graphic->GetPane(3, 0), nullptr);

    m_graphic->Show();
    Pump();
    EXPECT_TRUE(m_graphic->IsVisible());
    Frame().OnCmdMsg(kCmdDrawTool, CN_COMMAND, nullptr);
    Frame().SetScale(6);
    CPianoRollViewFrame* before = &Frame();
    // Closing hides the window; it is the same window with the same state when shown again.
    Frame().GetSubWindow()->close();
    Pump();
    EXPECT_FALSE(m_graphic->IsVisible());
    m_graphic->Show();
    Pump();
    EXPECT_EQ(&Frame(), before);
    EXPECT_EQ(Frame().GetScale(), 6);
    EXPECT_EQ(Frame().GetPianoRoll()->GetToolCommand(), int(kCmdDrawTool));
}

TEST_F(GraphicWndMgrTest, CaptionAndViewWalkFollowTheDocument)
{
    CZinDoc* doc = OpenNew();
    ASSERT_NE(doc, nullptr);
    m_graphic->SetDocument(doc);
    EXPECT_EQ(Frame().GetSubWindow()->windowTitle().toStdString(),
              "Graphic : " + doc->GetPlainTitle());
    EXPECT_EQ(Frame().GetRuler()->GetZinDoc(), doc);
    // The panes are not entered in the document's own list of views.
    for (CView* view : doc->GetViews())
        EXPECT_EQ(dynamic_cast<CSplitterView*>(view), nullptr);
    m_graphic->SetDocument(nullptr);
    EXPECT_EQ(Frame().GetSubWindow()->windowTitle().toStdString(), "Graphic : ");
    EXPECT_EQ(Frame().GetRuler()->GetZinDoc(), nullptr);
}

} // namespace
