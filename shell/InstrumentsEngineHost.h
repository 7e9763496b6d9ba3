#pragma once
// The MIDI engine's way to the instrument definitions: the engine's start opens them, its end
// closes them, and its Assign Instruments command runs the dialog while they are loaded; the
// port set-up runs the MIDI Devices dialog.
#include "sequencer/MidiEngineHost.h"

class CNameMgr;

class CInstrumentsEngineHost : public IMidiEngineHost
{
public:
    explicit CInstrumentsEngineHost(CNameMgr& names) : m_names(names) {}

    bool RunPortsDialog() override;
    void AssignInstruments() override;
    void OpenNames() override;
    void CloseNames() override;

private:
    CNameMgr& m_names;
};
