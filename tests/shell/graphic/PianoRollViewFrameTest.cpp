// The graphic window's frame: the vertical scale's buttons and their limits, a scale change
// keeping the centre note, a taller window giving its height to the piano roll alone, the tools
// reaching both editing panes, and the corner read-out.
#include "GraphicWindowFixture.h"

#include "platform/KeyState.h"
#include "platform/gdi/DrawRecord.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "resources/CommandIds.h"
#include "shell/graphic/ControllerView.h"
#include "shell/graphic/EmptyPaneView.h"
#include "shell/graphic/PianoRollLabelView.h"
#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/TimeRulerView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWindow>

#include <vector>

// Qt's entry point for a key as the window system hands it over (its own test library declares
// it the same way).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                    ushort count);

namespace {

class PianoRollViewFrameTest : public GraphicWindowTest
{
protected:
    void TearDown() override
    {
        NoteKeyState(VK_SHIFT, false);
        GraphicWindowTest::TearDown();
    }
    void Press(UINT id, bool shift = false)
    {
        NoteKeyState(VK_SHIFT, shift);
        Frame().OnCmdMsg(id, CN_COMMAND, nullptr);
        NoteKeyState(VK_SHIFT, false);
    }
    // The note at the middle of the piano roll.
    int CentreNote()
    {
        const int middle = Frame().GetPianoRoll()->GetClientRect().height() / 2;
        return Frame().GetPianoRoll()->GetTopPitch() - Frame().PixelsToRows(middle);
    }
};

TEST_F(PianoRollViewFrameTest, ScaleButtonsStepThroughTheScalesWithinTheLimits)
{
    EXPECT_EQ(Frame().GetScale(), 2);
    EXPECT_FALSE(Frame().IsCommandEnabled(kCmdRollScaleUp));
    EXPECT_TRUE(Frame().IsCommandEnabled(kCmdRollScaleDown));
    std::vector<int> seen;
    for (int n = 0; n < 6; ++n) {
        Press(kCmdRollScaleDown);
        seen.push_back(Frame().GetScale());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 6, 8, 12, 12}));
    EXPECT_FALSE(Frame().IsCommandEnabled(kCmdRollScaleDown));
    Press(kCmdRollScaleUp);
    EXPECT_EQ(Frame().GetScale(), 8);
    Press(kCmdRollScaleUp, true);
    EXPECT_EQ(Frame().GetScale(), 2);
    // With Shift, 102 goes from 3 to 12 in one step.
    Press(kCmdRollScaleDown);
    ASSERT_EQ(Frame().GetScale(), 3);
    Press(kCmdRollScaleDown, true);
    EXPECT_EQ(Frame().GetScale(), 12);
}

TEST_F(PianoRollViewFrameTest, AScaleChangeKeepsTheCentreNote)
{
    CPianoRollView& roll = *Frame().GetPianoRoll();
    // A short piano roll, so that 60 stays in the middle at the smallest rows too.
    QMdiSubWindow* window = Frame().GetSubWindow();
    window->resize(window->width(), window->height() - roll.GetClientRect().height() + 120);
    Pump();
    ASSERT_GT(roll.GetClientRect().height(), 100);
    ASSERT_LE(roll.GetClientRect().height(), 140);
    roll.SetTopPitch(60 + Frame().PixelsToRows(roll.GetClientRect().height() / 2));
    ASSERT_EQ(CentreNote(), 60);
    for (int scale : {3, 6, 12, 2}) {
        Frame().SetScale(scale);
        EXPECT_EQ(CentreNote(), 60) << scale;
        EXPECT_EQ(Frame().GetKeyboard()->GetTopNote(), roll.GetTopPitch()) << scale;
    }
    // Near the top the new top note stops at 127.
    roll.SetTopPitch(127);
    Frame().SetScale(12);
    EXPECT_EQ(roll.GetTopPitch(), 127);
}

TEST_F(PianoRollViewFrameTest, ATallerWindowEnlargesThePianoRollRowAlone)
{
    CSplitterWndEx& splitter = *Frame().GetSplitter();
    int ruler = 0, roll = 0, lane = 0, minimum = 0;
    splitter.GetRowInfo(0, ruler, minimum);
    splitter.GetRowInfo(1, roll, minimum);
    splitter.GetRowInfo(2, lane, minimum);
    QMdiSubWindow* window = Frame().GetSubWindow();
    window->resize(window->width(), window->height() + 100);
    Pump();
    int ruler2 = 0, roll2 = 0, lane2 = 0;
    splitter.GetRowInfo(0, ruler2, minimum);
    splitter.GetRowInfo(1, roll2, minimum);
    splitter.GetRowInfo(2, lane2, minimum);
    EXPECT_EQ(ruler2, ruler);
    EXPECT_EQ(roll2, roll + 100);
    EXPECT_EQ(lane2, lane);
}

TEST_F(PianoRollViewFrameTest, MaximizingTheWindowGivesItsNewHeightToThePianoRoll)
{
    CSplitterWndEx& splitter = *Frame().GetSplitter();
    auto rows = [&splitter] {
        std::vector<int> heights;
        for (int row = 0; row < 3; ++row) {
            int height = 0, minimum = 0;
            splitter.GetRowInfo(row, height, minimum);
            heights.push_back(height);
        }
        return heights;
    };
    const std::vector<int> before = rows();
    const int rollBefore = Frame().GetPianoRoll()->GetClientRect().height();
    QMdiSubWindow* window = Frame().GetSubWindow();
    window->showMaximized();
    Pump();
    const std::vector<int> maximized = rows();
    EXPECT_EQ(maximized[0], before[0]);
    EXPECT_GT(maximized[1], before[1]);
    EXPECT_EQ(maximized[2], before[2]);
    EXPECT_GT(Frame().GetPianoRoll()->GetClientRect().height(), rollBefore);
    // Restored, every row has its height back.
    window->showNormal();
    Pump();
    EXPECT_EQ(rows(), before);
}

