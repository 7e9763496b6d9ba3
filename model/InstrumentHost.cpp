/*
 * Routes instrument requests to the installed host, or to a default that behaves as an empty
 * library.
 */
#include "model/InstrumentHost.h"

namespace {

IInstrumentHost gDefaultInstrumentHost;
IInstrumentHost* gCurrentInstrumentHost = nullptr;

} // namespace

bool IInstrumentHost::SetTrackInstrument(int, CTrack&, int)
{
    return false;
}

int IInstrumentHost::FindInstrument(const char*)
{
    return -1;
}

int IInstrumentHost::ChooseInstrument(int, int, int)
{
    // The same answer as a cancelled chooser, so callers need no separate case for a missing
    // library.
    return -1;
}

bool IInstrumentHost::GetInstrument(int, TInstrumentEntry&)
{
    // The record is left as the caller passed it.
    return false;
}

int IInstrumentHost::GetInstrumentCount() const
{
    return 0;
}

bool IInstrumentHost::GetInstrumentName(int, char*, int) const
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
