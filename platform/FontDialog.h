#pragma once
// The font dialog (screen fonts), shown with QFontDialog.
//
// In message-box test mode (platform/MessageBox.h) no dialog is shown: each request is recorded
// and answered with the next queued answer (a font, or cancel when none is queued).
#include <optional>
#include <string>
#include <vector>

struct TFontDialogRequest
{
    std::string face; // the face shown first (Windows-1252); "" for the dialog's own choice
    int height = 0;   // logical height of the font shown first: -(pixelsPerInch x points) / 72
    int pixelsPerInch = 96; // vertical resolution the height is measured in
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct TFontDialogAnswer
{
    std::string face;        // Windows-1252
    int pointSizeTenths = 0; // the chosen size in 1/10 point
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The chosen font, or nothing when the user cancelled.
std::optional<TFontDialogAnswer> RunFontDialog(const TFontDialogRequest& request);
// The vertical resolution (pixels per inch) of the program's main window, or of the screen
// without one; 96 without a user interface.
int GetMainWindowPixelsPerInchY();

// Test mode.
const std::vector<TFontDialogRequest>& GetRecordedFontDialogs();
void ClearRecordedFontDialogs();
// The answer for the next dialog: a font, or nothing for Cancel.
void QueueFontDialogAnswer(std::optional<TFontDialogAnswer> answer);
