// The commands the application object handles: those that make sense without a score (New,
// Open, About, Exit, the program options and the windows), the notifications other parts of the
// program send it, and the last stop of typed keys.
#include "shell/ZinApp.h"

#include "editing/ToolState.h"
#include "foundation/FileLocator.h"
#include "model/HoldTiming.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/TapeDeck.h"
#include "shell/AboutDlg.h"
#include "editing/ToolState.h"
#include "editing/CmdUIFilter.h"
#include "shell/Desktop.h"
#include "shell/DebugWnd.h"
#include "shell/NewDocDlg.h"
#include "shell/TrackWnd.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/TransportRoute.h"
#include "shell/ChordWnd.h"
#include "foundation/Input.h"
#include "shell/dialogs/LyricWnd.h"
#include "shell/dialogs/MetroDlg.h"
#include "shell/dialogs/PrefPage.h"
#include "shell/dialogs/RecordDlg.h"
#include "shell/dialogs/StepWnd.h"
#include "editing/Preferences.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/Transport.h"
#include "shell/panes/ToolBox.h"
#include "shell/panes/ZinToolBar.h"

#include <QApplication>
#include <QMainWindow>

#include <algorithm>
#include <cstring>

namespace {

// The open dialogs start in the documents folder of the preferences; a folder too long for the
// dialog's path starts them in their own default place rather than in a cut-off one.
void StartInDocumentFolder(TFileSpec& spec)
{
    const std::size_t length =
        ::strnlen(gPreferences.documentFolder, sizeof gPreferences.documentFolder);
    if (length < sizeof spec.path)
        std::memcpy(spec.path, gPreferences.documentFolder, length + 1);
}

constexpr int kStrOpenFilter = 3400;
constexpr int kStrImportFilter = 3301;

// Windows kinds the document passes notifications to.
constexpr int kWindowKindPianoRoll = 1;
constexpr int kWindowKindTrackList = 4;
constexpr int kWindowKindTransport = 5;
constexpr int kWindowKindLyrics = 3;

constexpr UINT kFirstTool = 900;
constexpr UINT kLastTool = 922;
// The palettes' buttons: a hundred commands each, 1000 (Notes) to 2400 (Expressions).
constexpr UINT kLastTransportControl = 2599; // the transport bar's own controls end here

void Toggle(uint8_t& flag)
{
    flag = flag ? 0 : 1;
}

} // namespace

bool CZinApp::IsSequencerRunning()
{
    return gMidiRunning.load();
}

void CZinApp::SyncMidiPreferences(bool toEngine)
{
    TPreferences& prefs = gPreferences;
    TMidiPreferences& midi = gMidiPreferences;
    if (toEngine) {
        midi.thruOn = prefs.keyboardThru != 0;
        midi.thruChannel = uint8_t(prefs.thruChannel & 15);
        if (prefs.thruPort != 0)
            midi.thruPort = uint16_t(prefs.thruPort);
        midi.thruPatch = prefs.thruPatch;
        midi.thruTranspose = prefs.thruTranspose;
        midi.clickInRecord = prefs.clickInRecord != 0;
        midi.clickInPlay = prefs.clickInPlay != 0;
        midi.clickCountOffOnly = prefs.clickCountOffOnly != 0;
        midi.countOffBars = std::max<int16_t>(prefs.countOffBars, 0);
        const TMetronomeClick* clicks[2] = {&prefs.accentClick, &prefs.normalClick};
        TMidiClick* engineClicks[2] = {&midi.accentClick, &midi.normalClick};
        for (int i = 0; i < 2; ++i)
            *engineClicks[i] = TMidiClick{clicks[i]->note, clicks[i]->velocity, clicks[i]->duration,
                                          clicks[i]->port, int16_t(clicks[i]->channel & 15)};
        midi.playDynamics = prefs.playDynamics != 0;
        midi.playTrills = prefs.playTrills != 0;
        midi.pianoLevel = uint8_t(std::clamp<int>(prefs.dynamicLevels[2], 1, 127));
        // The grid's note value: 0 breve ... 7 sixty-fourth.
        midi.quantizeTicks = int16_t(3840 >> std::clamp<int>(prefs.quantizeGrid, 0, 7));
        midi.recordMode = prefs.recordFilterMode;
        for (int i = 0; i < kRecordFilterCount; ++i)
            midi.recordFilters[i] = prefs.recordFilter[i];
        midi.splitOn = prefs.recordSplit != 0;
        midi.splitKey = uint8_t(std::clamp<int>(prefs.splitPoint, 1, 127));
        midi.autoTranscribe = prefs.autoTranscribe != 0;
        midi.oneVoicePerStaff = prefs.oneVoicePerStaff != 0;
    } else {
        prefs.keyboardThru = midi.thruOn ? 1 : 0;
        prefs.thruChannel = midi.thruChannel;
        prefs.thruPort = int16_t(midi.thruPort);
    }
}

