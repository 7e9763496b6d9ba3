#pragma once
// The application object: the end of every command route, the owner of the document templates
// and the idle processing. Idle work runs when events have been handled and on a short timer,
// so that idle-driven work (caret blink, following playback) keeps running while the program
// waits.
#include "platform/ui/CmdTarget.h"

#include <memory>
#include <string>
#include <vector>

class CCmdUI;
class CDocTemplate;
class CRecentFileList;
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

    // ---- the File menu's recent files
    // Makes the list of at most maxRecent files and reads it from the settings key (a path below
    // HKEY_CURRENT_USER); until then the menu's "Recent File" item stays greyed.
    void LoadStdProfileSettings(int maxRecent, const std::string& keyPath);
    // A file just opened or saved under a new name heads the list, which is saved at once.
    void AddToRecentFileList(const std::string& path);
    CRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }
    // The entry of the command chosen in the File menu is opened; one that cannot be opened leaves
    // the list.
    void OnOpenRecentFile(UINT id);
    // Opens a recent file as a document: through the first document template in the main frame
    // here; false when it could not be opened (the document told why).
    virtual bool OpenRecentFile(const std::string& path);

private:
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    QTimer* m_idleTimer = nullptr;
    std::unique_ptr<CRecentFileList> m_recentFiles;
};

// The one application object, or null.
CWinApp* AfxGetApp();
