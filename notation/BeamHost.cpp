/*
 * Keeps one unowned, process-wide pointer to the host.
 */
#include "notation/BeamHost.h"

namespace {

IBeamHost gBuiltInBeamHost;
IBeamHost* gBeamHost = nullptr;

} // namespace

IBeamHost& GetBeamHost()
{
    // Chosen on each call, so a kept reference misses later installs.
    return gBeamHost ? *gBeamHost : gBuiltInBeamHost;
}

void SetBeamHost(IBeamHost* host)
{
    gBeamHost = host;
}
