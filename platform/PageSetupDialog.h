#pragma once
// The page setup dialog: the printer a document prints on, its sheet and the sheet's orientation.
// Shown with QPageSetupDialog over the chosen printer (or a PDF file when the machine has no
// printer).
//
// In message-box test mode (platform/MessageBox.h) no dialog is shown: each request is recorded
// and answered with the next queued answer (or cancel when none is queued).
#include <optional>
#include <string>
#include <vector>

struct TPageSetup
{
    std::string printerName; // "" the system's default printer, or none
    int paperWidth = 0;      // points, the sheet upright; 0: the printer's own sheet
    int paperHeight = 0;     // points, the sheet upright
    bool landscape = false;
};

// The setup chosen, or nothing when the user cancelled. The request's setup is shown first.
std::optional<TPageSetup> RunPageSetupDialog(const TPageSetup& request);

// Test mode.
const std::vector<TPageSetup>& GetRecordedPageSetupDialogs();
void ClearRecordedPageSetupDialogs();
// The answer for the next dialog: a setup, or nothing for Cancel.
void QueuePageSetupAnswer(std::optional<TPageSetup> setup);
