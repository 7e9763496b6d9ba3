/*
 * Keeps the one application object and runs its idle work, recent files and help requests. The
 * constructor publishes the object for AfxGetApp and binds the recent-file command range to its
 * handlers. A timer drives RunIdle, which repeats OnIdle. Choosing a recent file goes through
 * OpenRecentFile to the first document template; success moves the path up in the stored list,
 * failure removes it.
 */
#include "platform/ui/WinApp.h"

#include "platform/MessageBox.h"
#include "platform/ResourceStrings.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/IdleSuspension.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/RecentFileList.h"

#include <QTimer>

namespace {
CWinApp* gTheApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return gTheApp;
}

CWinApp::CWinApp()
{
    gTheApp = this;
    AddCommandRange(CRecentFileList::kFirstCommand, CRecentFileList::kLastCommand,
                    [this](UINT id) { OnOpenRecentFile(id); });
    AddUpdateRange(CRecentFileList::kFirstCommand, CRecentFileList::kLastCommand,
                   [this](CCmdUI* cmdUI) { OnUpdateRecentFileMenu(cmdUI); });
}

CWinApp::~CWinApp()
{
    // The timer's handler captures this, so it must not outlive the object. The templates are then
    // destroyed while AfxGetApp still returns this application.
    delete m_idleTimer;
    m_templates.clear();
    // Cleared only if no later application object has taken the place.
    if (gTheApp == this)
        gTheApp = nullptr;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
}

bool CWinApp::OnIdle(long count)
{
    if (count == 0 && m_pMainWnd)
        m_pMainWnd->UpdateToolActions();
    // No further pass is wanted, so with the base version RunIdle stops after pass 0.
    return false;
}

void CWinApp::RunIdle()
{
    if (CIdleSuspension::IsActive())
        return;
    // The cap returns control to the event loop even if an override keeps asking for more.
    for (long count = 0; count < 100; ++count)
        if (!OnIdle(count))
            break;
}

void CWinApp::StartIdleTimer(int ms)
{
    if (ms <= 0) {
        delete m_idleTimer;
        m_idleTimer = nullptr;
        return;
    }
    if (!m_idleTimer) {
        m_idleTimer = new QTimer;
        QObject::connect(m_idleTimer, &QTimer::timeout, [this] { RunIdle(); });
    }
    // Starting a running timer restarts it with the new period, so repeated calls keep a single
    // timer and connection.
    m_idleTimer->start(ms);
}

// ---- help --------------------------------------------------------------------------------------

void CWinApp::WinHelp(DWORD data, UINT command)
{
    // Stored before the message box, which may hold up the return until the user answers.
    m_lastHelp = THelpRequest{data, command};
    constexpr UINT kAppName = 146;
    const char* caption = FindResourceString(kAppName);
    MessageBox("Failed to launch help.", caption ? caption : "", MB_OK | MB_ICONEXCLAMATION);
}

// ---- recent files ------------------------------------------------------------------------------

void CWinApp::LoadStdProfileSettings(int maxRecent, const std::string& keyPath)
{
    m_recentFiles = std::make_unique<CRecentFileList>(maxRecent, keyPath);
    m_recentFiles->ReadList();
}

void CWinApp::AddToRecentFileList(const std::string& path)
{
    if (!m_recentFiles)
        return;
    m_recentFiles->Add(path);
    m_recentFiles->WriteList();
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI)
{
    if (m_recentFiles)
        m_recentFiles->UpdateMenu(cmdUI);
    else
        cmdUI->Enable(false);
}

void CWinApp::OnOpenRecentFile(UINT id)
{
    // An id below the first command wraps in the unsigned subtraction and becomes negative as an
    // int, which the range check below rejects.
    const int index = int(id - CRecentFileList::kFirstCommand);
    if (!m_recentFiles || index < 0 || index >= m_recentFiles->GetCount())
        return;
    // A copy: opening the file reorders the list.
    const std::string path = (*m_recentFiles)[index];
    if (!OpenRecentFile(path)) {
        m_recentFiles->Remove(index);
        m_recentFiles->WriteList();
    }
}

bool CWinApp::OpenRecentFile(const std::string& path)
{
    if (m_templates.empty())
        return false;
    // The cast gives null when the main window is missing or is not an MDI frame.
    if (!m_templates.front()->OpenDocumentFile(path.c_str(),
                                               dynamic_cast<CMDIFrameWnd*>(m_pMainWnd)))
        return false;
    AddToRecentFileList(path);
    return true;
}
