#include "shell/ViewHost.h"

namespace {
IViewHost gDefaultViewHost;
IViewHost* gViewHost = nullptr;
} // namespace

IViewHost& GetViewHost()
{
    return gViewHost ? *gViewHost : gDefaultViewHost;
}

void SetViewHost(IViewHost* host)
{
    gViewHost = host;
}
