#pragma once
// The file-open and file-save dialogs, shown with QFileDialog.
//
// In message-box test mode (platform/MessageBox.h) no dialog is shown: each request is recorded
// and answered with the next queued answer (a path, or cancel when none is queued).
#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct TFileDialogRequest
{
    bool save = false;
    std::string title;            // "" for the dialog's own title
    std::string filter;           // the program's form: "Description|*.ext|...||"
    std::string defaultExtension; // without the full stop; added when the user types none
    std::string folder;           // the folder shown first
    std::string fileName;         // the initial file name (save)
    DWORD flags = 0;              // OFN_*
};

// The full path chosen, or nothing when the user cancelled. Texts (title, filter) are
// Windows-1252; paths are the file system's bytes.
std::optional<std::string> RunFileDialog(const TFileDialogRequest& request);

// "Library Files (*.lib)|*.lib||" as Qt's name filters: "Library Files (*.lib)".
std::vector<std::string> ConvertFileFilter(const std::string& filter);

// Test mode.
const std::vector<TFileDialogRequest>& GetRecordedFileDialogs();
void ClearRecordedFileDialogs();
// The answer for the next dialog: a path, or nothing for Cancel.
void QueueFileDialogAnswer(std::optional<std::string> path);
