#pragma once
// Message boxes with a caption and icon by severity, the warning sound and the diagnostics sink.
#include <cstdint>

// Severities of ShowMessage.
constexpr int16_t kSeverityNote = 0;    // "Note", information icon
constexpr int16_t kSeverityStop = 1;    // "Stop", stop icon
constexpr int16_t kSeverityCaution = 2; // "Caution", exclamation icon

// Shows a modal box with no owner window; the flags (buttons and so on) get the severity's icon
// added. Any other severity shows an empty caption and exactly the flags given. Returns the button
// pressed (IDOK, IDYES, ...).
int ShowMessage(int16_t severity, const char* text, unsigned flags);
// The same with text `stringId` of the string table (up to 2047 bytes).
int ShowMessageId(int16_t severity, int16_t stringId, unsigned flags);
// The system's warning sound.
void Beep();
// Diagnostics the program emits ("No Beam found", "Beyond Score", ...); kept nowhere.
void Trace(const char* text);

void NoOp();
void NoOp2();

// Serial numbers for commands and controls of windows created at run time: 59424, 59425, ...
int32_t NextSerial();
