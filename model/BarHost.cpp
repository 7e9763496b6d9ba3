/*
 * Keeps the installed host pointer, with a built-in host as fallback.
 */
#include "model/BarHost.h"

namespace {

IBarHost gBuiltInBarHost;
IBarHost* gBarHost = nullptr;

} // namespace

IBarHost& GetBarHost()
{
    return gBarHost ? *gBarHost : gBuiltInBarHost;
}

void SetBarHost(IBarHost* host)
{
    gBarHost = host;
}
