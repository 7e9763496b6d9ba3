#pragma once
// The tape deck's view of the windows: a new take makes the page panes show the play marker
// afresh, a long take that is transcribed shows the progress dialog 276, and the record light
// goes to the transport bar (nowhere while there is none).
#include "sequencer/TapeDeckHost.h"

#include <memory>

class CProgressDlg;

class CShellTapeDeckHost : public ITapeDeckHost
{
public:
    CShellTapeDeckHost();
    ~CShellTapeDeckHost() override;
    void SendTransportCommand(int command) override;
    void ResetPlayMarker() override;
    void BeginWait(bool withProgress) override;
    void EndWait() override;

private:
    std::unique_ptr<CProgressDlg> m_progress;
};
