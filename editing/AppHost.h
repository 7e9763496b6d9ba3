#pragma once
// What the document's commands and keys ask of the application object and its entry windows:
// the application's notification entry (CZinApp::OnAppCommand), its key handler for characters
// the document did not use (chord window and tool shortcuts), and the note-value palette
// window's own key handler while that window is visible, and the tool box's current tool. The shell
// installs its host with SetAppHost; without one the built-in default takes nothing.
class IAppHost
{
public:
    virtual ~IAppHost() = default;

    virtual void OnAppCommand(int id);
    virtual void OnKeyChar(int character, int flags);
    // True when the visible note-value palette took the character.
    virtual bool NoteValueKey(int character);
    // The tool box's current tool (900 the selection tool, the default).
    virtual int GetToolId() const;
};

// The installed host, or the built-in default.
IAppHost& GetAppHost();
// Installs a host (null: the default again); the caller keeps it alive while installed.
void SetAppHost(IAppHost* host);