void CZinApp::RegisterCommands()
{
    AddCommand(kCmdFileNew, [this] { OnFileNew(); });
    AddCommand(kCmdFileOpen, [this] { OnFileOpen(); });
    AddCommand(kCmdFileImport, [this] { OnFileImport(); });
    AddCommand(kCmdAppAbout, [this] { OnAppAbout(); });
    AddCommand(kCmdAppExit, [this] { OnAppExit(); });
    AddCommand(kCmdPageSetup, [this] { OnFilePrintSetup(); });
    RegisterLibraryCommands();
    for (int id : {kCmdFileNew, kCmdFileOpen, kCmdFileImport, kCmdAppExit})
        AddUpdate(id, [this](CCmdUI* cmdUI) { OnUpdateFileCommands(cmdUI); });

    auto command = [this](UINT id) { OnAppCommand(id); };
    AddCommandRange(kFirstOption, kLastOption, command);
    AddCommand(kCmdDebugBar, [this] { OnAppCommand(kCmdDebugBar); });
    AddUpdateRange(kFirstOption, kLastOption, [this](CCmdUI* cmdUI) { OnUpdateOptions(cmdUI); });
    AddCommandRange(kFirstWindowCommand, kLastWindowCommand, command);
    AddUpdateRange(kFirstWindowCommand, kLastWindowCommand,
                   [this](CCmdUI* cmdUI) { OnUpdateWindows(cmdUI); });
    AddCommandRange(kFirstTool, kLastTool, command);
    AddCommandRange(kCmdPaletteFirst, kCmdPaletteLast, command);
    AddCommandRange(kCmdRecord, kCmdPlayFromStart, command);
    AddUpdateRange(kFirstTool, kLastTool, [this](CCmdUI* cmdUI) { OnUpdateNeedsDocument(cmdUI); });
    AddUpdateRange(kCmdRecord, kCmdPlayFromStart,
                   [this](CCmdUI* cmdUI) { OnUpdateNeedsDocument(cmdUI); });
    // The transport bar's own controls (punch points and toggle, thru buttons, count-off) reach
    // it through the command route too, while it is there.
    AddCommandRange(kCmdPlayFromStart + 1, kLastTransportControl, command);
    AddUpdateRange(kCmdPlayFromStart + 1, kLastTransportControl, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(GetDesktop() && GetDesktop()->GetTransport());
    });
}

int CZinApp::GetToolId() const
{
    return gToolId;
}

