#pragma once
// The preferences the score model reads and writes for playback routing: the port and channel of
// "&Remap Unknown Devices To:" (also the routing of new tracks), whether that remapping is on,
// and the MIDI thru routing (port,
// channel, patch word, transposition and the thru port's name). The preferences record belongs to
// the shell, which the model cannot depend on: the shell installs an accessor of its record with
// SetRoutingPreferences. Until then the built-in default keeps the values itself: remapping off,
// port 0, channel 0, thru patch -1, transposition 0, empty name.
#include <cstdint>

constexpr int kThruNameSize = 32;

class IRoutingPreferences
{
public:
    virtual ~IRoutingPreferences() = default;

    virtual int16_t GetRemapPort() const;
    virtual int16_t GetRemapChannel() const;
    // "&Remap Unknown Devices To:" is checked: voices on ports this machine lacks are moved to
    // the remap port when a score is checked after loading.
    virtual bool GetRemapUnknown() const;

    virtual int16_t GetThruPort() const;
    virtual int16_t GetThruChannel() const;
    virtual int32_t GetThruPatch() const;
    virtual int16_t GetThruTranspose() const;
    virtual void SetThruRouting(int16_t port, int16_t channel, int32_t patch);
    virtual void SetThruTranspose(int16_t semitones);
    // The thru port's name: a buffer of kThruNameSize bytes, zero-ended.
    virtual char* GetThruName();
};

// The routing preferences (the built-in default when none were installed).
IRoutingPreferences& GetRoutingPreferences();
// Installs an accessor; null puts the default back.
void SetRoutingPreferences(IRoutingPreferences* preferences);
