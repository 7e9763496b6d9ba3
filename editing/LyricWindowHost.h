#pragma once
// What the lyric task asks of the lyric window when a lyric step is undone or redone: the window
// moves to the verse the step concerns and rebuilds its verse tabs. The lyric window installs
// itself while it exists; the built-in host is that of a program without one (the headless tool,
// the importers and tests), where there is no selection to move and nothing to rebuild.
#include <cstdint>

class ILyricWindowHost
{
public:
    virtual ~ILyricWindowHost() = default;

    // The window's current verse becomes verse; answers the one it had (the built-in host keeps
    // no selection and answers verse itself).
    virtual int16_t ExchangeCurrentVerse(int16_t verse);
    // The verses changed under the window: its tabs are built again.
    virtual void RefillTabs();
};

// The installed host, or the built-in one.
ILyricWindowHost& GetLyricWindowHost();
// Installs a host (null: the built-in one again); the caller keeps it alive while installed.
void SetLyricWindowHost(ILyricWindowHost* host);
