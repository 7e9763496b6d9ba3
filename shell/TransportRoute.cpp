/*
 * Sorts a document's notifications by window kind and tells the caller whether they are used up.
 * Only the transport kind's codes from kCmdRecord to kCmdPlayFromStart give true; the rest go on
 * to CEditingShell too, even when a window has already acted on them. The bars and windows are
 * looked up at each call, so they may come and go.
 */
#include "shell/TransportRoute.h"

#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "sequencer/TapeDeck.h"
#include "shell/TrackWnd.h"
#include "shell/ZinApp.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/StatBar.h"
#include "shell/panes/Transport.h"

namespace {
constexpr int kTrackListWindowKind = 4;
constexpr int kTransportWindowKind = 5;
} // namespace

bool RouteToTapeDeck(CZinDoc& document, int windowKind, int code)
{
    if (windowKind == kTrackListWindowKind) {
        if (CTrackWnd* tracks = CTrackWnd::Get(); tracks && tracks->GetDocument() == &document)
            tracks->OnDocNotify(code);
        return false;
    }
    if (windowKind != kTransportWindowKind)
        return false;
    if (code < kCmdRecord || code > kCmdPlayFromStart) {
        if (CTransport* bar = CTransport::Get())
            bar->OnCommandRange(UINT(code));
        return false;
    }
    if (CTransport* bar = CTransport::Get()) {
        bar->RunTransportCommand(document, code);
        return true;
    }
    // The document is attached only from state 0, so a deck in another state keeps the one it has.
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

void CHeadlessShell::UpdateStatusBar()
{
    if (CStatBar* bar = CStatBar::Get())
        bar->UpdatePanes();
}

void CHeadlessShell::PlaceCaretAtItem(CZinDoc& document, CTrkBar& trkBar, bool offscreen)
{
    // The cast gives null for a missing page window as well as for one of another class, and the
    // caret then stays put.
    if (auto* pane = dynamic_cast<CPagePane*>(document.GetPageWnd(trkBar.GetPageIndex())))
        pane->PlaceCaretAtItem(trkBar, offscreen);
}
