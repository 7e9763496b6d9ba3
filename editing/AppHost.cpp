/*
 * Keeps one process-wide pointer to the installed host and falls back to a stateless default
 * object while that pointer is null, so callers of GetAppHost get a usable reference without a
 * null test.
 */
#include "editing/AppHost.h"

#include "editing/ToolState.h"

namespace {

// The application entry of a program without an application object.
class CHeadlessAppHost : public IAppHost
{
public:
    void OnAppCommand(unsigned) override {}
    bool OnKeyChar(unsigned, unsigned) override { return false; }
    bool NoteValueKey(int) override { return false; }
    int GetToolId() const override { return gToolId; }
    void FlashMainWindow(bool) override {}
};

CHeadlessAppHost gDefaultHost;
IAppHost* gHost = nullptr;

} // namespace

IAppHost& GetAppHost()
{
    return gHost ? *gHost : gDefaultHost;
}

void SetAppHost(IAppHost* host)
{
    gHost = host;
}
