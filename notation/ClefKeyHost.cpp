/*
 * Keeps the installed host pointer, without owning it, and falls back to the built-in host.
 */
#include "notation/ClefKeyHost.h"

namespace {

IClefKeyHost gBuiltInClefKeyHost;
IClefKeyHost* gClefKeyHost = nullptr;

} // namespace

IClefKeyHost& GetClefKeyHost()
{
    return gClefKeyHost ? *gClefKeyHost : gBuiltInClefKeyHost;
}

void SetClefKeyHost(IClefKeyHost* host)
{
    gClefKeyHost = host;
}
