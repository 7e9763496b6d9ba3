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

IMidiEngineHost* GetDefaultMidiEngineHost()
{
    static IMidiEngineHost host;
    return &host;
}

IPerformerClient* gPerformerClient = GetDefaultPerformerClient();
IMetronomeClient* gMetronomeClient = GetDefaultMetronomeClient();
IMidiEngineHost* gMidiEngineHost = GetDefaultMidiEngineHost();
