#pragma once
// The sequencer's state as the document's commands read it: it runs while the MIDI engine's clock
// runs (gMidiRunning), in the transport's state (gTransportState: 0 stopped, 1 playing,
// 2 recording). The transport plays the active score, so the played document is the active one
// while the transport is not stopped.
#include "editing/PlayStateHost.h"

#include <functional>

class CTransportPlayState : public IPlayStateHost
{
public:
    // activeDocument names the active score document (null: none).
    explicit CTransportPlayState(std::function<CZinDoc*()> activeDocument);

    bool IsPlaying() const override;
    int GetPlayState() const override;
    CZinDoc* GetPlayedDocument() const override;

private:
    std::function<CZinDoc*()> m_activeDocument;
};
