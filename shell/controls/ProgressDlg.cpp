/*
 * Shows the progress of a long operation and lets the user stop it. Open creates the dialog, makes
 * it the current one and suspends idle work; Close undoes the last two and hides it. The operation
 * calls SetPos or StepIt, directly or through StepProgress, and each call also processes waiting
 * events and polls Cancel, so a false answer is the signal to stop.
 */
#include "shell/controls/ProgressDlg.h"

#include "foundation/Strings.h"
#include "platform/ui/MouseState.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QWidget>

#include <cstdio>

CProgressDlg* CurrentProgressDlg = nullptr;

CProgressDlg::~CProgressDlg()
{
    // Another dialog may have become the current one since, and its pointer must stay.
    if (CurrentProgressDlg == this)
        CurrentProgressDlg = nullptr;
}

bool CProgressDlg::Open(int16_t templateId)
{
    // The cast through uint16_t keeps ids above 32767 from turning into huge values by sign
    // extension.
    if (!Create(UINT(uint16_t(templateId))))
        return false;
    // While the operation runs, waiting events are processed at every step: the rest of the
    // program takes no input meanwhile.
    ShowWindow(false);
    // Qt applies a change of modality only when the window is next shown, so this happens while it
    // is hidden.
    GetWidget()->setWindowModality(Qt::ApplicationModal);
    CenterWindow();
    m_noIdle = std::make_unique<CIdleSuspension>();
    ShowWindow(true);
    UpdateWindow();
    CurrentProgressDlg = this;
    // Without a progress bar as control 5 the pointer stays null; the setters then do nothing and
    // the steps answer true.
    m_bar = qobject_cast<QProgressBar*>(GetDlgItem(5));
    if (m_bar) {
        m_step = 1;
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
    }
    return true;
}

void CProgressDlg::Close()
{
    ShowWindow(false);
    if (CurrentProgressDlg == this)
        CurrentProgressDlg = nullptr;
    m_noIdle.reset();
}

void CProgressDlg::SetRange(int16_t lo, int16_t hi)
{
    if (m_bar)
        m_bar->setRange(lo, hi);
}

bool CProgressDlg::SetPos(int16_t pos)
{
    if (!m_bar)
        return true;
    m_bar->setValue(pos);
    return !IsCancelPressed();
}

bool CProgressDlg::StepIt()
{
    if (!m_bar)
        return true;
    int next = m_bar->value() + m_step;
    // With range 0 to 100 and step 1, a step from 100 gives 101 and wraps to 0 + (101 - 100 - 1) =
    // 0.
    if (next > m_bar->maximum())
        next = m_bar->minimum() + (next - m_bar->maximum() - 1); // the bar wraps like the system's
    m_bar->setValue(next);
    return !IsCancelPressed();
}

void CProgressDlg::SetCaptionString(int16_t stringId)
{
    if (m_bar)
        SetText(3, GetResString(uint16_t(stringId)).c_str());
}

void CProgressDlg::SetNumber(int16_t n)
{
    if (!m_bar)
        return;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", int(n));
    SetText(4, text);
}

void CProgressDlg::SetMessage(const char* text)
{
    if (m_bar)
        SetText(4, text);
}

void CProgressDlg::SetMessageString(int16_t stringId)
{
    if (m_bar)
        SetText(4, GetResString(uint16_t(stringId)).c_str());
}

bool CProgressDlg::IsCancelPressed()
{
    if (!m_bar)
        return false;
    // Let the windows repaint and the pointer's button state arrive while the main thread works.
    QCoreApplication::processEvents();
    QWidget* cancel = GetDlgItem(IDCANCEL);
    if (!cancel || !CMouseState::IsMouseButtonDown())
        return false;
    // The pointer is in screen coordinates and has to be mapped into the button's own before the
    // test.
    QPoint p = cancel->mapFromGlobal(CMouseState::GetCursorPos());
    return cancel->rect().contains(p);
}

bool CProgressDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Cancel is read by polling the pointer, never taken as a command.
    if (LoWord(wParam) == unsigned(IDCANCEL))
        return true;
    return CStdDlg::OnCommand(wParam, lParam);
}

bool StepProgress()
{
    if (!CurrentProgressDlg)
        return true;
    return CurrentProgressDlg->StepIt();
}
