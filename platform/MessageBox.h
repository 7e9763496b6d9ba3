#pragma once
// Modal message boxes with the Windows flag values and answers, shown with QMessageBox.
//
// In test mode (switched on by the environment variable ZIN_TEST_MODE=1, or by
// SetMessageBoxTestMode) nothing is shown: each box is recorded with its text, caption and flags
// and answered with the next queued answer, or, when none is queued, with its default button. While
// a script runs (platform/ui/DialogAnswers.h: answers are required) a box that asks a question
// (more than one button) and meets no queued answer is reported as the script's failure, like a
// dialog without an answer, and answered Cancel, else No, so that nothing is done on a guess.
#include "platform/WinTypes.h"
#include "platform/ui/UiDefs.h" // IDOK, IDCANCEL

#include <string>
#include <vector>

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONSTOP;
constexpr UINT MB_ICONHAND = MB_ICONSTOP;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_HELP = 0x4000;

constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the box (texts in Windows-1252; a null caption is "Error") and returns the button pressed.
// Closing the box without a button answers IDCANCEL where there is a Cancel button, else the only
// or default button.
int MessageBox(const char* text, const char* caption, UINT flags);

// The system's sound for the kind of box (MB_OK, MB_ICONWARNING, ...).
void MessageBeep(UINT type);

// Test mode.
struct TRecordedMessageBox
{
    std::string text;
    std::string caption;
    UINT flags;
};
void SetMessageBoxTestMode(bool on);
bool IsMessageBoxTestMode();
const std::vector<TRecordedMessageBox>& GetRecordedMessageBoxes();
void ClearRecordedMessageBoxes();
// The answer for the next box; answers are used in the order queued.
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();
// Beeps made in test mode (none is sounded).
int GetRecordedBeepCount();
