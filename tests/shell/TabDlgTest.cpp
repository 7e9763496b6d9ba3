// The Tablature Settings dialog: the string rows past the track's string count are hidden, the
// tuning group gives up their height and the dialog gets one row shorter.
#include "platform/ui/UiDefs.h"
#include "shell/dialogs/TabDlg.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TTabDlgLayout
{
    int groupHeight = 0;  // pixels
    int dialogHeight = 0; // pixels
    int rowHeight = 0;    // pixels from one string's row to the next
    int shownRows = 0;
};

TTabDlgLayout OpenWithStrings(int strings)
{
    TTablatureSettings settings;
    settings.stringCount = int16_t(strings);
    for (int n = 0; n < strings; ++n)
        settings.pitches[n] = int16_t(64 - 5 * n);
    CTabDlg dlg(settings);
    TTabDlgLayout layout;
    if (!dlg.Create(CTabDlg::kTemplateId))
        return layout;
    layout.groupHeight = dlg.GetItemRect(CTabDlg::kTuningGroup).height();
    layout.dialogHeight = dlg.GetDialogSize().height();
    layout.rowHeight = dlg.GetItemRect(CTabDlg::kFirstString + 1).top() -
                       dlg.GetItemRect(CTabDlg::kFirstString).top();
    for (int n = 0; n < TTablatureSettings::kMaxStrings; ++n)
        layout.shownRows += dlg.GetDlgItem(CTabDlg::kFirstString + n)->isHidden() ? 0 : 1;
    dlg.EndDialog(IDCANCEL);
    return layout;
}

} // namespace

TEST(TabDlg, HiddenStringRowsShrinkTheTuningGroupAndTheDialog)
{
    const TTabDlgLayout full = OpenWithStrings(8);
    ASSERT_EQ(full.shownRows, 8);
    ASSERT_GT(full.rowHeight, 0);
    for (int strings : {7, 6, 4}) {
        SCOPED_TRACE(strings);
        const TTabDlgLayout layout = OpenWithStrings(strings);
        const int hidden = 8 - strings;
        EXPECT_EQ(layout.shownRows, strings);
        EXPECT_EQ(layout.groupHeight, full.groupHeight - hidden * full.rowHeight);
        EXPECT_EQ(layout.dialogHeight, full.dialogHeight - full.rowHeight);
    }
}
