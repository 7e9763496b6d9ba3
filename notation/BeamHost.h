#pragma once
// IBeamHost: what beams and the beaming engine ask of the editing subsystem - the beam's drag
// task and the running drag's state, and the undo copies of the bars and track-bars a beam
// changes while it un-beams its notes. The editing subsystem installs its implementation with
// SetBeamHost; without one no drag task is made, no drag runs and no undo copy is kept, so the
// score model and notation work on their own (headless tools, tests).
#include <cstdint>

class CBeam;
class CDragTask;
class CTrkBar;

class IBeamHost
{
public:
    virtual ~IBeamHost() = default;

    // A new drag task for the beam (CDragBeam), or null.
    virtual CDragTask* CreateDragTask(CBeam& /*beam*/, int16_t /*hitPart*/) { return nullptr; }
    // The running drag: the beam part it holds and its step since the last call in layout units
    // (x right, y down); false when no drag runs.
    virtual bool GetDragStep(CDragTask* /*task*/, int& /*part*/, int& /*dx*/, int& /*dy*/)
    {
        return false;
    }
    // True when the drag moved the beam.
    virtual bool DragMoved(CDragTask* /*task*/) { return false; }
    // Lets the running task keep undo copies of the bar and the track-bar before they change
    // (CZinDoc::PrepareChange).
    virtual void PrepareChange(int16_t /*barIndex*/, CTrkBar* /*trkBar*/) {}
};

// The installed host, or the built-in one that does nothing.
IBeamHost& GetBeamHost();
// Installs a host (null: the built-in one); the caller keeps it alive while installed.
void SetBeamHost(IBeamHost* host);
