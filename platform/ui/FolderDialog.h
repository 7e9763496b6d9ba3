#pragma once
// The folder chooser: a dialog titled "Choose folder" that lists folders only and whose "Select"
// button ends it with the folder it shows. The caller's buffer holds the folder to start in and
// receives the chosen one; Cancel leaves it as it was.
//
// In message-box test mode nothing is shown: the request is recorded with the file dialogs'
// (platform/FileDialog.h) and answered by their next queued answer, a folder's path or cancel.
#include "platform/ui/UiDefs.h"

class CFolderDialog
{
public:
    static constexpr int kBufferSize = 260; // the buffer's size, the terminating zero included

    // buffer: at least kBufferSize characters, not owned.
    explicit CFolderDialog(char* buffer) : m_buffer(buffer) {}

    // IDOK with the folder in the buffer, or IDCANCEL (also for a folder whose path does not
    // fit the buffer).
    INT_PTR DoModal();

private:
    char* m_buffer;
};
