#pragma once
// A small modeless dialog with a progress bar (control 5) shown while a long operation runs on
// the main thread. It has no message loop of its own: each step lets waiting window events run
// and reads whether the mouse button is held over Cancel (control 2), which is how the
// operation learns that the user wants it to stop. While it is open the idle passes do not run.
#include "platform/ui/IdleSuspension.h"
#include "shell/controls/StdDlg.h"

#include <memory>

class QProgressBar;

class CProgressDlg : public CStdDlg
{
public:
    ~CProgressDlg() override;

    bool Open(int16_t templateId);
    void Close();
    void SetRange(int16_t lo, int16_t hi);
    // Both false while Cancel is pressed, else true.
    bool SetPos(int16_t pos);
    bool StepIt();
    void SetCaptionString(int16_t stringId);
    void SetNumber(int16_t n);
    void SetMessage(const char* text);
    void SetMessageString(int16_t stringId);
    bool IsCancelPressed();

protected:
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    using CDialog::OnCommand;

private:
    QProgressBar* m_bar = nullptr;
    int m_step = 1;
    // Held while the dialog is open: the operation it shows may be building a score that idle
    // work (caret, hover, window titles) would otherwise reach at each step.
    std::unique_ptr<CIdleSuspension> m_noIdle;
};

// The open progress dialog, or null.
extern CProgressDlg* CurrentProgressDlg;

// Steps the open progress dialog; false when the user cancels. True without a progress dialog.
bool StepProgress();
