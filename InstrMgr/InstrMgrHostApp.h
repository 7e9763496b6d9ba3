#pragma once
// What the instrument definitions and their dialogs ask of the application: the output ports by
// position, the status text, message boxes and the news that the definitions changed. The name
// manager is the host while the definitions are open; without one the calls go to a built-in
// host that has no ports, shows no status and shows messages as plain message boxes.
#include <cstdint>
#include <string>

class IInstrMgrHostApp
{
public:
    virtual ~IInstrMgrHostApp() = default;

    virtual int16_t GetOutputCount() = 0;
    // The name of output port i (0-based position).
    virtual std::string GetOutputName(int i) = 0;
    // The status bar's text; empty clears it. The text is shown as it is.
    virtual void ShowStatus(const std::string& text) = 0;
    // A message box with an OK button.
    virtual void ShowMessage(const char* text) = 0;
    virtual void OnDefinitionsChanged() = 0;
};

// Never null.
IInstrMgrHostApp& GetInstrMgrHost();
// Null puts the built-in host back.
void SetInstrMgrHost(IInstrMgrHostApp* host);
