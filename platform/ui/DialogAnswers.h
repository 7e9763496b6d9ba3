#pragma once
// Answers queued for the program's dialogs in test mode (platform/MessageBox.h): a dialog run
// modally (CDialog::DoModal) whose template has a queued answer is not shown. Its controls take
// the answer's values after OnInitDialog, each as a user would give it, and then its OK or Cancel
// button is pressed. The values:
//   edit control          the text (Windows-1252)
//   check box             1 checked, 0 unchecked (clicked when it has to change)
//   radio button          1 (clicked when it is not chosen yet)
//   list box, combo box   the index of the entry to choose, from 0 (a combo box that takes
//                         typed text takes the text instead)
//   multiple selection    the indexes of the entries to select, separated by commas (the
//                         others are unselected; an empty value selects none)
//   scroll bar            the position
// An edit control is left after its text is typed (the dialog hears the focus go). Besides these
// plain values a step can click a control (a button as a user presses it; any other control, a
// drawn panel, at a point of its own, its middle when none is given), choose a combo box's entry,
// or move a scroll bar, each refused by any other kind of control.
// An answer that cannot be given (no such control, a value the control cannot take, a disabled
// control) is reported to the failure handler, and the dialog ends with Cancel. An OK that does
// not end the dialog (disabled, or the dialog refuses what it holds) is no such failure: the
// dialog is cancelled, and its result says it was refused. While answers are required (a script
// runs, and nothing could answer a dialog shown), a dialog without a queued answer is reported the
// same way instead of being shown, and so is a message box that asks a question without a queued
// answer (platform/MessageBox.h; its report has template id 0).
#include "platform/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class EDialogAnswerAction
{
    kValue,  // the value as the table above gives it
    kClick,  // a click; the value "" or "X,Y" (pixels from the control's top-left corner)
    kCombo,  // a combo box's entry by index
    kScroll, // a scroll bar's position
};

struct TDialogAnswer
{
    UINT templateId = 0;
    std::vector<std::pair<int, std::string>> values; // control id and value, applied in order
    bool ok = true;                                  // press OK, else Cancel
    std::string source;                              // where it was queued, for messages
    std::vector<EDialogAnswerAction> actions{};      // per value; kValue where none is given
    UINT reportedId = 0; // the id its result is reported under (a property sheet's first
                         // answered page); 0: templateId
};

// How an answered dialog ended, and the control that had the focus then (0 none): kRefused when
// its OK did not end it (it was then cancelled).
enum class EDialogAnswerOutcome
{
    kOK,
    kCancel,
    kRefused,
};
struct TDialogAnswerResult
{
    UINT templateId = 0;
    EDialogAnswerOutcome outcome = EDialogAnswerOutcome::kCancel;
    int focus = 0;
};
// Every answer used since the last clear, in the order the dialogs ended.
void NoteDialogAnswerResult(const TDialogAnswerResult& result);
const std::vector<TDialogAnswerResult>& GetDialogAnswerResults();
void ClearDialogAnswerResults();

// The answer for the next dialog of its template; answers of one template are used in order.
void QueueDialogAnswer(TDialogAnswer answer);
void ClearDialogAnswers();
// Takes the first queued answer of the template (test mode only; nothing when none).
std::optional<TDialogAnswer> TakeDialogAnswer(UINT templateId);

// Whether every modal dialog needs a queued answer in test mode.
void RequireDialogAnswers(bool required);
bool AreDialogAnswersRequired();

// Hears why an answer could not be given; without a handler the reason goes to standard error.
using TDialogAnswerFailure = std::function<void(const TDialogAnswer&, const std::string&)>;
void SetDialogAnswerFailureHandler(TDialogAnswerFailure handler);
void ReportDialogAnswerFailure(const TDialogAnswer& answer, const std::string& why);
// "dialog ID: why", or the reason alone for a message box.
std::string DescribeDialogAnswerFailure(const TDialogAnswer& answer, const std::string& why);
