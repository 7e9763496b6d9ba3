/*
 * Passes the deck's commands on to the transport bar if there is one, and owns the progress dialog
 * of a wait; an empty m_progress means that no dialog is up.
 */
#include "shell/ShellTapeDeckHost.h"

#include "shell/controls/ProgressDlg.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/Transport.h"

namespace {
constexpr int16_t kTakeProgressDialog = 276;
} // namespace

CShellTapeDeckHost::CShellTapeDeckHost() = default;

CShellTapeDeckHost::~CShellTapeDeckHost()
{
    EndWait();
}

void CShellTapeDeckHost::SendTransportCommand(int command)
{
    if (CTransport* bar = CTransport::Get())
        bar->OnCommandRange(UINT(command));
}

void CShellTapeDeckHost::ResetPlayMarker()
{
    gPlayBeat = -1;
}

void CShellTapeDeckHost::BeginWait(bool withProgress)
{
    // A wait begun while another is open closes the earlier dialog first.
    EndWait();
    if (!withProgress)
        return;
    m_progress = std::make_unique<CProgressDlg>();
    // A dialog that fails to open is dropped, and the wait goes on without one.
    if (!m_progress->Open(kTakeProgressDialog))
        m_progress.reset();
}

void CShellTapeDeckHost::EndWait()
{
    if (m_progress) {
        m_progress->Close();
        m_progress.reset();
    }
}
