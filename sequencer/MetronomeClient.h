#pragma once
// What the MIDI engine's clock asks of the metronome; the defaults are silent.
class IMetronomeClient
{
public:
    virtual ~IMetronomeClient() = default;
    virtual void Tick() {}
    virtual void Stop() {}
};

// Never null: the silent client until the metronome is installed.
extern IMetronomeClient* gMetronomeClient;
IMetronomeClient* GetDefaultMetronomeClient();
