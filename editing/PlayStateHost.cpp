#include "editing/PlayStateHost.h"

namespace {

// The play state of a program without a sequencer: nothing plays.
class CSilentPlayState : public IPlayStateHost
{
public:
    bool IsPlaying() const override { return false; }
    int GetPlayState() const override { return 0; }
    CZinDoc* GetPlayedDocument() const override { return nullptr; }
};

CSilentPlayState gDefaultHost;
IPlayStateHost* gHost = nullptr;

} // namespace

IPlayStateHost& GetPlayStateHost()
{
    return gHost ? *gHost : gDefaultHost;
}

void SetPlayStateHost(IPlayStateHost* host)
{
    gHost = host;
}
