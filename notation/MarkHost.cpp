/*
 * Hands out a built-in host that does nothing until another is installed; null brings it back.
 */
#include "notation/MarkHost.h"

namespace {

IMarkHost gBuiltInMarkHost;
IMarkHost* gMarkHost = nullptr;

} // namespace

IMarkHost& GetMarkHost()
{
    return gMarkHost ? *gMarkHost : gBuiltInMarkHost;
}

void SetMarkHost(IMarkHost* host)
{
    gMarkHost = host;
}
