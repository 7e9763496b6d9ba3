#include "shell/TransportRoute.h"

#include "sequencer/Midi.h"
#include "sequencer/TapeDeck.h"
#include "shell/ZinApp.h"

namespace {
constexpr int kTransportWindowKind = 5;
} // namespace

bool RouteToTapeDeck(CZinDoc& document, int windowKind, int code)
{
    if (windowKind != kTransportWindowKind || code < kCmdRecord || code > kCmdPlayFromBeginning)
        return false;
    if (gTransportState == 0) {
        gTapeDeck.SetDocument(&document);
        CZinApp::SyncMidiPreferences(true);
    }
    gTapeDeck.OnCommand(code);
    return true;
}

void CHeadlessShell::BroadcastUpdate(CZinDoc& document, int windowKind, int code)
{
    if (!RouteToTapeDeck(document, windowKind, code))
        CEditingShell::BroadcastUpdate(document, windowKind, code);
}
