#include "shell/ZinApp.h"

#include "foundation/FileLocator.h"
#include "foundation/Messages.h"
#include "foundation/Profile.h"
#include "foundation/RegKeyBase.h"
#include "foundation/Strings.h"
#include "model/NewScoreSettings.h"
#include "model/Devices.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "notation/FontMapEntry.h"
#include "notation/GuitarLib.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "sequencer/Devices.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/MidiInPorts.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/ScorePortLists.h"
#include "sequencer/TapeDeck.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/DebugWnd.h"
#include "shell/TrackWnd.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/graphic/PianoRollViewFrame.h"
#include "shell/panes/Transport.h"
#include "shell/ScriptEditorTarget.h"
#include "shell/ProgramCopies.h"
#include "shell/SplashWnd.h"
#include "shell/StartValues.h"
#include "shell/ZinView.h"
#include "shell/ZinWnd.h"
#include "shell/controls/Numeric.h"
#include "editing/Preferences.h"
#include "shell/controls/StdDlg.h"
#include "shell/dialogs/LyricWnd.h"
#include "shell/dialogs/NoteSize.h"
#include "shell/dialogs/StepWnd.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/StatBar.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

int32_t gLanguage = 0;
uint8_t gJapanese = 0;

namespace {

CZinApp* gZinApp = nullptr;

constexpr int16_t kStrAppName = 146;
constexpr int16_t kStrDefaultFile = 6611;
constexpr int16_t kStrScoreFilter = 3400;
constexpr int16_t kStrScoreExtension = 3401;
constexpr int kIdlePeriodMs = 50;
constexpr UINT kNoInputsDialog = 280;
constexpr UINT kNoOutputsDialog = 279;

const char* const kLanguages[] = {"English", "Japanese", "German",
                                  "French",  "Spanish",  "Portuguese"};

// The environment variable's value in a test run (message boxes answered by the test), else
// null: the hooks below never act in a user's run.
const char* TestSetting(const char* name)
{
    if (!IsMessageBoxTestMode())
        return nullptr;
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

CZinApp::CZinApp()
{
    gZinApp = this;
    RegisterCommands();
}

CZinApp::~CZinApp()
{
    CloseAllDocuments();
    m_stepWnd.reset();
    m_lyricWnd.reset();
    m_noteSize.reset();
    m_desktop.reset();
    if (gZinApp == this)
        gZinApp = nullptr;
}

CZinApp* CZinApp::GetApp()
{
    return gZinApp;
}

// ---- start-up ----------------------------------------------------------------------------------

bool CZinApp::InitInstance()
{
    m_starting = true;
    CScriptEditorTarget::BeforeStartUp(); // a test script's answers meet start-up's dialogs
    // One copy per user: a later copy brings the first one's window to the front and leaves.
    if (m_instance && !m_instance->Enter()) {
        m_otherCopyRuns = true;
        return false;
    }
    if (m_instance) {
        m_instance->SetRaiseHandler([this] {
            ++m_raisedCount;
            if (QMainWindow* window = m_desktop ? m_desktop->GetMainWindow() : nullptr) {
                if (window->isMinimized())
                    window->showNormal();
                window->raise();
                window->activateWindow();
            }
            if (TestSetting("ZIN_QUIT_AFTER_RAISE") && m_desktop)
                QTimer::singleShot(0, [this] {
                    if (m_desktop)
                        m_desktop->OnClose();
                });
        });
    }
    gFileLocator.InitProgramFolder(GetProgramInstance());
    // The resource library of other languages ("ZINRES.DLL") does not exist here: the program's
    // own resources serve every language.
    QApplication::setApplicationName(QString::fromLatin1(GetResString(kStrAppName).c_str()));
    CSplashWnd::ShowSplash(kSplashMinimumMs);
    if (!InitGlobals())
        return false;
    // The registry key and profile name: the settings store already works under gRegistryRoot,
    // which InitGlobals set. The File menu lists the last four files.
    LoadStdProfileSettings(kRecentFiles, GetRecentFileKey());
    RegisterDocTemplate();
    if (!CreateMainFrame())
        return false;
    if (!CreateToolWindows())
        return false;
    CSplashWnd::HideSplash(false);

    // The command line: a file named there opens; without one, the first document.
    const std::string file = GetCommandLineFile();
    if (file.empty()) {
        OpenFirstDocument();
    } else if (!OpenDocumentFile(file.c_str())) {
        return false; // the document has told why
    }
    if (m_desktop) {
        m_desktop->UpdateWindow();
        m_desktop->RestoreBarState();
    }
    StartIdleTimer(kIdlePeriodMs);
    m_starting = false;
    m_startedUp = true;
    return true;
}

void CZinApp::RegisterDocTemplate()
{
    if (!DocTemplates().empty())
        return;
    auto docTemplate = std::make_unique<CDocTemplate>(
        kDocTemplateId, [] { return std::make_unique<CZinDoc>(); }, [] { return new CZinWnd; },
        [] { return std::make_unique<CZinView>(); });
    docTemplate->SetFileFilter(GetResString(kStrScoreFilter), GetResString(kStrScoreExtension));
    AddDocTemplate(std::move(docTemplate));
}

bool CZinApp::InitGlobals()
{
    m_nextSerial = 0;
    SetStartValues();
    gLanguage = GetLanguage();
    gJapanese = gLanguage == 1;

    // The system font list and the four faces; without the music face nothing can be drawn.
    if (!RegisterMusicFont()) {
        ShowMessageId(kSeverityStop, kStrMusicFontNotFound, MB_OK);
        return false;
    }
    m_fontList = std::make_unique<CFontList>();
    m_fontList->Build();
    gFontList = m_fontList.get();
    if (!InitFontChoices(*m_fontList, AdjustFontSize(9), AdjustFontSize(12))) {
        ShowMessageId(kSeverityStop, kStrMusicFontNotFound, MB_OK);
        return false;
    }
    // The default fonts of the text styles, before the preferences replace them.
    TFontSpec styleFont = {gTextFont.font, AdjustFontSize(12), 0, 0};
    for (TFontSpec& style : gPreferences.textStyles)
        style = styleFont;
    gPreferences.textStyles[5].size = 9;                // bar numbers
    gPreferences.textStyles[8].size = 9;                // tablature
    gPreferences.textStyles[10].style = kFontStyleBold; // tempo
    gPreferences.textStyles[11] = gMusicFont;           // meters
    gPreferences.textStyles[12] = {gTextFont.font, gTextFont.size, kFontStyleBold, 0};

    m_artist = std::make_unique<CArtist>();
    gCurrentArtist = m_artist.get();

    // The libraries (allotments, chords, drum maps, expressions, instruments, font maps, guitar
    // frames) start with their built-in contents; their files are opened after the tool windows.
    if (CAssembly* assembly = CAssembly::Get())
        assembly->CreateLibraries();

    if (CreateMidiEngine() && gMidi)
        gMidi->m_inputEnabled = 1;
    gPreferences.Load();
    SyncMidiPreferences(true);
    return true;
}

int32_t CZinApp::GetLanguage()
{
    CRegKeyBase key(gRegistryRoot, "", 0, -1);
    if (!key.IsOpen())
        return 0;
    char name[64];
    key.ReadString("Language", "English", name, int32_t(sizeof name));
    for (int n = 0; n < int(std::size(kLanguages)); ++n)
        if (strcasecmp(name, kLanguages[n]) == 0)
            return n;
    return 0;
}

int16_t CZinApp::AdjustFontSize(int16_t size)
{
    return int16_t(size + (gLanguage == 1 ? 2 : 0));
}

bool CZinApp::CreateMainFrame()
{
    auto desktop = std::make_unique<CDesktop>();
    if (!desktop->LoadFrame(kMainFrameId))
        return false;
    m_desktop = std::move(desktop);
    m_pMainWnd = m_desktop.get();
    if (!m_desktop->RestoreWindowPlacement())
        m_desktop->GetMainWindow()->showMaximized();
    // The standard and main tool bars (the transport bar comes with the sequencer's bars) and
    // the status bar's panes.
    if (!m_desktop->CreateBars())
        return false;
    m_desktop->UpdateWindow();
    return true;
}

void CZinApp::UseDesktop(std::unique_ptr<CDesktop> desktop)
{
    m_desktop = std::move(desktop);
    m_pMainWnd = m_desktop.get();
}

bool CZinApp::CreateToolWindows()
{
    try {
        gMidiDevices = new CDevices;
        gMidiDevices->Enumerate();
        gMidiInPorts.LoadFromProfile();
        gMidiOutPorts.LoadFromProfile();
        bool portsChanged = false;
        if (gMidiInPorts.NeedsNoPortNotice() && !gPreferences.noMidiInputAnswered) {
            CSplashWnd::HideSplash(true);
            CStdDlg notice;
            if (notice.RunModal(int16_t(kNoInputsDialog))) {
                gPreferences.noMidiInputAnswered = 1;
            } else if (gMidi) {
                gMidi->ConfigurePorts(true);
                portsChanged = true;
            }
        }
        if (gMidiOutPorts.NeedsNoPortNotice()) {
            CSplashWnd::HideSplash(true);
            CStdDlg notice;
            if (!notice.RunModal(int16_t(kNoOutputsDialog)) && gMidi) {
                gMidi->ConfigurePorts(true);
                portsChanged = true;
            }
        }
        if (gMidi) {
            gMidi->UpdateThru();
            if (portsChanged)
                gMidi->AssignInstruments();
        }
        // The step-input window, the lyric window and the note-value panel start hidden.
        m_stepWnd = std::make_unique<CStepWnd>(m_desktop.get());
        m_stepWnd->Refresh();
        CreateLyricWindow();
        CreateGraphicWindow();
        m_noteSize = std::make_unique<CNoteSize>(m_desktop.get());
        m_noteSize->Refresh();
        LoadLibraries();
        // New scores take their text styles from the preferences and the guitar frames' library.
        gPreferences.CopyTextStylesToNewScores();
    } catch (...) {
        return false;
    }
    return true;
}

bool CZinApp::CreateLyricWindow()
{
    m_lyricWnd = std::make_unique<CLyricWnd>();
    if (!m_lyricWnd->Create(m_desktop.get())) {
        m_lyricWnd.reset();
        return false;
    }
    m_lyricWnd->SetDocument(GetActiveDoc());
    return true;
}

bool CZinApp::CreateGraphicWindow()
{
    // The graphic window starts hidden and lives until the program ends.
    m_graphicWnd = std::make_unique<CGraphicWndMgr>();
    if (!m_graphicWnd->Create(m_desktop.get())) {
        m_graphicWnd.reset();
        return false;
    }
    m_graphicWnd->SetDocument(GetActiveDoc());
    return true;
}

bool CZinApp::OpenFirstDocument()
{
    const std::string name = GetResString(kStrDefaultFile);
    const std::string path = std::string(gFileLocator.GetProgramFolder()) + "/" + name;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        // Opened as a start, not as a file of the user's: the recent files do not list it.
        CDocument* opened = DocTemplates().empty() ? nullptr
                                                   : DocTemplates().front()->OpenDocumentFile(
                                                         path.c_str(), m_desktop.get());
        if (auto* doc = dynamic_cast<CZinDoc*>(opened)) {
            // The default score is a start, not the file to save into.
            doc->SetTitle(nullptr);
            return true;
        }
    }
    if (gPreferences.newScoreAtStartup)
        OnFileNew();
    else
        NewDocumentFile();
    return true;
}

std::string CZinApp::GetCommandLineFile() const
{
    for (const std::string& argument : m_arguments)
        if (!argument.empty() && argument[0] != '-')
            return argument;
    return {};
}

// ---- idle and exit -----------------------------------------------------------------------------

bool CZinApp::OnIdle(long count)
{
    // Idle work draws only in contexts it opens itself: while a gesture runs its loop, the pane
    // dragged in holds its drawing context open, and a status field drawn there would stay on
    // the page.
    BeginDrawingNowhere();
    struct TEndDrawing
    {
        ~TEndDrawing() { EndDrawing(); }
    } endDrawing;
    const bool more = CWinApp::OnIdle(count);
    if (CStatBar* bar = m_desktop ? m_desktop->GetStatBar() : nullptr)
        bar->OnIdle();
    CZinDoc* doc = GetActiveDoc();
    if (doc != m_activeDoc) {
        if (doc)
            doc->Activate(); // makes it the active document through SetActiveDoc
        else
            SetActiveDoc(nullptr);
    }
    if (doc) {
        doc->IdleUpdate();
        if (m_stepWnd && m_stepWnd->IsVisible())
            m_stepWnd->DrainInput();
        if (m_graphicWnd && m_graphicWnd->IsVisible())
            m_graphicWnd->OnIdle();
    }
    // A score that plays behind another score window is not followed, but it still stops at its
    // end.
    if (CZinDoc* played = gTransportState != 0 ? gTapeDeck.GetDocument() : nullptr)
        if (played != doc && gTapeDeck.HasPlayedToEnd())
            played->DoCommand(kCmdStop);
    if (count == 0 && m_desktop) {
        // Window titles follow their documents; the frame names the active one.
        for (CMDIChildWnd* child : m_desktop->Children()) {
            if (auto* scoreWindow = dynamic_cast<CZinWnd*>(child)) {
                // "Score : ", the title and the mark of changes.
                QWidget* window = scoreWindow->GetWidget();
                const QString text = QString::fromLatin1(scoreWindow->GetTitleText().c_str());
                if (window && window->windowTitle() != text)
                    scoreWindow->OnUpdateFrameTitle(true);
                continue;
            }
            if (dynamic_cast<CPianoRollViewFrame*>(child))
                continue; // the graphic window's caption follows the active score
            CView* view = child->GetActiveView();
            CDocument* document = view ? view->GetDocument() : nullptr;
            QWidget* window = child->GetWidget();
            if (document && window &&
                window->windowTitle() != QString::fromLatin1(document->GetTitle().c_str()))
                window->setWindowTitle(QString::fromLatin1(document->GetTitle().c_str()));
        }
        QString title = QString::fromLatin1(GetResString(kStrAppName).c_str());
        if (doc)
            title += " - " + QString::fromLatin1(doc->GetTitle().c_str());
        if (QMainWindow* window = m_desktop->GetMainWindow();
            window && window->windowTitle() != title)
            window->setWindowTitle(title);
        if (!m_testHooksRun && m_startedUp)
            RunTestHooks();
    }
    return more;
}

int CZinApp::ExitInstance()
{
    StartIdleTimer(0);
    if (m_startedUp || (!m_starting && m_desktop)) {
        CloseAllDocuments();
        SyncMidiPreferences(false);
        gPreferences.Save();
        if (gMidi) {
            gMidi->Close();
            ShutdownMidiEngine();
        }
        gMidiOutPorts.CDevices::RemoveAll();
        gMidiInPorts.CDevices::RemoveAll();
        delete gMidiDevices;
        gMidiDevices = nullptr;
        if (gCurrentArtist == m_artist.get())
            gCurrentArtist = nullptr;
        m_artist.reset();
        if (gFontList == m_fontList.get())
            gFontList = nullptr;
        m_fontList.reset();
        m_lyricWnd.reset();
        m_graphicWnd.reset();
        m_noteSize.reset();
        m_stepWnd.reset();
        m_desktop.reset();
        m_pMainWnd = nullptr;
    }
    CSplashWnd::HideSplash(true);
    if (m_instance)
        m_instance->Leave();
    FlushSettings();
    if (m_otherCopyRuns)
        return 0; // the running copy took over
    return m_startedUp ? 0 : 1;
}

// ---- documents ---------------------------------------------------------------------------------

void CZinApp::AddDocument(CZinDoc& document)
{
    document.SetSerial(m_nextSerial++);
    m_documents.push_back(&document);
}

void CZinApp::RemoveDocument(CZinDoc& document)
{
    CEditingShell::RemoveDocument(document);
    const int32_t serial = document.GetSerial();
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [serial](const CZinDoc* doc) { return doc->GetSerial() == serial; });
    if (it != m_documents.end())
        m_documents.erase(it);
    // The step-input and lyric windows hide when the last score goes.
    if (m_documents.empty() && m_stepWnd)
        m_stepWnd->Hide();
    if (m_documents.empty() && m_graphicWnd) {
        m_graphicWnd->SetDocument(nullptr);
        m_graphicWnd->Hide();
    }
    if (m_documents.empty() && m_lyricWnd && m_lyricWnd->IsVisible()) {
        m_lyricWnd->SetDocument(nullptr); // the score is going: nothing is stored into it
        m_lyricWnd->Hide();
    }
    // The next idle pass makes the score window in front the active one again.
    SetActiveDoc(nullptr);
}

