// The application's side of the step-input window: its chords go into the score at idle time in
// the page panes too, a click on a page tells it the cursor moved, and the score window's keys
// are offered to it first.
#include "shell/ZinApp.h"

#include "shell/dialogs/StepWnd.h"

bool CZinApp::IsStepInputShown() const
{
    return m_stepWnd && m_stepWnd->IsVisible();
}

void CZinApp::DrainStepInput()
{
    if (IsStepInputShown())
        m_stepWnd->DrainInput();
}

void CZinApp::NotifyStepInput(int code)
{
    if (IsStepInputShown())
        m_stepWnd->OnCommand(UINT(code));
}

bool CZinApp::NoteValueKey(int character)
{
    return IsStepInputShown() && m_stepWnd->HandleKey(int16_t(character));
}
