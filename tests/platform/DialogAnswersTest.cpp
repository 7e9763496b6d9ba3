// Answers queued for modal dialogs in test mode: the values reach the controls as a user's input
// does, the button is pressed, and an answer that cannot be given is reported and cancelled.
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/MouseState.h"
#include "resources/dialogs/DialogTemplate.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using K = EDlgControl;
// Positional rows: id, kind, x, y, width, height, text, flags. Control 12 is hidden through its
// flag here, while 13 has no flag and is disabled only later, in OnInitDialog. The two therefore
// reach the "is hidden" and "is disabled" refusals by different routes.
const TDlgItemTemplate kItems[] = {
    {1, K::kDefButton, 10, 120, 50, 14, "OK", 0},
    {2, K::kPushButton, 70, 120, 50, 14, "Cancel", 0},
    {3, K::kEdit, 10, 10, 60, 12, "start", 0},
    {4, K::kCheckBox, 10, 30, 60, 10, "Check", 0},
    {5, K::kComboBox, 80, 10, 60, 60, "", 0},
    {6, K::kRadioButton, 10, 45, 40, 10, "One", 1},
    {7, K::kRadioButton, 10, 57, 40, 10, "Two", 1},
    {8, K::kListBox, 80, 30, 60, 40, "", 0},
    {9, K::kScrollBar, 10, 75, 100, 10, "", 0},
    {10, K::kComboEdit, 80, 75, 60, 60, "", 0},
    {11, K::kStatic, 10, 95, 60, 8, "Label", 0},
    {12, K::kEdit, 80, 95, 60, 12, "", kDlgItemHidden},
    {13, K::kEdit, 80, 108, 60, 12, "", 0},
    {14, K::kFrame, 10, 108, 40, 10, "", 0},
};
constexpr UINT kTemplateId = 9101;
const TDlgTemplate kTemplate = {kTemplateId,     "Answered", 150,    140,
                                "MS Sans Serif", 8,          kItems, int16_t(std::size(kItems))};

// Keeps what its controls held when OK was pressed and the notifications it heard.
class CAnsweredDlg : public CDialog
{
public:
    std::vector<std::pair<unsigned, unsigned>> commands; // (id, code)
    std::vector<int> scrolls;                            // positions given by the scroll bar
    // When set, OnOK returns without calling the base class, so pressing OK does not end the
    // dialog and the fields below keep their starting values.
    bool refuseOK = false;
    std::vector<int> left;       // the edit controls left, in order
    std::vector<QPoint> presses; // where the frame 14 was pressed, from its top-left corner
    std::string text, typed;
    // -1 means OnOK never got as far as reading the controls. That differs from 0, which is an
    // unchecked box, no radio button chosen, or the first list entry.
    int checked = -1, radio = -1, combo = -1, list = -1;

    bool OnInitDialog() override
    {
        // Three entries give the indexes 0 to 2, so "2" is the last one accepted and "3" the first
        // one refused with "below 3".
        for (const char* entry : {"Regular", "Bold", "Italic"}) {
            ListAddString(5, entry);
            ListAddString(8, entry);
        }
        // The other radio button starts checked, so reading 7 at the end proves that the answer
        // moved the choice.
        CheckDlgButton(6, 1);
        // The upper end is itself a valid position: 14 is the last accepted and 15 the first
        // refused.
        static_cast<QScrollBar*>(GetDlgItem(9))->setRange(0, 14);
        EnableDlgItem(13, false);
        return true;
    }
    bool OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class acts on it, so the click on OK is in the list too, as its
        // last entry. The id is in the low word and the notification code in the high word.
        commands.emplace_back(LoWord(wParam), HiWord(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
    using CDialog::OnCommand;
    void OnScrollBar(int, int, int pos) override { scrolls.push_back(pos); }
    void OnEditKillFocus(int id) override { left.push_back(id); }
    bool PreTranslateMessage(TDlgMsg& msg) override
    {
        // The position is worked out from the cursor and not from the message, so the test also
        // proves that the pointer really stands where the press is said to be. Screen coordinates
        // are turned into the dialog's, then the frame's corner is subtracted, which leaves "6,4"
        // as (6, 4).
        if (msg.message == WM_LBUTTONDOWN && msg.target == GetDlgItem(14))
            presses.push_back(ScreenToClient(CMouseState::GetCursorPos()) -
                              GetItemRect(14).topLeft());
        return false;
    }
    void OnOK() override
    {
        if (refuseOK) {
            // The focus set here is what the result of a refused answer must report as its focus,
            // 3.
            GetDlgItem(3)->setFocus(); // the field it refuses
            return;
        }
        // Everything is copied out before the base class's OnOK is called, so the tests can
        // compare plain members after DoModal has returned.
        text = GetDlgItemText(3);
        typed = GetDlgItemText(10);
        checked = IsDlgButtonChecked(4);
        // 7 is asked first and 6 second; 0 stands for neither being checked.
        radio = IsDlgButtonChecked(7) ? 7 : IsDlgButtonChecked(6) ? 6 : 0;
        combo = ListGetCurSel(5);
        list = ListGetCurSel(8);
        CDialog::OnOK();
    }
};

// The queue, the results, the failure handler and the "required" switch are reached through free
// functions and outlive a single test. SetUp therefore starts from empty lists and TearDown undoes
// what a test switched on.
class DialogAnswers : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearDialogAnswers();
        ClearDialogAnswerResults();
        // The handler holds this fixture's address, so TearDown has to take it out before the
        // fixture is destroyed. Each failure is kept as "source: reason", the form the tests
        // compare with.
        SetDialogAnswerFailureHandler([this](const TDialogAnswer& answer, const std::string& why) {
            failures.push_back(answer.source + ": " + why);
        });
    }
    void TearDown() override
    {
        RequireDialogAnswers(false);
        SetDialogAnswerFailureHandler(nullptr);
        ClearDialogAnswers();
    }
    // With ok false the answer presses Cancel instead of OK. The source is only a label that comes
    // back at the front of failure messages.
    static void Queue(std::vector<std::pair<int, std::string>> values, bool ok,
                      const char* source = "line 1", UINT templateId = kTemplateId)
    {
        // No actions are given here, so the kind of each control decides how its value is entered.
        // StepsClickChooseAndScrollAndTheEndIsNoted sets them explicitly.
        QueueDialogAnswer({templateId, std::move(values), ok, source});
    }