void CZinApp::SetActiveDoc(CZinDoc* document)
{
    if (ActiveNumeric) {
        ActiveNumeric->Close();
        ActiveNumeric = nullptr;
    }
    // The status bar, the main tool bar, the track list and the transport bar follow the
    // document.
    if (m_desktop) {
        if (CStatBar* bar = m_desktop->GetStatBar())
            bar->SetDocument(document);
        if (CMainToolBar* bar = m_desktop->GetMainBar())
            bar->SetDoc(document);
        if (m_lyricWnd)
            m_lyricWnd->SetDocument(document);
        if (CDebugWnd* debug = m_desktop->GetDebugWnd())
            debug->SetDocument(document);
        if (CTrackWnd* tracks = m_desktop->GetTrackWnd())
            tracks->SetDocument(document);
        if (m_graphicWnd)
            m_graphicWnd->SetDocument(document);
        if (CTransport* transport = m_desktop->GetTransport())
            transport->SetDocument(document);
    }
    if (m_stepWnd)
        m_stepWnd->SetDocument(document);
    if (document) {
        gEngraver = &document->GetEngraver();
        document->SetDrawContext();
        if (CPage* page = document->GetCursor().page)
            page->MakeCurrent();
        gFrameTextFont = document->GetScore().TextStyles().guitarFrame;
    } else {
        gFontMap = nullptr;
        UsePreferencesEngraver();
        gFrameTextFont = GetGuitarLib().GetNameFont();
        gScoreContext.score = nullptr;
        gScoreContext.document = nullptr;
    }
    m_activeDoc = document;
}

