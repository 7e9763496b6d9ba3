#pragma once
// The application object: one instance for the run. It starts the program (InitInstance: one copy
// per user, the splash window, the program-wide values and objects, the main frame, the MIDI port
// lists, the first document), keeps the open score documents in the order they were made and the
// one that is active, does the idle-time work, handles the commands that need no score (files,
// options, windows, About) and takes everything down again in ExitInstance. As the score
// documents' shell (the editing shell with the windows added) it hears of every document made and
// deleted and of the one made active, and every document it hears of takes its commands; as the
// score windows' host it passes the keys they leave to the document and decides whether a
// changed score may close; as the documents' application entry it takes their notifications and
// the keys they leave. The program's assembly (CAssembly) installs it as all three.
//
// What holds: `documents` lists every live CZinDoc once, in creation order; `activeDoc` is null or
// one of them and changes only through SetActiveDoc; ExitInstance touches only what a completed
// start-up made.
//
// The commands live in ZinAppCommands.cpp.
#include "editing/AppHost.h"
#include "editing/EditingShell.h"
#include "model/PrinterHolder.h"
#include "platform/ui/WinApp.h"
#include "resources/CommandIds.h"
#include "shell/ProgramCopies.h"
#include "shell/ViewHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCmdUI;
class CDesktop;
class CFontList;
class CGraphicWndMgr;
class CLyricWnd;
class CNoteSize;
class CStepWnd;
class CArtist;
class CZinDoc;

// The language of the interface: 0 English, 1 Japanese, 2 German, 3 French, 4 Spanish,
// 5 Portuguese (set at start-up from the "Language" setting).
extern int32_t gLanguage;
extern uint8_t gJapanese;

class CZinApp : public CWinApp, public CEditingShell, public IViewHost, public IAppHost
{
public:
    // The ranges of commands the application handles.
    static constexpr UINT kFirstOption = kCmdAutoBeam;
    static constexpr UINT kLastOption = 36999;
    static constexpr UINT kFirstWindowCommand = kCmdTransportBar;
    static constexpr UINT kLastWindowCommand = kCmdStandardToolBar;
    // The score document template, the main frame's resources and the New Score dialog.
    static constexpr UINT kDocTemplateId = 129;
    static constexpr UINT kMainFrameId = 128;
    static constexpr int16_t kNewScoreDialogId = 304;
    static constexpr int kSplashMinimumMs = 3000;

    CZinApp();
    ~CZinApp() override;
    // The application object, or null.
    static CZinApp* GetApp();

