#pragma once
// The sequencer's state as the document's commands read it: it runs while the MIDI engine's clock
// runs (gMidiRunning), in the transport's state (gTransportState: 0 stopped, 1 playing,
// 2 recording). The played document is the one the tape deck took when the transport started
// (the active one then), whichever is active now.
#include "editing/PlayStateHost.h"

class CTransportPlayState : public IPlayStateHost
{
public:
    bool IsPlaying() const override;
    int GetPlayState() const override;
    CZinDoc* GetPlayedDocument() const override;
};
