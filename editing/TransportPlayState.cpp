/*
 * Answers from the sequencer's globals at each call and keeps no copy; a stopped transport has no
 * played document.
 */
#include "editing/TransportPlayState.h"

#include "sequencer/Midi.h"
#include "sequencer/TapeDeck.h"

bool CTransportPlayState::IsPlaying() const
{
    return gMidiRunning.load();
}

int CTransportPlayState::GetPlayState() const
{
    return gTransportState.load();
}

CZinDoc* CTransportPlayState::GetPlayedDocument() const
{
    return GetPlayState() == 0 ? nullptr : gTapeDeck.GetDocument();
}
