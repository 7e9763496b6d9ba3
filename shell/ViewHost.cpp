#include "shell/ViewHost.h"

#include "editing/ToolState.h"
#include "editing/tools/QuickNote.h"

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

int IViewHost::GetToolId() const
{
    return gToolId;
}

int IViewHost::GetToolButton() const
{
    return gToolButton;
}

int IViewHost::GetEntryMode() const
{
    return gEntryMode;
}

void IViewHost::EnterQuickNote(CZinDoc& document)
{
    CQuickNote::Enter(document);
}

void IViewHost::SelectPaletteButton(int toolId, int button)
{
    gToolId = int16_t(toolId);
    gToolButton = int16_t(button);
}
