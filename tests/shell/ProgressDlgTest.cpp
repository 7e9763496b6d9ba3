// The progress dialog: the bar, the texts and Cancel read while the main thread works, also
// while a score's systems are flowed onto its pages.
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/WinApp.h"
#include "shell/Assembly.h"
#include "shell/controls/ProgressDlg.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// The application object, counting the idle passes that run.
class CIdleCounter : public CWinApp
{
public:
    bool OnIdle(long) override
    {
        ++passes;
        return false;
    }
    int passes = 0;
};

TEST(ProgressDlg, CancelIsReportedOnlyWhileHeldOverTheButton)
{
    EXPECT_TRUE(StepProgress()); // no progress dialog: go on
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Open(255));
    EXPECT_EQ(CurrentProgressDlg, &dlg);
    EXPECT_EQ(dlg.GetDlgItemText(3), "Converting  Track:");
    dlg.SetNumber(7);
    EXPECT_EQ(dlg.GetDlgItemText(4), "7");
    dlg.SetRange(0, 10);
    EXPECT_TRUE(StepProgress());
    EXPECT_EQ(static_cast<QProgressBar*>(dlg.GetDlgItem(5))->value(), 1);

    QPoint overCancel = dlg.GetDlgItem(2)->mapToGlobal(QPoint(3, 3));
    QPoint elsewhere = dlg.GetDlgItem(5)->mapToGlobal(QPoint(3, 3));
    struct Case
    {
        QPoint where;
        bool held;
        bool goesOn;
    };
    const Case kCases[] = {
        {overCancel, true, false},
        {overCancel, false, true}, // released before the step
        {elsewhere, true, true},
    };
    for (const Case& c : kCases) {
        CMouseState::SetSource([&] {
            CMouseState::TSample s;
            s.screenPos = c.where;
            s.leftDown = c.held;
            return s;
        });
        EXPECT_EQ(StepProgress(), c.goesOn);
        EXPECT_EQ(dlg.SetPos(3), c.goesOn);
    }
    CMouseState::SetSource({});
    dlg.Close();
    EXPECT_EQ(CurrentProgressDlg, nullptr);
    EXPECT_TRUE(StepProgress());
}

// An operation with a progress dialog may be building a score: the window events its steps let
// through run no idle work (caret, hover, titles) until the dialog closes.
TEST(ProgressDlg, IdleWorkWaitsWhileTheDialogIsOpen)
{
    CIdleCounter app;
    app.StartIdleTimer(1);
    {
        CProgressDlg dlg;
        ASSERT_TRUE(dlg.Open(255));
        dlg.SetRange(0, 1000);
        for (int step = 0; step < 20; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_TRUE(dlg.StepIt());
        }
        EXPECT_EQ(app.passes, 0);
        dlg.Close();
        for (int wait = 0; wait < 200 && app.passes == 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            QCoreApplication::processEvents();
        }
        EXPECT_GT(app.passes, 0) << "closed, the dialog lets idle work run again";
        // Destroyed without Close, it lets it run too.
        ASSERT_TRUE(dlg.Open(255));
    }
    app.passes = 0;
    for (int wait = 0; wait < 200 && app.passes == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QCoreApplication::processEvents();
    }
    EXPECT_GT(app.passes, 0);
    app.StartIdleTimer(0);
}

TEST(ProgressDlg, DestroyingTheDialogClearsTheCurrentOne)
{
    {
        CProgressDlg dlg;
        ASSERT_TRUE(dlg.Open(268));
        EXPECT_EQ(CurrentProgressDlg, &dlg);
    }
    EXPECT_EQ(CurrentProgressDlg, nullptr);
    CProgressDlg missing;
    EXPECT_FALSE(missing.Open(12345));
}

// Flowing systems onto pages steps the open progress dialog once per system placed and once
// more at the end (the range a MIDI import gives its "laying out" step), and stops when the user
// holds Cancel.
TEST(ProgressDlg, FlowingSystemsStepsItAndStopsOnCancel)
{
    CAssembly assembly;
    ASSERT_TRUE(assembly.Ready());
    gNewScoreSettings.SetDefaults();
    gNewScoreSettings.scoreType = kNewScorePiano;
    CZinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CScore& score = doc.GetScore();
    const int systems = score.GetLineCount();
    ASSERT_GT(systems, 1);

    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Open(255));
    dlg.SetRange(0, int16_t(systems + 1));
    EXPECT_TRUE(score.FlowLines());
    EXPECT_EQ(static_cast<QProgressBar*>(dlg.GetDlgItem(5))->value(), systems + 1);

    const QPoint overCancel = dlg.GetDlgItem(2)->mapToGlobal(QPoint(3, 3));
    CMouseState::SetSource([overCancel] {
        CMouseState::TSample s;
        s.screenPos = overCancel;
        s.leftDown = true;
        return s;
    });
    EXPECT_FALSE(score.FlowLines());
    CMouseState::SetSource({});
    dlg.Close();
    EXPECT_TRUE(score.FlowLines()); // no progress dialog: nothing to cancel
}

// Cancel held while a MIDI import lays out its pages gives the import up: the document does not
// keep pages flowed only part of the way. Without the hold the same file comes in.
TEST(ProgressDlg, CancelWhileAnImportLaysOutItsPagesGivesTheImportUp)
{
    const std::filesystem::path file =
        std::filesystem::path(ZIN_TESTDATA_DIR) / "midi" / "test-2-tracks-type-1.mid";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no test file at " << file;
    CAssembly assembly;
    ASSERT_TRUE(assembly.Ready());
    SetMessageBoxTestMode(true);
    constexpr UINT kImportDialog = 254;
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "Cancel held while laying out" : "no hold");
        CMouseState::SetSource([held] {
            CMouseState::TSample s;
            if (held && CurrentProgressDlg &&
                CurrentProgressDlg->GetDlgItemText(3) == "Laying Out Pages") {
                s.screenPos = CurrentProgressDlg->GetDlgItem(2)->mapToGlobal(QPoint(3, 3));
                s.leftDown = true;
            }
            return s;
        });
        TDialogAnswer answer;
        answer.templateId = kImportDialog;
        QueueDialogAnswer(answer);
        CZinDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(file.string().c_str()), !held);
        CMouseState::SetSource({});
        ClearDialogAnswers();
    }
}

} // namespace
