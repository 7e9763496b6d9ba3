#pragma once
// The tape deck's view of the windows: a new take makes the page panes show the play marker
// afresh, and a long take that is transcribed shows the progress dialog 276. The transport bar
// that shows the record light is not part of this version: its commands go nowhere.
#include "sequencer/TapeDeckHost.h"

#include <memory>

class CProgressDlg;

class CShellTapeDeckHost : public ITapeDeckHost
{
public:
    CShellTapeDeckHost();
    ~CShellTapeDeckHost() override;
    void ResetPlayMarker() override;
    void BeginWait(bool withProgress) override;
    void EndWait() override;

private:
    std::unique_ptr<CProgressDlg> m_progress;
};
