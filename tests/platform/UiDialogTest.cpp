// Dialogs built from templates: controls by id, notifications, OK and Cancel, dialog units.
#include "platform/ui/Dialog.h"
#include "platform/ui/UiInput.h"
#include "resources/dialogs/DialogTemplate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace {

using K = EDlgControl;
// The tests below use these rows by id, so an id changed here must change there too. Ids 1 and 2
// equal IDOK and IDCANCEL, which is why the two push buttons end the dialog. Positions and sizes
// are in dialog units. Combo 5 starts at y 10 with height 60 and would reach y 70, over frame 8,
// which starts at y 30; the one-line test depends on that overlap.
const TDlgItemTemplate kItems[] = {
    {1, K::kDefButton, 10, 80, 50, 14, "OK", 0},
    {2, K::kPushButton, 70, 80, 50, 14, "Cancel", 0},
    {3, K::kEdit, 10, 10, 60, 12, "start", 0},
    {4, K::kCheckBox, 10, 30, 60, 10, "&Check", 0},
    {5, K::kComboBox, 80, 10, 60, 60, "", 0},
    {6, K::kRadioButton, 10, 45, 40, 10, "One", 1},
    {7, K::kRadioButton, 10, 57, 40, 10, "Two", 1},
    {8, K::kFrame, 80, 30, 60, 40, "", kDlgItemHidden},
};
const TDlgTemplate kTemplate = {
    9001, "Test Dialog", 150, 100, "MS Sans Serif", 8, kItems, int16_t(std::size(kItems))};

// Keeps a record of what the controls report and still lets the base class act on it, so OK and
// Cancel work as in a plain dialog.
class CRecordingDlg : public CDialog
{
public:
    std::vector<std::pair<unsigned, unsigned>> commands; // (id, code)
    // Ids in order of arrival; nothing clears the list, so a test looks at the last one.
    std::vector<int> editChanges;
    bool initialised = false;

    bool OnInitDialog() override
    {
        initialised = true;
        return true;
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class runs, so the command that closes the dialog is in the
        // list too. The low word of wParam is the control id, the high word the notification code.
        commands.emplace_back(LoWord(wParam), HiWord(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
    using CDialog::OnCommand;
    void OnEditChange(int id) override { editChanges.push_back(id); }
};

TEST(UiDialog, ControlsAreBuiltAndAddressedById)
{
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create(&kTemplate));
    EXPECT_TRUE(dlg.initialised);
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetDlgItemText(3), "start");
    EXPECT_EQ(dlg.GetDlgItemText(1), "OK");
    EXPECT_FALSE(dlg.IsDlgItemVisible(8));
    EXPECT_EQ(dlg.GetDlgItem(99), nullptr);
    // Both sides go through the dialog's own unit conversion, so the check holds whatever size the
    // font gives a unit.
    EXPECT_EQ(dlg.GetItemRect(3), dlg.MapDialogRect(10, 10, 60, 12));
    EXPECT_EQ(dlg.GetDlgCtrlID(dlg.GetDlgItem(4)), 4);

    dlg.SetDlgItemText(3, "caf\xe9");
    EXPECT_EQ(dlg.GetDlgItemText(3), "caf\xe9"); // Windows-1252 round trip
    EXPECT_EQ(dlg.editChanges.back(), 3);

    // Radio 6 is set first so that the click on 7 has something to clear.
    dlg.CheckDlgButton(6, 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(6), 1);
    static_cast<QAbstractButton*>(dlg.GetDlgItem(7))->click(); // a click keeps one radio of a group
    EXPECT_EQ(dlg.IsDlgButtonChecked(6), 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(7), 1);

    EXPECT_EQ(dlg.ListAddString(5, "Regular"), 0);
    dlg.ListAddString(5, "Bold");
    // Adding entries selects nothing, and -1 stands for no selection.
    EXPECT_EQ(dlg.ListGetCurSel(5), -1);
    dlg.ListSetCurSel(5, 1);
    EXPECT_EQ(dlg.ListGetText(5, dlg.ListGetCurSel(5)), "Bold");
    dlg.ListDeleteString(5, 7); // out of range: nothing
    EXPECT_EQ(dlg.ListGetCount(5), 2);
}

// A combo box's template height is its height with the list dropped: the box is one line high,
// where the template puts its top, and leaves the controls under it uncovered.
TEST(UiDialog, AComboBoxIsOneLineHigh)
{
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create(&kTemplate));
    const QRect combo = dlg.GetItemRect(5);
    const QRect asTemplated = dlg.MapDialogRect(80, 10, 60, 60);
    EXPECT_EQ(combo.topLeft(), asTemplated.topLeft());
    EXPECT_EQ(combo.width(), asTemplated.width());
    EXPECT_GT(combo.height(), 0);
    // The box starts at y 10, so less than 20 units of height ends it above y 30, where the frame
    // begins.
    EXPECT_LT(combo.height(), dlg.MapDialogRect(0, 0, 0, 20).height());
    EXPECT_FALSE(combo.intersects(dlg.MapDialogRect(80, 30, 60, 40)));
}

