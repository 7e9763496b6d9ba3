#include "platform/ui/WinApp.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/IdleSuspension.h"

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
}

CWinApp::~CWinApp()
{
    delete m_idleTimer;
    m_templates.clear();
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
    return false;
}

void CWinApp::RunIdle()
{
    if (CIdleSuspension::IsActive())
        return;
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
    m_idleTimer->start(ms);
}
