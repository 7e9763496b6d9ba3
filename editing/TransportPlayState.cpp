#include "editing/TransportPlayState.h"

#include "sequencer/Midi.h"

CTransportPlayState::CTransportPlayState(std::function<CZinDoc*()> activeDocument)
    : m_activeDocument(std::move(activeDocument))
{
}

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
    if (GetPlayState() == 0 || !m_activeDocument)
        return nullptr;
    return m_activeDocument();
}