TEST(UiDialog, NotificationsArriveAsCommandsAndOkEndsTheDialog)
{
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create(&kTemplate));
    static_cast<QAbstractButton*>(dlg.GetDlgItem(4))->click();
    auto* combo = static_cast<QComboBox*>(dlg.GetDlgItem(5));
    dlg.ListAddString(5, "a");
    // Qt emits activated only for a choice made by the user, so the test emits it by hand. This
    // one signal must arrive as two commands, CBN_SELCHANGE and then CBN_SELENDOK.
    emit combo->activated(0);
    std::vector<std::pair<unsigned, unsigned>> expected = {
        {4, BN_CLICKED}, {5, CBN_SELCHANGE}, {5, CBN_SELENDOK}};
    // The whole list is compared, so ListAddString must not have sent a command of its own.
    EXPECT_EQ(dlg.commands, expected);
    EXPECT_TRUE(dlg.IsOpen());
    static_cast<QPushButton*>(dlg.GetDlgItem(1))->click();
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetResult(), IDOK);
}

TEST(UiDialog, EscapeIsTheCancelCommand)
{
    CRecordingDlg dlg;
    ASSERT_TRUE(dlg.Create(&kTemplate));
    CUiInput::Key(dlg.GetWidget(), Qt::Key_Escape, QString(QChar(27)));
    // Stops here on an empty list, because back() on it is undefined.
    ASSERT_FALSE(dlg.commands.empty());
    EXPECT_EQ(dlg.commands.back(), std::make_pair(2u, BN_CLICKED));
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
}

TEST(UiDialog, ModalRunReturnsTheResult)
{
    CRecordingDlg dlg;
    // Set up before DoModal, which does not return until the dialog ends; the timer fires inside
    // its event loop.
    QTimer::singleShot(20, [&] { dlg.SendCommand(IDCANCEL, BN_CLICKED); });
    EXPECT_EQ(dlg.DoModal(&kTemplate), IDCANCEL);
    // This must fail without starting a loop, since no timer is left to end one.
    EXPECT_EQ(dlg.DoModal(UINT(60000)), -1); // no such template
}

TEST(UiDialog, ProgressTemplatesExist)
{
    for (unsigned id : {255u, 267u, 268u}) {
        const TDlgTemplate* dlg = FindDialogTemplate(id);
        ASSERT_NE(dlg, nullptr) << id;
        // Both flags gather over all items, so their order in the template is free. The bar needs
        // id 5 and the progress kind on the same item; Cancel is known by id 2 alone.
        bool hasBar = false, hasCancel = false;
        for (int i = 0; i < dlg->itemCount; ++i) {
            hasBar |= dlg->items[i].id == 5 && dlg->items[i].kind == EDlgControl::kProgress;
            hasCancel |= dlg->items[i].id == 2;
        }
        EXPECT_TRUE(hasBar && hasCancel) << id;
    }
}

} // namespace
