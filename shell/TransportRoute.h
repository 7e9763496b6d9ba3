#pragma once
// Where a document's notifications to its tool windows go: the document hands Record, Stop, Play
// and Play From Beginning to the transport window kind (CZinDoc::PassToTransport), and the
// program gives them to the transport bar when there is one (which hands over its count-off and
// punch settings), else straight to the tape deck with the document attached and the
// sequencer's copy of the preferences brought up to date. The transport kind's other codes reach
// the transport bar, the track list kind's the track window of that document. The editor's
// application object and the headless shell both route through here, so a test drives what the
// user drives.
#include "editing/EditingShell.h"

class CZinDoc;

// True when the notification was a transport command and went to the tape deck.
bool RouteToTapeDeck(CZinDoc& document, int windowKind, int code);

// The editing shell of a program without an application object: the same, with the transport
// routed; a status bar and score windows made beside it (tests) are kept up to date as the
// application does.
class CHeadlessShell : public CEditingShell
{
public:
    void BroadcastUpdate(CZinDoc& document, int windowKind, int code) override;
    void UpdateStatusBar() override;
    void PlaceCaretAtItem(CZinDoc& document, CTrkBar& trkBar, bool offscreen) override;
};