    std::vector<std::string> failures;
};

} // namespace

TEST_F(DialogAnswers, ValuesArriveAsAUsersInputAndOKIsPressed)
{
    // The byte 0xE9 lies outside ASCII and must come back from the edit control unchanged. Lists
    // take an index, not the entry's text: "2" in control 5 is Italic and "1" in control 8 is
    // Bold.
    Queue({{3, "caf\xe9"}, {4, "1"}, {7, "1"}, {5, "2"}, {8, "1"}, {9, "5"}, {10, "12.5"}}, true);
    CAnsweredDlg dlg;
    EXPECT_EQ(dlg.DoModal(&kTemplate), IDOK);
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_EQ(dlg.text, "caf\xe9");
    EXPECT_EQ(dlg.typed, "12.5");
    EXPECT_EQ(dlg.checked, 1);
    EXPECT_EQ(dlg.radio, 7);
    EXPECT_EQ(dlg.combo, 2);
    EXPECT_EQ(dlg.list, 1);
    EXPECT_EQ(dlg.scrolls, std::vector<int>{5});
    // The dialog heard the clicks and choices a user's hand makes, then OK.
    const std::vector<std::pair<unsigned, unsigned>> heard = {{4, BN_CLICKED},    {7, BN_CLICKED},
                                                              {5, CBN_SELCHANGE}, {5, CBN_SELENDOK},
                                                              {8, LBN_SELCHANGE}, {1, BN_CLICKED}};
    // The whole list is compared, so an extra or reordered notification fails too. The edit
    // controls 3 and 10 add nothing to it, and the scroll bar is heard through OnScrollBar
    // instead.
    EXPECT_EQ(dlg.commands, heard);
}

TEST_F(DialogAnswers, AnswersGoToTheirOwnTemplateInTheOrderQueued)
{
    // Queued first but meant for another template, so the dialogs below must pass over it instead
    // of taking the head of the queue.
    Queue({}, true, "line 1", kTemplateId + 1);
    Queue({{3, "first"}}, true, "line 2");
    Queue({{3, "second"}}, false, "line 3");
    CAnsweredDlg first, second;
    EXPECT_EQ(first.DoModal(&kTemplate), IDOK);
    EXPECT_EQ(first.text, "first");
    EXPECT_EQ(second.DoModal(&kTemplate), IDCANCEL);
    // Text is copied only in OnOK, which a cancelled dialog never runs, so "second" does not show
    // up here.
    EXPECT_EQ(second.text, "");
    // The other template's answer is still queued.
    ASSERT_TRUE(TakeDialogAnswer(kTemplateId + 1).has_value());
    // The two dialogs have used up both answers for this template.
    EXPECT_FALSE(TakeDialogAnswer(kTemplateId).has_value());
    EXPECT_TRUE(failures.empty());
}

TEST_F(DialogAnswers, AnAnswerThatCannotBeGivenIsReportedAndCancelled)
{
    struct Case
    {
        std::vector<std::pair<int, std::string>> values;
        bool refuseOK;
        std::string why;
    };
    const Case kCases[] = {
        {{{99, "1"}}, false, "it has no control 99"},
        {{{4, "2"}}, false, "control 4 is a check box: it takes 0 or 1"},
        {{{6, "0"}}, false, "control 6 is a radio button: it takes 1"},
        {{{5, "3"}}, false, "control 5 has no entry \"3\" (it takes an index below 3)"},
        {{{8, "Bold"}}, false, "control 8 has no entry \"Bold\" (it takes an index below 3)"},
        {{{9, "15"}}, false, "control 9 is a scroll bar: it takes a position from 0 to 14"},
        {{{11, "x"}}, false, "control 11 takes no value"},
        {{{2, "1"}}, false, "control 2 takes no value"},
        {{{12, "x"}}, false, "control 12 is hidden"},
        {{{13, "x"}}, false, "control 13 is disabled"},
    };
    for (const Case& c : kCases) {
        failures.clear();
        // The answer asks for OK, so the IDCANCEL expected below can only come from the value that
        // could not be given.
        Queue(c.values, true);
        CAnsweredDlg dlg;
        dlg.refuseOK = c.refuseOK;
        EXPECT_EQ(dlg.DoModal(&kTemplate), IDCANCEL) << c.why;
        EXPECT_EQ(failures, std::vector<std::string>{"line 1: " + c.why});
    }
}