void CZinApp::GetDefaultEngraver(TEngraverSettings& settings)
{
    settings = gPreferences.engraver;
}

CZinDoc* CZinApp::GetActiveDoc() const
{
    if (!m_desktop || !m_desktop->GetMdiArea())
        return nullptr;
    // From the active window backwards through the windows last active: the first score window
    // gives the document (a piano-roll window in front leaves the score behind it active).
    QMdiArea* area = m_desktop->GetMdiArea();
    QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    CMDIChildWnd* active = m_desktop->MDIGetActive();
    std::vector<CMDIChildWnd*> candidates;
    if (active)
        candidates.push_back(active);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (CMDIChildWnd* child : m_desktop->Children())
            if (child->GetSubWindow() == *it && child != active)
                candidates.push_back(child);
    for (CMDIChildWnd* child : candidates) {
        if (!dynamic_cast<CZinWnd*>(child))
            continue; // not a score window
        CView* view = child->GetActiveView();
        if (auto* doc = dynamic_cast<CZinDoc*>(view ? view->GetDocument() : nullptr))
            return doc;
    }
    return nullptr;
}

CZinDoc* CZinApp::OpenDocumentFile(const char* path)
{
    if (!path || DocTemplates().empty())
        return nullptr;
    // A file that is open already is shown, not opened twice.
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(path, error);
    for (CZinDoc* doc : m_documents) {
        if (doc->GetPathName().empty())
            continue;
        std::error_code otherError;
        if (std::filesystem::weakly_canonical(doc->GetPathName(), otherError) == wanted && !error &&
            !otherError) {
            ActivateDocument(*doc);
            return doc;
        }
    }
    auto* doc = dynamic_cast<CZinDoc*>(DocTemplates().front()->OpenDocumentFile(path, m_desktop.get()));
    if (doc)
        AddToRecentFileList(error ? std::string(path) : wanted.string());
    return doc;
}

