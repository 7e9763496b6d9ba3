#include "editing/AppHost.h"

#include "editing/ToolState.h"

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
    return gToolId;
}

void IAppHost::FlashMainWindow(bool) {}

IAppHost& GetAppHost()
{
    return gHost ? *gHost : gDefaultHost;
}

void SetAppHost(IAppHost* host)
{
    gHost = host;
}
