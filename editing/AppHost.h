#pragma once
// What the document's commands and keys ask of the application object and its entry windows:
// the application's notification entry (CZinApp::OnAppCommand), its key handler for characters
// the document did not use (chord window and tool shortcuts), and the note-value palette
// window's own key handler while that window is visible, and the tool box's current tool. The
// program's assembly installs the application object with SetAppHost. The built-in one is that of
// a program without an application object (the headless tool and tests): there notifications and
// keys rightly go nowhere and no note-value palette is visible. The current tool comes from the
// program's tool state (editing/ToolState.h) in every program.
class IAppHost
{
public:
    virtual ~IAppHost() = default;

    virtual void OnAppCommand(unsigned id) = 0;
    // True when the receiver (the chord window or a tool shortcut) took the character.
    virtual bool OnKeyChar(unsigned character, unsigned flags) = 0;
    // True when the visible step-input window (the note-value palette of step entry) took the
    // character.
    virtual bool NoteValueKey(int character) = 0;
    // The tool box's current tool (gToolId; 900 the selection tool).
    virtual int GetToolId() const = 0;
    // The main window flashes to draw the eye (on), or stops (off): the program's visible
    // warning beside the beep. A program without a main window has nothing to flash.
    virtual void FlashMainWindow(bool on) = 0;
};

// The installed host, or the built-in default.
IAppHost& GetAppHost();
// Installs a host (null: the default again); the caller keeps it alive while installed.
void SetAppHost(IAppHost* host);
