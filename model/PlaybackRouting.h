#pragma once
// The current score's playback routing as a track uses it: port and patch registration and the
// names of ports and patches shown for a voice. The score implements it and installs the current
// score's routing with SetPlaybackRouting. The built-in default registers nothing (and answers
// true), names ports from the output port list (with "-" and channel + 1 unless the channel is
// -1; false: the machine supplied the name) and knows no patch names.
#include <cstdint>

class IPlaybackRouting
{
public:
    virtual ~IPlaybackRouting() = default;

    // Makes sure an open port has a port record.
    virtual bool RegisterDevice(int16_t port);
    // Makes sure a port, channel and patch combination has a patch record.
    virtual bool RegisterPatch(int16_t port, int16_t channel, int32_t patch);
    // Text for a voice's port (buffer of at least 40 bytes); true when the score's own record
    // supplied it because the port is not on this machine.
    virtual bool GetPortName(int16_t port, int16_t channel, char* buffer);
    // The patch's name from the instrument definitions (buffer of at least 64 bytes).
    virtual bool GetPatchName(int16_t port, int16_t channel, int32_t patch, char* buffer);
};

// The current score's routing (the built-in default when none was installed).
IPlaybackRouting& GetPlaybackRouting();
// Installs the routing; null puts the default back.
void SetPlaybackRouting(IPlaybackRouting* routing);
