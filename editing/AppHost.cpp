#include "editing/AppHost.h"

namespace {

IAppHost gDefaultHost;
IAppHost* gHost = nullptr;

} // namespace

void IAppHost::OnAppCommand(unsigned) {}

bool IAppHost::OnKeyChar(unsigned, unsigned)
{
    return false;
}

bool IAppHost::NoteValueKey(int)
{
    return false;
}

int IAppHost::GetToolId() const
{
    return 900;
}

IAppHost& GetAppHost()
{
    return gHost ? *gHost : gDefaultHost;
}

void SetAppHost(IAppHost* host)
{
    gHost = host;
}
