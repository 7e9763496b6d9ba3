// The graphic window in the program: Graphic Window shows it and is checked while it shows, it
// follows the active score, its panes hear the score's cursor at idle time through the
// document's view walk while they show that score, and it hides with the last score.
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "resources/CommandIds.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/ZinApp.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/graphic/PianoRollViewFrame.h"
#include "shell/graphic/SplitterView.h"
#include "shell/graphic/TimeRulerView.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

class GraphicWndAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gNewScoreSettings.SetDefaults();
        m_assembly = std::make_unique<CAssembly>(app);
        auto desktop = std::make_unique<CDesktop>();
        ASSERT_TRUE(desktop->LoadFrame(128));
        app.UseDesktop(std::move(desktop));
        app.RegisterDocTemplate();
        ASSERT_TRUE(app.CreateGraphicWindow());
    }
    void TearDown() override
    {
        app.CloseAllDocuments();
        m_assembly.reset();
    }
    // Whether the command is enabled and checked, asked of the application or of a window.
    std::pair<bool, bool> State(UINT id, CCmdTarget* target = nullptr)
    {
        struct CProbe : CCmdUI
        {
            void Enable(bool on) override
            {
                enabled = on;
                m_bEnableChanged = true;
            }
            void SetCheck(int check) override { checked = check; }
            bool enabled = false;
            int checked = 0;
        } probe;
        probe.m_nID = id;
        probe.DoUpdate(target ? target : &app, true);
        return {probe.enabled, probe.checked != 0};
    }

    CZinApp app;
    std::unique_ptr<CAssembly> m_assembly;
};

TEST_F(GraphicWndAppTest, ShownByItsCommandFollowingTheActiveScoreAndHiddenWithTheLast)
{
    CGraphicWndMgr& graphic = *app.GetGraphicWnd();
    EXPECT_FALSE(graphic.IsVisible());
    EXPECT_EQ(State(kCmdGraphicWindow), std::make_pair(true, false));
    CZinDoc* doc = app.NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    app.SetActiveDoc(doc);
    app.OnCmdMsg(kCmdGraphicWindow, CN_COMMAND, nullptr);
    EXPECT_TRUE(graphic.IsVisible());
    EXPECT_EQ(State(kCmdGraphicWindow), std::make_pair(true, true));
    CPianoRollViewFrame& frame = *graphic.GetFrame();
    EXPECT_EQ(frame.GetSubWindow()->windowTitle().toStdString(),
              "Graphic : " + doc->GetPlainTitle());

    // At idle time the ruler's line goes to the score's cursor.
    doc->GetCursor().barIndex = 1;
    doc->GetCursor().time = 480;
    graphic.OnIdle();
    EXPECT_EQ(frame.GetRuler()->GetMarkTime(), 1920 + 480);

    app.CloseAllDocuments();
    EXPECT_FALSE(graphic.IsVisible());
    EXPECT_EQ(frame.GetRuler()->GetZinDoc(), nullptr);
}

TEST_F(GraphicWndAppTest, ItsPanesAreInTheViewWalkOfTheScoreTheyShow)
{
    CZinDoc* shown = app.NewDocumentFile();
    CZinDoc* other = app.NewDocumentFile();
    ASSERT_TRUE(shown && other);
    app.GetGraphicWnd()->SetDocument(shown);
    auto panesInWalk = [](CZinDoc& doc) {
        int panes = 0;
        for (TViewPosition position = doc.GetFirstViewPosition(); position != 0;)
            if (dynamic_cast<CSplitterView*>(doc.GetNextView(position)))
                ++panes;
        return panes;
    };
    EXPECT_EQ(panesInWalk(*shown), 6);
    EXPECT_EQ(panesInWalk(*other), 0);
}

// With the graphic window active the score's own commands act on the score it shows: an edit is
// undone from there, and Close closes the score.
TEST_F(GraphicWndAppTest, TheScoresCommandsWorkWhileItIsActive)
{
    CZinDoc* doc = app.NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    app.SetActiveDoc(doc);
    app.OnCmdMsg(kCmdGraphicWindow, CN_COMMAND, nullptr);
    CPianoRollViewFrame& frame = *app.GetGraphicWnd()->GetFrame();
    frame.GetSubWindow()->mdiArea()->setActiveSubWindow(frame.GetSubWindow());
    ASSERT_EQ(app.GetDesktop()->MDIGetActive(), &frame);

    const int bars = doc->GetScore().GetBarCount();
    app.GetDesktop()->OnCmdMsg(kCmdAppendMeasure, CN_COMMAND, nullptr);
    ASSERT_EQ(doc->GetScore().GetBarCount(), bars + 1);
    EXPECT_TRUE(State(kCmdUndo, app.GetDesktop()).first);
    app.GetDesktop()->OnCmdMsg(kCmdUndo, CN_COMMAND, nullptr);
    EXPECT_EQ(doc->GetScore().GetBarCount(), bars);

    EXPECT_TRUE(State(kCmdFileClose, app.GetDesktop()).first);
    QueueMessageBoxAnswer(IDNO); // "Save changes?": the edit and its undo left the score changed
    app.GetDesktop()->OnCmdMsg(kCmdFileClose, CN_COMMAND, nullptr);
    EXPECT_TRUE(app.GetDocuments().empty());
}

} // namespace
