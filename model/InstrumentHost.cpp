#include "model/InstrumentHost.h"

namespace {

IInstrumentHost gDefaultInstrumentHost;
IInstrumentHost* gCurrentInstrumentHost = nullptr;

} // namespace

bool IInstrumentHost::SetTrackInstrument(int, CTrack&, int)
{
    return false;
}

IInstrumentHost& GetInstrumentHost()
{
    return gCurrentInstrumentHost ? *gCurrentInstrumentHost : gDefaultInstrumentHost;
}

void SetInstrumentHost(IInstrumentHost* host)
{
    gCurrentInstrumentHost = host;
}
