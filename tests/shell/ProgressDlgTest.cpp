// The progress dialog: the bar, the texts and Cancel read while the main thread works.
#include "platform/ui/MouseState.h"
#include "shell/controls/ProgressDlg.h"

#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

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

} // namespace
