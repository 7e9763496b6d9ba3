/*
 * Keeps the process-wide state behind answered dialogs: a queue of answers, a list of results, a
 * failure handler and the flag that makes answers compulsory. Answers join at the back and are
 * taken out by template id. Both the taking and the flag work only in message box test mode.
 */
#include "platform/ui/DialogAnswers.h"

#include "platform/MessageBox.h"

#include <cstdio>
#include <deque>

namespace {

// Built on the first call, so code that runs during static initialization can already queue an
// answer.
std::deque<TDialogAnswer>& Answers()
{
    static std::deque<TDialogAnswer> answers;
    return answers;
}

bool gRequired = false;

std::vector<TDialogAnswerResult>& Results()
{
    static std::vector<TDialogAnswerResult> results;
    return results;
}

TDialogAnswerFailure& FailureHandler()
{
    static TDialogAnswerFailure handler;
    return handler;
}

} // namespace

void QueueDialogAnswer(TDialogAnswer answer)
{
    Answers().push_back(std::move(answer));
}

void ClearDialogAnswers()
{
    Answers().clear();
}

std::optional<TDialogAnswer> TakeDialogAnswer(UINT templateId)
{
    if (!IsMessageBoxTestMode())
        return std::nullopt;
    std::deque<TDialogAnswer>& answers = Answers();
    // Searching from the front keeps answers of one template in order and leaves the others
    // queued: with 5, 7, 5 waiting, taking 7 leaves 5, 5.
    for (auto it = answers.begin(); it != answers.end(); ++it)
        if (it->templateId == templateId) {
            // Moved out first, because erase destroys the element.
            TDialogAnswer answer = std::move(*it);
            answers.erase(it);
            return answer;
        }
    return std::nullopt;
}

void RequireDialogAnswers(bool required)
{
    gRequired = required;
}

bool AreDialogAnswersRequired()
{
    return gRequired && IsMessageBoxTestMode();
}

void SetDialogAnswerFailureHandler(TDialogAnswerFailure handler)
{
    FailureHandler() = std::move(handler);
}

void ReportDialogAnswerFailure(const TDialogAnswer& answer, const std::string& why)
{
    // An empty handler tests false; calling it would throw.
    if (FailureHandler()) {
        FailureHandler()(answer, why);
        return;
    }
    std::fprintf(stderr, "%s%s%s\n", answer.source.c_str(), answer.source.empty() ? "" : ": ",
                 DescribeDialogAnswerFailure(answer, why).c_str());
}

std::string DescribeDialogAnswerFailure(const TDialogAnswer& answer, const std::string& why)
{
    if (answer.templateId == 0) // a message box
        return why;
    return "dialog " + std::to_string(answer.templateId) + ": " + why;
}

void NoteDialogAnswerResult(const TDialogAnswerResult& result)
{
    Results().push_back(result);
}

const std::vector<TDialogAnswerResult>& GetDialogAnswerResults()
{
    return Results();
}

void ClearDialogAnswerResults()
{
    Results().clear();
}