TEST_F(PianoRollViewFrameTest, ToolsReachBothEditingPanesAndAreCheckedByThePianoRollsTool)
{
    Press(kCmdEraseTool);
    EXPECT_EQ(Frame().GetPianoRoll()->GetToolCommand(), int(kCmdEraseTool));
    EXPECT_EQ(Frame().GetControllerView()->GetToolCommand(), int(kCmdEraseTool));
    struct CCheckState : CCmdUI
    {
        void SetCheck(int on) override { checked = on; }
        int checked = -1;
    };
    for (UINT id = kCmdSelectTool; id <= kCmdScrubTool; ++id) {
        CCheckState state;
        state.m_nID = id;
        EXPECT_TRUE(Frame().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state));
        EXPECT_EQ(state.checked, id == kCmdEraseTool ? 1 : 0) << id;
    }
}

TEST_F(PianoRollViewFrameTest, LetterKeysOverAPaneChooseTheToolsAndSnapping)
{
    QWidget* roll = Frame().GetPianoRoll()->GetWidget();
    auto press = [roll](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(roll, &down);
    };
    press(Qt::Key_E, Qt::NoModifier);
    EXPECT_EQ(Frame().GetPianoRoll()->GetToolCommand(), int(kCmdEraseTool));
    press(Qt::Key_L, Qt::ShiftModifier);
    EXPECT_EQ(Frame().GetPianoRoll()->GetToolCommand(), int(kCmdLineTool));
    EXPECT_FALSE(Frame().GetRuler()->GetSnapGrid().enabled);
    press(Qt::Key_N, Qt::NoModifier);
    EXPECT_TRUE(Frame().GetRuler()->GetSnapGrid().enabled);
    // Ctrl with a letter is not the window's.
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Frame().GetPianoRoll()->GetToolCommand(), int(kCmdLineTool));
    // Ctrl comes up again, as on a keyboard. Qt keeps the modifiers of the last key press it was
    // handed and learns of the release only from the window system; without it the program
    // would read Ctrl as held for the rest of the run.
    ASSERT_NE(roll->window()->windowHandle(), nullptr);
    qt_handleKeyEvent(roll->window()->windowHandle(), QEvent::KeyRelease, Qt::Key_Control,
                      Qt::NoModifier, QString(), false, 1);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(PianoRollViewFrameTest, TheToolBarHasTheToolsSnappingAndTheFourBoxes)
{
    for (UINT id = kCmdSelectTool; id <= kCmdSnapToGrid; ++id)
        ASSERT_NE(Frame().GetToolAction(id), nullptr) << id;
    for (UINT id = CPianoRollViewFrame::kBoxEventType; id <= CPianoRollViewFrame::kBoxGridSize;
         ++id)
        EXPECT_NE(Frame().GetBox(id), nullptr) << id;
    // The lane fills the boxes and takes their choices: the second event type is the wheel.
    CComboBox* types = Frame().GetBox(CPianoRollViewFrame::kBoxEventType);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->GetCount(), 5);
    EXPECT_EQ(Frame().GetControllerView()->GetEventTypeBox(), types);
    types->ChooseEntry(1);
    EXPECT_EQ(Frame().GetControllerView()->GetEventType(), 1);
    EXPECT_GT(Frame().GetBox(CPianoRollViewFrame::kBoxGridSize)->GetCount(), 0);
    // Only the controller box takes typing.
    EXPECT_TRUE(Frame().GetBox(CPianoRollViewFrame::kBoxController)->GetCombo()->isEditable());
    EXPECT_FALSE(types->GetCombo()->isEditable());
    Frame().OnIdleUpdate(); // the roll starts with the draw tool
    EXPECT_TRUE(Frame().GetToolAction(kCmdDrawTool)->isChecked());
    EXPECT_FALSE(Frame().GetToolAction(kCmdSelectTool)->isChecked());
    EXPECT_FALSE(Frame().GetToolAction(kCmdSnapToGrid)->isChecked());
    Frame().GetToolAction(kCmdScrubTool)->trigger();
    Frame().GetToolAction(kCmdSnapToGrid)->trigger();
    Frame().OnIdleUpdate();
    EXPECT_FALSE(Frame().GetToolAction(kCmdSelectTool)->isChecked());
    EXPECT_TRUE(Frame().GetToolAction(kCmdScrubTool)->isChecked());
    EXPECT_TRUE(Frame().GetToolAction(kCmdSnapToGrid)->isChecked());
}

// The read-out's lines (the place over the value) are drawn one under the other, each centred.
TEST_F(PianoRollViewFrameTest, TheCornerShowsItsReadOutLineByLine)
{
    Frame().SetCornerText("3:2:346\n104");
    EXPECT_EQ(Frame().GetCorner()->GetWindowText(), "3:2:346\n104");
    CRecordingDC dc;
    Frame().GetCorner()->OnDraw(&dc);
    std::vector<TDrawRecord> texts;
    for (const TDrawRecord& record : dc.GetRecords())
        if (record.kind == TDrawRecord::kText)
            texts.push_back(record);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "3:2:346");
    EXPECT_EQ(texts[1].text, "104");
    EXPECT_GT(texts[1].points[0].y, texts[0].points[0].y);
    EXPECT_GT(texts[1].points[0].x, texts[0].points[0].x) << "each line centred";
}

} // namespace
