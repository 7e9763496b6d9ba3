#pragma once
// What the document's commands and command states ask of the sequencer: whether it runs, in
// which state (0 stopped, 1 playing, 2 recording) and which document the performer plays. The
// program's assembly installs the sequencer's state (CTransportPlayState) with SetPlayStateHost;
// the built-in one stands for a program without a sequencer: nothing plays.
class CZinDoc;

class IPlayStateHost
{
public:
    virtual ~IPlayStateHost() = default;

    virtual bool IsPlaying() const = 0;
    virtual int GetPlayState() const = 0;
    // The document whose score the performer plays (null: none).
    virtual CZinDoc* GetPlayedDocument() const = 0;
};

// The installed host, or the built-in default.
IPlayStateHost& GetPlayStateHost();
// Installs a host (null: the default again); the caller keeps it alive while installed.
void SetPlayStateHost(IPlayStateHost* host);
