#pragma once
// The MIDI engine's way to the instrument definitions: the engine's start opens them, its end
// closes them, and its Assign Instruments command runs the dialog while they are loaded. The
// MIDI Devices dialog stays the built-in answer.
#include "sequencer/MidiEngineHost.h"

class CNameMgr;

class CInstrumentsEngineHost : public IMidiEngineHost
{
public:
    explicit CInstrumentsEngineHost(CNameMgr& names) : m_names(names) {}

    void AssignInstruments() override;
    void OpenNames() override;
    void CloseNames() override;

private:
    CNameMgr& m_names;
};