    // The command line's arguments after the program's name.
    void SetCommandLine(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    // The record of the running copies that start-up enters (shell/ProgramCopies.h); given by the
    // editor's main before InitInstance.
    void SetProgramCopies(std::unique_ptr<IProgramCopies> copies) { m_instance = std::move(copies); }

    // ---- start-up, idle and exit
    // False ends the program (ExitInstance still runs).
    virtual bool InitInstance();
    bool OnIdle(long count) override;
    // The program's exit code.
    virtual int ExitInstance();

    bool InitGlobals();
    // The score document template (resource 129): documents, score windows and their views.
    void RegisterDocTemplate();
    bool CreateMainFrame();
    bool CreateToolWindows();
    // The lyric window, hidden (part of CreateToolWindows); false when it cannot be made.
    bool CreateLyricWindow();
    // The graphic window's holder and its window, hidden (part of CreateToolWindows); false when
    // the window cannot be made.
    bool CreateGraphicWindow();
    // Opens "DefaultFile.zin" beside the program as an untitled score, else runs File New
    // (with the New Score dialog when the preferences ask for it at start-up).
    bool OpenFirstDocument();
    static int32_t GetLanguage();
    static int16_t AdjustFontSize(int16_t size);

    // ---- documents
    CZinDoc* GetActiveDoc() const;
    void SetActiveDoc(CZinDoc* document) override;
    void UpdateStatusBar() override;
    void AddDocument(CZinDoc& document) override;
    void RemoveDocument(CZinDoc& document) override;
    void GetDefaultEngraver(TEngraverSettings& settings) override;
    // ---- the score windows of the documents (ZinAppWindows.cpp)
    bool GetWindowPlacement(CZinDoc& document, int16_t& maximized, RECT& rect) override;
    void HideCursors(CZinDoc& document) override;
    void SetMarkerEnabled(CZinDoc& document, bool on) override;
    void PlaceCaretAtItem(CZinDoc& document, CTrkBar& trkBar, bool offscreen) override;
    void RedrawPanes(CZinDoc& document) override;
    void IdleUpdate(CZinDoc& document) override;
    // ---- the graphic window's panes in the documents' view walk
    CView* GetGraphicPane(CZinDoc& document, int row, int column) override;
    CView* GetGraphicWindow(CZinDoc& document) override;
    bool InvalidateGraphicPanes(CZinDoc& document, CView* except) override;
    const std::vector<CZinDoc*>& GetDocuments() const { return m_documents; }
    CZinDoc* GetCurrentDoc() const { return m_activeDoc; }
    // The document of a score file, shown in a new score window (or the window of that file, when
    // it is open already); null when it could not be opened (the document said why). A file
    // opened heads the recent files.
    CZinDoc* OpenDocumentFile(const char* path);
    // A recent file chosen in the File menu, opened as OpenDocumentFile does.
    bool OpenRecentFile(const std::string& path) override;
    // The settings key of the recent files.
    static std::string GetRecentFileKey();
    static constexpr int kRecentFiles = 4;
    // A new score from gNewScoreSettings in a new score window; null when it could not be made.
    CZinDoc* NewDocumentFile();
    // Asks every changed document whether to save it; false when one must stay open.
    bool SaveAllModified();
    // Closes every document and its windows (the main frame is going).
    void CloseAllDocuments();
    void OnMainFrameDestroyed();

    // ---- commands (ZinAppCommands.cpp)
    void OnAppCommand(UINT id) override;
    void OnFileNew();
    void OnFileOpen();
    // Opens a MIDI file or a foreign score as a new document.
    void OnFileImport();
    void OnAppAbout();
    void OnAppExit();
    void OnUpdateFileCommands(CCmdUI* cmdUI);
    void OnUpdateOptions(CCmdUI* cmdUI);
    void OnUpdateWindows(CCmdUI* cmdUI);
    void OnUpdateNeedsDocument(CCmdUI* cmdUI);
    // Typed keys no score took; the result of their receiver (false: nobody took them).
    bool OnKeyChar(UINT ch, UINT flags) override;
    // The main window asks for attention (its task-bar entry flashes) while on.
    void FlashMainWindow(bool on) override;
    int GetToolId() const override;
    // Page Setup without an open score: the program's own printer setup.
    void OnFilePrintSetup();
    // Gives the keyboard focus to the active score's view, else to the main window.
    void RestoreFocus() override;
    // ---- what the score windows ask of the application
    void HandleKey(CZinDoc* document, int code, UINT flags) override;
    // A score window closes only when its document's changes were saved or let go.
    bool CanCloseDocument(CZinDoc& document) override;
    // A palette button chosen from a page's context menu: its tool becomes current.
    void SelectPaletteButton(int toolId, int button) override;
    // The chord tool takes the chord palette's current choice (ZinAppLibraries.cpp).
    void StoreChordChoice() override;
    // ---- the step-input window: its chords at idle, the page's clicks and the score's keys
    bool IsStepInputShown() const override;
    void DrainStepInput() override;
    void NotifyStepInput(int code) override;
    bool NoteValueKey(int character) override;
    // ---- the transport (ZinAppCommands.cpp): the document's transport commands reach the tape
    // deck; the page panes follow its play position and poll it while it runs.
    void BroadcastUpdate(CZinDoc& document, int windowKind, int code) override;
    void GetPlayPosition(CScore& score, int16_t& bar, int16_t& beat, int32_t& time) override;
    void PollTapeDeck() override;
    // ---- libraries (ZinAppLibraries.cpp)
    // Opens each library named in the preferences (start-up, after the tool windows).
    void LoadLibraries();
    // Load Library: a library file chosen in the libraries folder, routed by its tag.
    void OnLoadLibrary();
    // Loads the library file; an allotment table also becomes the active score's, a chord
    // library redraws the active score.
    void LoadLibraryFile(const char* path);
    // The sequencer runs: file commands and the dialogs that change the MIDI set-up wait.
    static bool IsSequencerRunning();

    CDesktop* GetDesktop() const { return m_desktop.get(); }
    // The note-value panel, made hidden with the tool windows (null before).
    CNoteSize* GetNoteSize() const { return m_noteSize.get(); }
    // The step-input window, made hidden with the tool windows (null before).
    CStepWnd* GetStepWnd() const { return m_stepWnd.get(); }
    CLyricWnd* GetLyricWnd() const { return m_lyricWnd.get(); }
    // The graphic window's holder, made with the tool windows (null before).
    CGraphicWndMgr* GetGraphicWnd() const { return m_graphicWnd.get(); }
    bool IsStarting() const { return m_starting; }
    int32_t GetNextSerial() const { return m_nextSerial; }
    // Lets a test build the main frame and commands without the rest of start-up.
    void UseDesktop(std::unique_ptr<CDesktop> desktop);
    // The MIDI engine's copy of the thru and click settings follows the preferences record
    // (toEngine), or the record takes the engine's (the thru port the port lists chose).
    static void SyncMidiPreferences(bool toEngine);

private:
    void RegisterCommands();
    void RegisterLibraryCommands();
    // The first part of the command line that is not an option, or "".
    std::string GetCommandLineFile() const;
    // The window of the document: shown and activated.
    void ActivateDocument(CZinDoc& document);
    // Writes the state report a test run asks for with ZIN_START_REPORT.
    void WriteTestReport(const char* phase);
    void RunTestHooks();

    int32_t m_nextSerial = 0;
    std::vector<CZinDoc*> m_documents; // not owned: the document template owns them
    CZinDoc* m_activeDoc = nullptr;
    bool m_starting = false;
    bool m_startedUp = false;
    bool m_otherCopyRuns = false;
    bool m_testHooksRun = false;
    int m_raisedCount = 0;
    std::vector<std::string> m_arguments;
    std::unique_ptr<IProgramCopies> m_instance; // none: the only copy
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<CNoteSize> m_noteSize; // goes before the main window it floats over
    std::unique_ptr<CStepWnd> m_stepWnd;
    std::unique_ptr<CLyricWnd> m_lyricWnd;        // likewise
    std::unique_ptr<CGraphicWndMgr> m_graphicWnd; // goes before the main frame it lives in
    std::unique_ptr<CFontList> m_fontList;
    std::unique_ptr<CArtist> m_artist;
    // The printer that Page Setup chooses while no score is open.
    CPrinterHolder m_printer;
};