TEST_F(DialogAnswers, WhileAnswersAreRequiredADialogWithoutOneIsCancelled)
{
    RequireDialogAnswers(true);
    CAnsweredDlg dlg;
    EXPECT_EQ(dlg.DoModal(&kTemplate), IDCANCEL);
    // There is no answer to name a source, so the text before the colon is empty.
    EXPECT_EQ(failures, std::vector<std::string>{": it opened without an answer"});
}

TEST_F(DialogAnswers, StepsClickChooseAndScrollAndTheEndIsNoted)
{
    TDialogAnswer answer{
        kTemplateId, {{3, "typed"}, {14, "6,4"}, {7, ""}, {5, "1"}, {9, "3"}}, true, "line 1"};
    using A = EDialogAnswerAction;
    // One action for each value, matched by position. The click on 14 takes "x,y" from the
    // control's top-left corner, while the click on radio button 7 needs no value.
    answer.actions = {A::kValue, A::kClick, A::kClick, A::kCombo, A::kScroll};
    QueueDialogAnswer(answer);
    CAnsweredDlg dlg;
    EXPECT_EQ(dlg.DoModal(&kTemplate), IDOK);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(dlg.left, std::vector<int>{3}); // typed, then left
    EXPECT_EQ(dlg.text, "typed");
    // The frame was pressed where asked, the pointer standing there for whoever reads it.
    ASSERT_EQ(dlg.presses.size(), 1u);
    EXPECT_EQ(dlg.presses[0], QPoint(6, 4));
    EXPECT_EQ(dlg.radio, 7);
    EXPECT_EQ(dlg.combo, 1);
    EXPECT_EQ(dlg.scrolls, std::vector<int>{3});

    // Each step refuses a control of another kind.
    const std::pair<A, std::string> kWrongKinds[] = {{A::kCombo, "control 3 is no combo box"},
                                                     {A::kScroll, "control 5 is no scroll bar"},
                                                     {A::kClick, "control 13 is disabled"}};
    for (const auto& [action, why] : kWrongKinds) {
        failures.clear();
        // Picks the control that the expected message names: an edit control for the combo step, a
        // combo box for the scroll step and the disabled edit control for the click.
        const int id = action == A::kCombo ? 3 : action == A::kScroll ? 5 : 13;
        TDialogAnswer wrong{kTemplateId, {{id, "1"}}, true, "line 2"};
        wrong.actions = {action};
        QueueDialogAnswer(wrong);
        CAnsweredDlg other;
        EXPECT_EQ(other.DoModal(&kTemplate), IDCANCEL);
        EXPECT_EQ(failures, std::vector<std::string>{"line 2: " + why});
    }
    // One result from the dialog that succeeded and one from each of the three wrong steps. A step
    // that fails is noted as kCancel, not as kRefused.
    ASSERT_EQ(GetDialogAnswerResults().size(), 4u);
    EXPECT_EQ(GetDialogAnswerResults()[0].outcome, EDialogAnswerOutcome::kOK);
    EXPECT_EQ(GetDialogAnswerResults()[1].outcome, EDialogAnswerOutcome::kCancel);
}

TEST_F(DialogAnswers, AnOKTheDialogRefusesCancelsItWithoutFailing)
{
    Queue({{4, "1"}}, true);
    CAnsweredDlg dlg;
    // The value is given and OK is pressed, but OnOK leaves the dialog open. It must then be
    // cancelled instead of waiting for a user.
    dlg.refuseOK = true;
    EXPECT_EQ(dlg.DoModal(&kTemplate), IDCANCEL);
    EXPECT_TRUE(failures.empty());
    Queue({}, false);
    CAnsweredDlg cancelled;
    EXPECT_EQ(cancelled.DoModal(&kTemplate), IDCANCEL);
    // Both dialogs returned IDCANCEL, so only the noted outcome tells a refused OK from a Cancel
    // that was asked for.
    ASSERT_EQ(GetDialogAnswerResults().size(), 2u);
    EXPECT_EQ(GetDialogAnswerResults()[0].templateId, kTemplateId);
    EXPECT_EQ(GetDialogAnswerResults()[0].outcome, EDialogAnswerOutcome::kRefused);
    EXPECT_EQ(GetDialogAnswerResults()[0].focus, 3); // where the dialog put it
    EXPECT_EQ(GetDialogAnswerResults()[1].outcome, EDialogAnswerOutcome::kCancel);
    EXPECT_TRUE(failures.empty());
}