bool CZinApp::OpenRecentFile(const std::string& path)
{
    return OpenDocumentFile(path.c_str()) != nullptr;
}

std::string CZinApp::GetRecentFileKey()
{
    return std::string(gRegistryRoot) + "\\Recent File List";
}

CZinDoc* CZinApp::NewDocumentFile()
{
    if (DocTemplates().empty())
        return nullptr;
    CDocument* doc = DocTemplates().front()->OpenDocumentFile(nullptr, m_desktop.get());
    return dynamic_cast<CZinDoc*>(doc);
}

void CZinApp::ActivateDocument(CZinDoc& document)
{
    for (CView* view : document.GetViews())
        if (CMDIChildWnd* child = view->GetParentFrame()) {
            if (QMdiSubWindow* window = child->GetSubWindow(); window && window->isMinimized())
                window->showNormal();
            child->MDIActivate();
            return;
        }
}

bool CZinApp::SaveAllModified()
{
    for (const auto& docTemplate : DocTemplates())
        for (const auto& doc : docTemplate->Documents())
            if (!doc->SaveModified())
                return false;
    return true;
}

void CZinApp::CloseAllDocuments()
{
    for (const auto& docTemplate : DocTemplates())
        while (!docTemplate->Documents().empty())
            docTemplate->CloseDocument(docTemplate->Documents().back().get());
}

