#pragma once
// What the lyric task asks of the lyric window when a lyric step is undone or redone: the window
// moves to the verse the step concerns and rebuilds its verse tabs. The lyric window installs
// itself while it exists; the built-in host is that of a program without one (the headless tool,
// the importers and tests), where there is no selection to move and nothing to rebuild.
#include <cstdint>

class CZinDoc;

class ILyricWindowHost
{
public:
    virtual ~ILyricWindowHost() = default;

    // The window's current verse becomes verse; answers the one it had. A window that shows
    // another document (and the built-in host, which keeps no selection) answers verse itself.
    virtual int16_t ExchangeCurrentVerse(const CZinDoc& document, int16_t verse);
    // The document's verses changed: a window that shows them builds its tabs again.
    virtual void VersesChanged(const CZinDoc& document);
};

// The installed host, or the built-in one.
ILyricWindowHost& GetLyricWindowHost();
// Installs a host (null: the built-in one again); the caller keeps it alive while installed.
void SetLyricWindowHost(ILyricWindowHost* host);
