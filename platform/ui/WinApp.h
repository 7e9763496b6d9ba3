#pragma once
// The application object: the end of every command route, the owner of the document templates
// and the idle processing. Idle work runs when events have been handled and on a short timer,
// so that idle-driven work (caret blink, following playback) keeps running while the program
// waits.
#include "platform/WinTypes.h"
#include "platform/ui/CmdTarget.h"

#include <memory>
#include <string>
#include <vector>

class CCmdUI;
class CDocTemplate;
class CRecentFileList;
class CFrameWnd;
class QTimer;

// The help engine's requests: a topic by its context id, or the contents. Context ids of a
// command and of a window or dialog resource lie above these bases.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_FINDER = 0x000B;
constexpr DWORD HID_BASE_COMMAND = 0x00010000;
constexpr DWORD HID_BASE_RESOURCE = 0x00020000;

struct THelpRequest
{
    DWORD data = 0;   // the context id (HELP_CONTEXT), else 0
    UINT command = 0; // HELP_CONTEXT or HELP_FINDER; 0: none asked yet
};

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
    // Opens the program's help at a topic or at its contents. No help engine runs here and the
    // program ships no help file: the request is kept (GetLastHelpRequest) and the user is told
    // that help could not be started.
    virtual void WinHelp(DWORD data, UINT command);
    const THelpRequest& GetLastHelpRequest() const { return m_lastHelp; }

    // Opens a recent file as a document: through the first document template in the main frame
    // here; false when it could not be opened (the document told why).
    virtual bool OpenRecentFile(const std::string& path);

private:
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    QTimer* m_idleTimer = nullptr;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    THelpRequest m_lastHelp;
};

// The one application object, or null.
CWinApp* AfxGetApp();
