#include "editing/PlayStateHost.h"

namespace {

IPlayStateHost gDefaultHost;
IPlayStateHost* gHost = nullptr;

} // namespace

bool IPlayStateHost::IsPlaying() const
{
    return false;
}

int IPlayStateHost::GetPlayState() const
{
    return 0;
}

CZinDoc* IPlayStateHost::GetPlayedDocument() const
{
    return nullptr;
}

IPlayStateHost& GetPlayStateHost()
{
    return gHost ? *gHost : gDefaultHost;
}

void SetPlayStateHost(IPlayStateHost* host)
{
    gHost = host;
}
