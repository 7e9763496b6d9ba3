/*
 * Holds the current host pointer and hands out a do-nothing host, apart from message boxes, while
 * none is set.
 */
#include "InstrMgr/InstrMgrHostApp.h"

#include "foundation/Messages.h"
#include "platform/MessageBox.h"

namespace {

// The host of definitions that no name manager opened.
class CBareInstrMgrHost : public IInstrMgrHostApp
{
public:
    int16_t GetOutputCount() override { return 0; }
    std::string GetOutputName(int) override { return std::string(); }
    void ShowStatus(const std::string&) override {}
    // The leading :: picks the global function, not this method.
    void ShowMessage(const char* text) override { ::ShowMessage(kSeverityNote, text, MB_OK); }
    void OnDefinitionsChanged() override {}
};

CBareInstrMgrHost gBareHost;
IInstrMgrHostApp* gInstrMgrHost = nullptr;

} // namespace

IInstrMgrHostApp& GetInstrMgrHost()
{
    return gInstrMgrHost ? *gInstrMgrHost : gBareHost;
}

void SetInstrMgrHost(IInstrMgrHostApp* host)
{
    // The host is not owned; pass null before destroying it.
    gInstrMgrHost = host;
}
