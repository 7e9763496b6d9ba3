#pragma once
// IBeamHost: what beams and the beaming engine ask of the editing subsystem - the undo copies of
// the bars and track-bars a beam changes while it un-beams its notes. The editing subsystem
// installs its implementation with SetBeamHost; without one no undo copy is kept, so the score
// model and notation work on their own (headless tools, tests).
#include <cstdint>

class CTrkBar;

class IBeamHost
{
public:
    virtual ~IBeamHost() = default;

    // Lets the running task keep undo copies of the bar and the track-bar before they change
    // (CZinDoc::PrepareChange).
    virtual void PrepareChange(int16_t /*barIndex*/, CTrkBar* /*trkBar*/) {}
};

// The installed host, or the built-in one that does nothing.
IBeamHost& GetBeamHost();
// Installs a host (null: the built-in one); the caller keeps it alive while installed.
void SetBeamHost(IBeamHost* host);
