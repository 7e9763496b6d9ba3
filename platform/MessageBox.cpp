/*
 * Turns the flag word of a message box into a list of button ids, derives the default, Escape and
 * harmless answers from that list, and then answers from the test state or runs a QMessageBox.
 * MessageBox and MessageBeep both ask for the test mode first, so in that mode neither reaches the
 * screen or the speaker. Answers have to be queued before the box is raised, because an empty
 * queue is answered at once.
 */
#include "platform/MessageBox.h"

#include "platform/Text1252.h"
#include "platform/ui/DialogAnswers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

namespace {

struct TTestState
{
    std::optional<bool> on; // unset: decided by ZIN_TEST_MODE on first use
    std::vector<TRecordedMessageBox> boxes;
    std::deque<int> answers;
    int beeps = 0;
};

TTestState& TestState()
{
    // Built on the first call, so the functions below also work when called while other globals
    // are still being initialised.
    static TTestState state;
    return state;
}

// The buttons of a box type, in order.
std::vector<int> ButtonsOf(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int DefaultAnswer(UINT flags)
{
    std::vector<int> buttons = ButtonsOf(flags);
    // The default button is a zero-based index in bits 8 to 11: MB_YESNO | MB_DEFBUTTON2 is
    // 0x0104, giving index 1 and IDNO. An index past the last button falls back to the first.
    std::size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

// The answer that lets nothing happen: Cancel, else No, else the only or default button.
int HarmlessAnswer(UINT flags)
{
    // The wanted ids form the outer loop, so Cancel wins over No even where No comes first, as in
    // MB_YESNOCANCEL. Abort, Retry, Ignore has neither and gets its default.
    const std::vector<int> buttons = ButtonsOf(flags);
    for (int wanted : {IDCANCEL, IDNO})
        for (int b : buttons)
            if (b == wanted)
                return b;
    return DefaultAnswer(flags);
}

int EscapeAnswer(UINT flags)
{
    std::vector<int> buttons = ButtonsOf(flags);
    for (int b : buttons)
        if (b == IDCANCEL)
            return IDCANCEL;
    // A Yes/No box has no Cancel, so closing it gives Yes unless the flags make No the default.
    return buttons.size() == 1 ? buttons.front() : DefaultAnswer(flags);
}

QMessageBox::StandardButton StandardButtonOf(int id)
{
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconOf(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void SetMessageBoxTestMode(bool on)
{
    TestState().on = on;
}

bool IsMessageBoxTestMode()
{
    TTestState& state = TestState();
    // The environment is read once and the result kept; a later change of the variable has no
    // effect, while SetMessageBoxTestMode can still override it.
    if (!state.on) {
        const char* env = std::getenv("ZIN_TEST_MODE");
        state.on = env && std::strcmp(env, "1") == 0;
    }
    return *state.on;
}

const std::vector<TRecordedMessageBox>& GetRecordedMessageBoxes()
{
    // This is the live list, not a copy: a later box may reallocate it and invalidate references
    // to its elements.
    return TestState().boxes;
}

void ClearRecordedMessageBoxes()
{
    // Queued answers and the beep count stay as they are.
    TestState().boxes.clear();
}

void QueueMessageBoxAnswer(int answer)
{
    TestState().answers.push_back(answer);
}

void ClearMessageBoxAnswers()
{
    TestState().answers.clear();
}

int GetRecordedBeepCount()
{
    return TestState().beeps;
}

int MessageBox(const char* text, const char* caption, UINT flags)
{
    if (IsMessageBoxTestMode()) {
        TTestState& state = TestState();
        // Recorded before the answer is chosen, so an unanswered box is in the list too.
        state.boxes.push_back({text ? text : "", caption ? caption : "Error", flags});
        if (state.answers.empty()) {
            // A question that a running script left unanswered is its failure, never a guess:
            // taking the default would let "Save changes?" write over the file opened.
            if (AreDialogAnswersRequired() && ButtonsOf(flags).size() > 1) {
                ReportDialogAnswerFailure(TDialogAnswer{},
                                          "the message \"" + std::string(text ? text : "") +
                                              "\" has no answer (a message line gives it)");
                return HarmlessAnswer(flags);
            }
            return DefaultAnswer(flags);
        }
        // Returned as queued without a comparison with the box's buttons, so a test has to queue
        // an id that the box offers.
        int answer = state.answers.front();
        state.answers.pop_front();
        return answer;
    }
    // A QMessageBox is a widget and needs a QApplication; a core or GUI application object alone
    // is not enough.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return DefaultAnswer(flags); // no user interface to ask

    QMessageBox box(IconOf(flags), FromWin1252(caption ? caption : "Error"), FromWin1252(text),
        QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<int> buttons = ButtonsOf(flags);
    int defaultId = DefaultAnswer(flags);
    for (int id : buttons) {
        QPushButton* button = box.addButton(StandardButtonOf(id));
        if (id == defaultId)
            box.setDefaultButton(button);
    }
    // QMessageBox finds an escape button by itself only in some cases; naming one keeps Escape and
    // the close button working for Yes/No boxes.
    box.setEscapeButton(box.button(StandardButtonOf(EscapeAnswer(flags))));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Maps the button object back to its Windows id by comparing pointers; no clicked button leads
    // to the Escape answer.
    for (int id : buttons)
        if (clicked && clicked == box.button(StandardButtonOf(id)))
            return id;
    return EscapeAnswer(flags);
}

void MessageBeep(UINT type)
{
    if (IsMessageBoxTestMode()) {
        ++TestState().beeps;
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
