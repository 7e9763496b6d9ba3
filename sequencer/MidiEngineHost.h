#pragma once
// The services the MIDI engine asks of the rest of the program: the MIDI Devices dialog, the
// instrument definitions and the Assign Instruments dialog. The defaults do nothing (the dialog
// answers "not cancelled", so the ports are restarted as after OK).
class IMidiEngineHost
{
public:
    virtual ~IMidiEngineHost() = default;
    // Runs the MIDI Devices dialog; true stops the restart of the inputs.
    virtual bool RunPortsDialog() { return false; }
    virtual void AssignInstruments() {}
    // Opens and closes the instrument definitions with the engine.
    virtual void OpenNames() {}
    virtual void CloseNames() {}
};

// Never null.
extern IMidiEngineHost* gMidiEngineHost;
IMidiEngineHost* GetDefaultMidiEngineHost();