void CZinApp::OnMainFrameDestroyed()
{
    WriteTestReport("closing");
    CloseAllDocuments();
    SetActiveDoc(nullptr);
    m_lyricWnd.reset(); // their windows belong to the main window, which goes now
    m_graphicWnd.reset();
    m_noteSize.reset();
    m_stepWnd.reset();
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

// ---- test runs ---------------------------------------------------------------------------------

void CZinApp::RunTestHooks()
{
    m_testHooksRun = true;
    WriteTestReport("started");
    CScriptEditorTarget::AfterStartUp();
    if (const char* quit = TestSetting("ZIN_QUIT_AFTER_START")) {
        const int ms = std::max(0, std::atoi(quit));
        QTimer::singleShot(ms, [this] {
            if (m_desktop)
                m_desktop->OnClose();
        });
    }
}

void CZinApp::WriteTestReport(const char* phase)
{
    const char* path = TestSetting("ZIN_START_REPORT");
    if (!path)
        return;
    const std::string temporary = std::string(path) + ".part";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out)
        return;
    std::fprintf(out, "phase %s\n", phase);
    std::fprintf(out, "documents %d\n", int(m_documents.size()));
    for (CZinDoc* doc : m_documents) {
        const CScore& score = doc->GetScore();
        std::fprintf(out, "document tracks=%d bars=%d pages=%d modified=%d title=%s path=%s\n",
                     int(score.GetTrackCount()), int(score.GetBarCount()),
                     int(score.GetPageCount()), doc->IsModified() ? 1 : 0, doc->GetTitle().c_str(),
                     doc->GetPathName().c_str());
        if (CZinView* view = CZinView::FromDocument(*doc))
            std::fprintf(out, "view panes=%d pages=%d mode=%d shown=%d\n", view->GetPaneCount(),
                         int(view->GetPageCount()), view->GetViewMode(),
                         view->GetWidget() && view->GetWidget()->isVisible() ? 1 : 0);
    }
    if (m_activeDoc)
        std::fprintf(out, "active %s\n", m_activeDoc->GetTitle().c_str());
    if (QMainWindow* window = m_desktop ? m_desktop->GetMainWindow() : nullptr) {
        const QRect normal = window->isMaximized() || window->isMinimized()
                                 ? window->normalGeometry()
                                 : window->geometry();
        std::fprintf(out, "frame %d %d %d %d %s\n", normal.x(), normal.y(), normal.width(),
                     normal.height(),
                     window->isMinimized()   ? "minimized"
                     : window->isMaximized() ? "maximized"
                                             : "normal");
        std::fprintf(out, "title %s\n", window->windowTitle().toLatin1().constData());
    }
    if (m_noteSize)
        std::fprintf(out, "notesize %u shown=%d\n", m_noteSize->GetTemplateId(),
                     m_noteSize->IsVisible() ? 1 : 0);
    std::fprintf(out, "raised %d\n", m_raisedCount);
    std::fclose(out);
    std::rename(temporary.c_str(), path);
}
