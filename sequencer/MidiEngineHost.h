#pragma once
// The services the MIDI engine asks of the rest of the program: the MIDI Devices dialog, the
// instrument definitions and the Assign Instruments dialog. The program's assembly installs the
// shell's; the built-in one (GetDefaultMidiEngineHost) stands for a program without dialogs or
// definitions: its devices dialog answers "not cancelled", so the ports are restarted as after OK.
class IMidiEngineHost
{
public:
    virtual ~IMidiEngineHost() = default;
    // Runs the MIDI Devices dialog; true stops the restart of the inputs.
    virtual bool RunPortsDialog() = 0;
    virtual void AssignInstruments() = 0;
    // Opens and closes the instrument definitions with the engine.
    virtual void OpenNames() = 0;
    virtual void CloseNames() = 0;
};

// Never null.
extern IMidiEngineHost* gMidiEngineHost;
IMidiEngineHost* GetDefaultMidiEngineHost();
