#pragma once
// What the MIDI engine's clock asks of the playback performer. The defaults do nothing and keep
// a steady 120 beats per minute, so the engine runs before (and without) a performer; the
// performer installs itself through gPerformerClient.
#include <cstdint>

class IPerformerClient
{
public:
    virtual ~IPerformerClient() = default;

    // One tick of playback; false when a send failed.
    virtual bool Tick() { return true; }
    // Queue the next bars ahead.
    virtual void FillAhead() {}
    virtual void Stop() {}
    // The bar and tick heard at time t (ticks since the start of playback).
    virtual void GetPosition(int32_t t, int16_t& bar, int32_t& tick)
    {
        bar = GetStartBar();
        tick = t;
    }
    // The score has been played out by time t (ticks since the start of playback): its final bar
    // end, reached after every repeat and jump, came due at or before t. Without a performer
    // nothing ends.
    virtual bool HasEndedBy(int32_t) { return false; }
    virtual int32_t GetNow() { return 0; }     // the performer's current tick
    virtual int32_t GetElapsed() { return 0; } // ticks played since the start
    virtual int16_t GetTempo() { return 120; } // beats per minute
    virtual void SetTempo(int16_t) {}
    virtual int16_t GetStartBar() { return 0; }
    virtual int32_t GetStartTick() { return 0; }
};

// Never null: the no-op client until a performer is installed.
extern IPerformerClient* gPerformerClient;
IPerformerClient* GetDefaultPerformerClient();