void CZinApp::FlashMainWindow(bool on)
{
    if (!on || !m_desktop || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (QMainWindow* window = m_desktop->GetMainWindow())
        QApplication::alert(window);
}

void CZinApp::OnAppCommand(UINT id)
{
    CZinDoc* doc = GetActiveDoc();
    switch (id) {
    case kCmdRecord:
    case kCmdStop:
    case kCmdPlay:
    case kCmdPlayFromStart:
        if (doc)
            GetDocumentShell().DoCommand(*doc, int(id));
        return;
    case kCmdThruToVoices:
        if (doc) {
            GetDocumentShell().DoCommand(*doc, int(id));
            return;
        }
        [[fallthrough]]; // without a score: the thru settings change all the same
    case kCmdTrackOutputChanged:
    case kCmdThruChanged:
        if (doc) {
            IDocumentShell& shell = GetDocumentShell();
            shell.BroadcastUpdate(*doc, kWindowKindPianoRoll, int(id));
            shell.BroadcastUpdate(*doc, kWindowKindTrackList, int(id));
            shell.BroadcastUpdate(*doc, kWindowKindTransport, int(id));
        }
        if (gMidi)
            gMidi->UpdateThru();
        return;
    case kCmdMidiDevices:
        if (gMidi)
            gMidi->ConfigurePorts(true);
        return;
    case kCmdInstruments:
        // Assign Instruments, and through its Define button the instrument definitions.
        if (gMidi)
            gMidi->AssignInstruments();
        return;
    case kCmdKeyboardThru:
        Toggle(gPreferences.keyboardThru);
        SyncMidiPreferences(true);
        if (gMidi)
            gMidi->UpdateThru();
        return;
    case kCmdHoldTiming:
        gHoldTiming = gHoldTiming ? 0 : 1;
        return;
    case kCmdMainToolBar:
    case kCmdStandardToolBar: {
        CZinToolBar* bar = nullptr;
        if (CDesktop* desktop = GetDesktop())
            bar = id == kCmdMainToolBar ? static_cast<CZinToolBar*>(desktop->GetMainBar())
                                        : desktop->GetStandardBar();
        if (bar && bar->IsBarShown())
            bar->Hide();
        else if (bar)
            bar->Show();
        return;
    }
    case kCmdQuantizeChanged:
        if (CMainToolBar* bar = GetDesktop() ? GetDesktop()->GetMainBar() : nullptr)
            bar->OnAppNotify(id);
        return;
    case kCmdClickInRecord:
        Toggle(gPreferences.clickInRecord);
        if (gPreferences.clickInRecord)
            gPreferences.clickCountOffOnly = 0;
        SyncMidiPreferences(true);
        return;
    case kCmdClickInPlay:
        Toggle(gPreferences.clickInPlay);
        SyncMidiPreferences(true);
        return;
    case kCmdClickCountOffOnly:
        Toggle(gPreferences.clickCountOffOnly);
        if (gPreferences.clickCountOffOnly)
            gPreferences.clickInRecord = 0;
        SyncMidiPreferences(true);
        return;
    case kCmdMetronomeSound:
        CMetroDlg::RunMetronomeDialog();
        return;
    case kCmdRecordOptions:
        CRecordDlg::RunRecordOptions();
        return;
    case kCmdTransportBar:
        if (CTransport* bar = GetDesktop() ? GetDesktop()->GetTransport() : nullptr)
            bar->IsBarShown() ? bar->Hide() : bar->Show();
        return;
    case kCmdTracksWindow:
        if (CTrackWnd* tracks = GetDesktop() ? GetDesktop()->GetTrackWnd() : nullptr) {
            tracks->SetDocument(doc);
            tracks->Show();
        }
        return;
    case kCmdGraphicWindow:
        if (m_graphicWnd)
            m_graphicWnd->Show();
        return;
    case kCmdStepInput:
        if (m_stepWnd && doc) {
            m_stepWnd->SetDocument(doc);
            m_stepWnd->Show();
        }
        return;
    case kCmdLyricsWindow:
        // The chord palette and the lyric window are not shown together.
        if (CChordWnd* palette = GetDesktop() ? GetDesktop()->GetChordWnd() : nullptr)
            if (palette->IsVisible())
                palette->Hide();
        if (m_lyricWnd) {
            m_lyricWnd->SetDocument(doc);
            m_lyricWnd->Show();
        }
        return;
    case kCmdDebugBar:
        if (CDebugWnd* debug = GetDesktop() ? GetDesktop()->MakeDebugWnd() : nullptr)
            debug->ShowWith(doc);
        return;
    case kCmdPreferences:
        // The scores lay out and draw their pages again with what changed.
        if (!RunPreferences())
            return;
        for (CZinDoc* open : m_documents) {
            open->UpdatePages(false);
            open->RedrawPages();
        }
        if (doc)
            doc->UpdateAllViews(nullptr, kHintPreferencesChanged);
        return;
    default:
        break;
    }
    // A palette button's command: the palette whose hundred holds it chooses the button.
    if (id >= kCmdPaletteFirst && id <= kCmdPaletteLast) {
        if (CMainToolBar* bar = m_desktop ? m_desktop->GetMainBar() : nullptr)
            if (CToolBox* palette = bar->GetPaletteOfCommand(id))
                palette->SelectCommand(id);
        return;
    }
    // The transport bar's own commands are its own. The window commands, palette commands no
    // palette holds and the options without a dialog of their own do nothing when they arrive.
    if (id == kCmdPause || (id > kCmdPlayFromStart && id <= kLastTransportControl)) {
        if (CTransport* bar = GetDesktop() ? GetDesktop()->GetTransport() : nullptr)
            bar->OnCommandRange(id);
        return;
    }
    if ((id >= kFirstWindowCommand && id <= kLastWindowCommand) ||
        (id >= kCmdPaletteFirst && id <= kCmdPaletteLast) ||
        (id >= 36200 && id < kLastOption && id != kCmdClickInRecord && id != kCmdClickInPlay &&
         id != kCmdClickCountOffOnly))
        return;
    if (doc)
        GetDocumentShell().DoCommand(*doc, int(id));
}

void CZinApp::OnFileNew()
{
    CNewDocDlg dialog;
    if (!dialog.RunModal(kNewScoreDialogId))
        return;
    gNewScoreSettings = dialog.GetSettings();
    // Every type, a template too, is a new document: it reads the template itself and builds
    // its score from the settings, untitled.
    NewDocumentFile();
}

void CZinApp::OnFileOpen()
{
    TFileSpec spec{};
    StartInDocumentFolder(spec);
    if (!gFileLocator.AskOpenFile(spec, 0, kStrOpenFilter, 0))
        return;
    OpenDocumentFile(spec.path);
}

void CZinApp::OnFileImport()
{
    // The document reads the file by its extension: a MIDI file or a foreign score.
    TFileSpec spec{};
    StartInDocumentFolder(spec);
    if (!gFileLocator.AskOpenFile(spec, 0, kStrImportFilter, 0))
        return;
    OpenDocumentFile(spec.path);
}

void CZinApp::OnFilePrintSetup()
{
    m_printer.RunSetup();
}

void CZinApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CZinApp::OnAppExit()
{
    if (CDesktop* desktop = GetDesktop())
        desktop->OnClose();
}

// ---- command states ----------------------------------------------------------------------------

void CZinApp::OnUpdateFileCommands(CCmdUI* cmdUI)
{
    CCmdUIFilter filter(cmdUI, -1);
    cmdUI->Enable(!IsSequencerRunning());
}

void CZinApp::OnUpdateOptions(CCmdUI* cmdUI)
{
    // The toggles stay enabled while the sequencer runs; the dialogs wait for it to stop.
    CCmdUIFilter filter(cmdUI, 0);
    filter.EnableRange(kCmdAutoBeam, kCmdHoldTiming);
    filter.EnableRange(kCmdClickInRecord, kCmdClickCountOffOnly);
    if (!IsSequencerRunning()) {
        filter.EnableRange(kCmdMetronomeSound, kCmdMetronomeSound);
        filter.EnableRange(kCmdRecordOptions, kCmdMidiDevices);
        filter.EnableRange(kCmdInstruments, kCmdInstruments);
        filter.EnableRange(kCmdPreferences, kCmdPreferences);
    }
    const TPreferences& prefs = gPreferences;
    filter.SetCheckIf(kCmdAutoBeam, prefs.autoBeam);
    filter.SetCheckIf(kCmdAutoPosition, prefs.autoPosition);
    filter.SetCheckIf(kCmdAutoTranscribe, prefs.autoTranscribe);
    filter.SetCheckIf(kCmdKeyboardThru, prefs.keyboardThru);
    filter.SetCheckIf(kCmdHoldTiming, gHoldTiming != 0);
    filter.SetCheckIf(kCmdClickInRecord, prefs.clickInRecord);
    filter.SetCheckIf(kCmdClickInPlay, prefs.clickInPlay);
    filter.SetCheckIf(kCmdClickCountOffOnly, prefs.clickCountOffOnly);
}

void CZinApp::OnUpdateWindows(CCmdUI* cmdUI)
{
    // Each item is handled only when its window exists: the track list is enabled while a score is
    // open; the two tool bars and the transport bar are always enabled; each is checked while
    // shown; so are the lyric window and the graphic window (always enabled, as its window always
    // exists). The other tool windows are not part of this version and stay disabled.
    CCmdUIFilter filter(cmdUI, 0);
    CDesktop* desktop = GetDesktop();
    if (!desktop)
        return;
    if (CZinToolBar* bar = desktop->GetMainBar()) {
        filter.EnableIf(kCmdMainToolBar);
        filter.SetCheckIf(kCmdMainToolBar, bar->IsBarShown());
    }
    if (CZinToolBar* bar = desktop->GetStandardBar()) {
        filter.EnableIf(kCmdStandardToolBar);
        filter.SetCheckIf(kCmdStandardToolBar, bar->IsBarShown());
    }
    if (CTransport* bar = desktop->GetTransport()) {
        filter.EnableIf(kCmdTransportBar);
        filter.SetCheckIf(kCmdTransportBar, bar->IsBarShown());
    }
    if (CTrackWnd* tracks = desktop->GetTrackWnd()) {
        if (!m_documents.empty())
            filter.EnableIf(kCmdTracksWindow);
        filter.SetCheckIf(kCmdTracksWindow, tracks->IsVisible());
    }
    if (m_stepWnd) {
        if (!m_documents.empty())
            filter.EnableIf(kCmdStepInput);
        filter.SetCheckIf(kCmdStepInput, m_stepWnd->IsVisible());
    }
    if (m_graphicWnd) {
        filter.EnableIf(kCmdGraphicWindow);
        filter.SetCheckIf(kCmdGraphicWindow, m_graphicWnd->IsVisible());
    }
    if (m_lyricWnd) {
        if (!m_documents.empty())
            filter.EnableIf(kCmdLyricsWindow);
        filter.SetCheckIf(kCmdLyricsWindow, m_lyricWnd->IsVisible());
    }
}

void CZinApp::OnUpdateNeedsDocument(CCmdUI* cmdUI)
{
    cmdUI->Enable(!m_documents.empty());
}

// ---- the transport -----------------------------------------------------------------------------

void CZinApp::BroadcastUpdate(CZinDoc& document, int windowKind, int code)
{
    if (windowKind == kWindowKindLyrics && m_lyricWnd && m_lyricWnd->GetDocument() == &document)
        m_lyricWnd->OnCommand(code);
    if (windowKind == kWindowKindPianoRoll && m_graphicWnd)
        m_graphicWnd->OnDocNotify(code);
    if (!RouteToTapeDeck(document, windowKind, code))
        CEditingShell::BroadcastUpdate(document, windowKind, code);
}

void CZinApp::GetPlayPosition(CScore& score, int16_t& bar, int16_t& beat, int32_t& time)
{
    int32_t beatIndex = 0;
    int32_t tick = 0;
    bar = 0;
    beat = 0;
    time = 0;
    if (gTransportState == 0)
        return;
    score.GetPlayPosition(bar, beatIndex, tick);
    beat = int16_t(beatIndex);
    time = tick;
}

void CZinApp::PollTapeDeck()
{
    gTapeDeck.Poll();
}

// ---- keys and focus ----------------------------------------------------------------------------

bool CZinApp::OnKeyChar(UINT ch, UINT)
{
    // The chord palette takes the keys while it is shown; otherwise the main tool bar's tool
    // shortcuts.
    if (CChordWnd* palette = GetDesktop() ? GetDesktop()->GetChordWnd() : nullptr;
        palette && palette->IsVisible())
        return palette->HandleKey(int(ch), IsShiftDown());
    CMainToolBar* bar = GetDesktop() ? GetDesktop()->GetMainBar() : nullptr;
    return bar && bar->OnToolKey(ch);
}

void CZinApp::HandleKey(CZinDoc* document, int code, UINT flags)
{
    // The document's keys first; what it does not use comes back to OnKeyChar.
    if (document)
        document->HandleKey(code, int(flags));
    else
        OnKeyChar(UINT(code), flags);
}

bool CZinApp::CanCloseDocument(CZinDoc& document)
{
    return document.SaveModified();
}

void CZinApp::SelectPaletteButton(int toolId, int button)
{
    if (CMainToolBar* bar = GetDesktop() ? GetDesktop()->GetMainBar() : nullptr) {
        bar->SetCurrentTool(int16_t(toolId));
        if (bar->GetPalette(int16_t(toolId))) {
            // The palette publishes the button's code itself.
            bar->SelectPaletteButton(int16_t(toolId), int16_t(button));
            return;
        }
    }
    IViewHost::SelectPaletteButton(toolId, button);
}

void CZinApp::RestoreFocus()
{
    if (CZinDoc* doc = GetActiveDoc()) {
        for (CView* view : doc->GetViews()) {
            view->SetFocus();
            return;
        }
    }
    if (CDesktop* desktop = GetDesktop())
        desktop->SetFocus();
}
