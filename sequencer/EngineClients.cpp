// The default clients of the MIDI engine and the preferences it reads.
#include "sequencer/MetronomeClient.h"
#include "sequencer/MidiEngineHost.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/PerformerClient.h"

TMidiPreferences gMidiPreferences;

IPerformerClient* GetDefaultPerformerClient()
{
    static IPerformerClient client;
    return &client;
}

IMetronomeClient* GetDefaultMetronomeClient()
{
    static IMetronomeClient client;
    return &client;
}

namespace {

// The engine's services in a program without dialogs or instrument definitions.
class CHeadlessEngineHost : public IMidiEngineHost
{
public:
    bool RunPortsDialog() override { return false; }
    void AssignInstruments() override {}
    void OpenNames() override {}
    void CloseNames() override {}
};

} // namespace

IMidiEngineHost* GetDefaultMidiEngineHost()
{
    static CHeadlessEngineHost host;
    return &host;
}

IPerformerClient* gPerformerClient = GetDefaultPerformerClient();
IMetronomeClient* gMetronomeClient = GetDefaultMetronomeClient();
IMidiEngineHost* gMidiEngineHost = GetDefaultMidiEngineHost();
