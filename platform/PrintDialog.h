#pragma once
// The print dialog: which printer of the system (or a PDF file) a document goes to, with the
// program's own check boxes beside the platform's choices. Shown with QPrintDialog, the check
// boxes on a page of their own.
//
// In message-box test mode (platform/MessageBox.h) no dialog is shown: each request is recorded
// and answered with the next queued answer (or cancel when none is queued).
#include <optional>
#include <string>
#include <vector>

struct TPrintCheckBox
{
    int id = 0;
    std::string text; // Windows-1252
    bool checked = false;
};

struct TPrintDialogRequest
{
    std::string printerName; // the printer chosen first ("" the system's default)
    int minPage = 1;
    int maxPage = 1;
    bool printToFile = true; // a PDF file may be chosen instead of a printer
    std::string groupTitle;  // the title of the check boxes' page
    std::vector<TPrintCheckBox> checkBoxes;
};

struct TPrintChoice
{
    std::string printerName; // the printer chosen; empty when printing to outputFile
    std::string outputFile;  // a PDF file (file system bytes); empty for a printer
    int copies = 1;
    std::vector<int> checked; // ids of the check boxes left checked
};

// The choice, or nothing when the user cancelled.
std::optional<TPrintChoice> RunPrintDialog(const TPrintDialogRequest& request);

// Test mode.
const std::vector<TPrintDialogRequest>& GetRecordedPrintDialogs();
void ClearRecordedPrintDialogs();
// The answer for the next dialog: a choice, or nothing for Cancel.
void QueuePrintDialogAnswer(std::optional<TPrintChoice> choice);
