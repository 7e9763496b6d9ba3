#pragma once
// The application object: the end of every command route, the owner of the document templates
// and the idle processing. Idle work runs when events have been handled and on a short timer,
// so that idle-driven work (caret blink, following playback) keeps running while the program
// waits.
#include "platform/ui/CmdTarget.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CFrameWnd;
class QTimer;

class CWinApp : public CCmdTarget
{
public:
    CWinApp();
    ~CWinApp() override;

    CFrameWnd* m_pMainWnd = nullptr;

    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& DocTemplates() const { return m_templates; }

    // Idle pass number count (0 first); true asks for another pass. The base updates the main
    // frame's tool-bar actions in pass 0.
    virtual bool OnIdle(long count);
    // Runs the passes until OnIdle answers false (at most 100); none while a CIdleSuspension is
    // held.
    void RunIdle();
    // Starts the idle timer with a period of ms milliseconds (0 stops it).
    void StartIdleTimer(int ms);

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    QTimer* m_idleTimer = nullptr;
};

// The one application object, or null.
CWinApp* AfxGetApp();
