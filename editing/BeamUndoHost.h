#pragma once
// The undo copies a beam asks for while it un-beams its notes (when it is deleted): the running
// task of the current document keeps the bar and the track-bar before their notes change
// (CZinDoc::PrepareChange, which reaches the task's SaveBar and SaveTrackBar), so undoing the task
// brings the beamed notes back. The current document is the one whose score the beam lies in (the
// score context's); without a document or a running task nothing is kept.
#include "notation/BeamHost.h"

class CBeamUndoHost : public IBeamHost
{
public:
    void PrepareChange(int16_t barIndex, CTrkBar* trkBar) override;
};
