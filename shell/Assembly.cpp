/*
 * Wires the program together by creating the host objects, keeping them in the assembly's members
 * and handing raw pointers to program-wide setters and globals. The editor's constructor only
 * installs hosts; the headless ones first set start values, ports and fonts, then install hosts,
 * then create and open the libraries. The destructor undoes the wiring while the members are still
 * alive, since they are freed only after its body has run. Its checks against the host now in
 * force keep it from removing a replacement that someone else installed.
 */
#include "shell/Assembly.h"

#include "editing/AppHost.h"
#include "editing/BeamUndoHost.h"
#include "editing/ClefKeyCommandHost.h"
#include "editing/DocumentTrackHost.h"
#include "editing/EditingShell.h"
#include "editing/MarkCommandHost.h"
#include "editing/PlainTaskHost.h"
#include "editing/PlayStateHost.h"
#include "editing/ScoreViewHost.h"
#include "editing/TaskDialogs.h"
#include "editing/TranscribeTasks.h"
#include "editing/TransportPlayState.h"
#include "editing/mouse/DragTaskMaker.h"
#include "InstrMgr/NameMgr.h"
#include "InstrMgr/PatchNames.h"
#include "interchange/Interchange.h"
#include "interchange/TakeTranscription.h"
#include "interchange/TranscribeTaskMaker.h"
#include "libraries/Libraries.h"
#include "model/DocumentShell.h"
#include "model/DragTaskFactory.h"
#include "model/Midi.h"
#include "model/ProgressStep.h"
#include "model/RoutingPreferences.h"
#include "model/ScoreInterchange.h"
#include "model/ScoreContext.h"
#include "model/ScoreTaskHost.h"
#include "model/TrackHost.h"
#include "notation/Artist.h"
#include "notation/BeamHost.h"
#include "notation/ClefKeyHost.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "notation/ItemDialogs.h"
#include "notation/MarkHost.h"
#include "notation/TextHost.h"
#include "platform/Fonts.h"
#include "platform/midi/FluidSynthBackend.h"
#include "platform/midi/MidiSystem.h"
#include "resources/CommandIds.h"
#include "sequencer/Devices.h"
#include "sequencer/Metronome.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/Performer.h"
#include "sequencer/TakeTranscriber.h"
#include "sequencer/TapeDeck.h"
#include "sequencer/ScorePortLists.h"
#include "shell/AppCursors.h"
#include "shell/EngineMidi.h"
#include "shell/InstrumentsEngineHost.h"
#include "shell/PerformerTrackHost.h"
#include "shell/PreferencesRouting.h"
#include "shell/ScoreWindowHost.h"
#include "shell/ScreenChooserPopups.h"
#include "shell/ShellTapeDeckHost.h"
#include "shell/StartValues.h"
#include "shell/TextDropHost.h"
#include "shell/TransportRoute.h"
#include "shell/controls/ProgressDlg.h"
#include "shell/ViewHost.h"
#include "shell/BarBitmaps.h"
#include "shell/InstrumentIcons.h"
#include "shell/ZinApp.h"
#include "shell/controls/PopupMenu.h"
#include "shell/dialogs/ItemDialogHost.h"
#include "shell/dialogs/MidiImportDialogs.h"
#include "shell/dialogs/TaskDialogHost.h"

#include <vector>

namespace {

// The newest assembly; the one before it is kept in its m_previous and comes back when it is
// destroyed.
CAssembly* gAssembly = nullptr;

// The system's fonts, listed once for the run: the list does not change while the program runs.
CFontList& SystemFontList()
{
    // Being static, the list keeps one address for the whole run, which the destructor compares
    // with gFontList to see whether the headless list is still in force.
    static CFontList list;
    static bool built = false;
    if (!built) {
        list.Build();
        built = true;
    }
    return list;
}

// Puts a host back to the built-in one when it is still the one installed.
template <class THost> void Remove(THost& (*get)(), void (*set)(THost*), THost* installed)
{
    // Hosts are compared by address, and a null one, such as an application entry that was never
    // given, is skipped. Callers cast to the interface type because THost must come out the same
    // from all three arguments.
    if (installed && &get() == installed)
        set(nullptr);
}

} // namespace

// The application object fills all three roles. Fonts, ports and libraries are not touched here,
// so the saved values stay unused and the destructor skips restoring them.
CAssembly::CAssembly(CZinApp& app) : m_app(&app)
{
    InstallHosts(app, &app, &app);
}

CAssembly::CAssembly() : CAssembly(TOptions{}) {}

// m_app stays null, which is what IsHeadless reads. A missing music font does not stop
// construction: hosts and libraries are still set up, and the caller has to ask Ready.
CAssembly::CAssembly(const TOptions& options)
{
    CEditingShell* shell = options.shell;
    // A shell given by the caller is used through a plain pointer and never freed here, so it must
    // outlive the assembly; only the fallback is owned.
    if (!shell) {
        m_ownShell = std::make_unique<CHeadlessShell>();
        shell = m_ownShell.get();
    }
    StartHeadless();
    InstallHosts(*shell, nullptr, options.appHost);
    CreateLibraries();
    LoadLibraries(nullptr);
}

CLibraries& CAssembly::CreateLibraries()
{
    // Later calls return the same object without installing it again, so LoadLibraries can call
    // this whether or not the libraries already exist.
    if (!m_libraries) {
        m_libraries = std::make_unique<CLibraries>();
        m_libraries->Install();
    }
    return *m_libraries;
}

void CAssembly::LoadLibraries(const char* const names[6])
{
    CreateLibraries().LoadInitial(names);
}

void CAssembly::InstallHosts(IDocumentShell& shell, IViewHost* viewHost, IAppHost* appHost)
{
    // Recorded before the first host is installed, so Get already answers with this assembly while
    // the rest is being put in place.
    m_previous = gAssembly;
    gAssembly = this;
    m_shell = &shell;
    m_viewHost = viewHost;
    m_appHost = appHost;
    SetDocumentShell(m_shell);
    CAppCursors::Install();
    // A null view host or application entry leaves the one in force untouched, and the destructor
    // skips it in the same way.
    if (m_viewHost)
        SetViewHost(m_viewHost);
    if (m_appHost)
        SetAppHost(m_appHost);
    m_windows = std::make_unique<CScoreWindowHost>();
    SetScoreViewHost(m_windows.get());
    m_playState = std::make_unique<CTransportPlayState>();
    SetPlayStateHost(m_playState.get());
    // The drag task maker is not owned here; the destructor asks for the same object again to
    // recognise it.
    SetDragTaskFactory(&DragTaskMaker());
    m_dialogs = std::make_unique<CItemDialogHost>();
    SetItemDialogs(m_dialogs.get());
    m_taskDialogs = std::make_unique<CTaskDialogHost>();
    SetTaskDialogs(m_taskDialogs.get());
    m_routing = std::make_unique<CPreferencesRouting>();
    SetRoutingPreferences(m_routing.get());
    InstallScorePortLists();
    m_tasks = std::make_unique<CPlainTaskHost>();
    SetScoreTaskHost(m_tasks.get());
    m_beams = std::make_unique<CBeamUndoHost>();
    SetBeamHost(m_beams.get());
    m_marks = std::make_unique<CMarkCommandHost>();
    SetMarkHost(m_marks.get());
    m_clefsAndKeys = std::make_unique<CClefKeyCommandHost>();
    SetClefKeyHost(m_clefsAndKeys.get());
    m_texts = std::make_unique<CTextDropHost>();
    SetTextHost(m_texts.get());
    m_tracks = std::make_unique<CPerformerTrackHost>();
    SetTrackHost(m_tracks.get());
    m_midi = std::make_unique<CEngineMidi>();
    SetMidi(m_midi.get());
    m_interchange = std::make_unique<CInterchange>();
    SetScoreInterchange(m_interchange.get());
    m_names = std::make_unique<CNameMgr>();
    SetNameMgr(m_names.get());
    m_patchNames = std::make_unique<CPatchNames>();
    SetPatchNames(m_patchNames.get());
    // Built on the name manager, which therefore has to be created first. The member order in the
    // class also frees this object before the name manager.
    m_engineNames = std::make_unique<CInstrumentsEngineHost>(*m_names);
    gMidiEngineHost = m_engineNames.get();
    m_chooserPopups = std::make_unique<CScreenChooserPopups>();
    SetChooserPopups(m_chooserPopups.get());
    // The performer and the metronome are program-wide objects, so only the pointers change here.
    // The destructor puts the default clients back rather than null.
    gPerformerClient = &gPerformer;
    gMetronomeClient = &gMetronome;
    m_tapeDeckHost = std::make_unique<CShellTapeDeckHost>();
    SetTapeDeckHost(m_tapeDeckHost.get());
    m_takeTranscription = std::make_unique<CTakeTranscription>();
    SetTakeTranscriber(m_takeTranscription.get());
    m_transcribeTasks = std::make_unique<CTranscribeTaskMaker>();
    SetTranscribeTasks(m_transcribeTasks.get());
    m_midiImport = std::make_unique<CMidiImportDialogs>();
    SetMidiImportHost(m_midiImport.get());
    // Long passes over a score step the open progress dialog (and stop on its Cancel).
    SetProgressStep(&StepProgress);
    // The bars' pictures, and the shell's pop-up menus for the score's choosers.
    RegisterBarBitmaps();
    RegisterInstrumentIcons();
    SetPopupMenuFactory(&CPopupMenu::Create);
}

void CAssembly::StartHeadless()
{
    SetStartValues();
    // Saved before anything below replaces them, for the destructor to put back. The start values
    // are already set by now, so the font choices saved are those in force after that step.
    m_savedFonts = gFontList;
    m_savedFontChoices = CurrentFontChoices();
    m_savedArtist = gCurrentArtist;
    // Listed ahead of the font checks, so the ports are there even when the music font is missing
    // and the function returns early.
    ListBuiltInPorts();
    if (!RegisterMusicFont()) {
        m_ready = false;
        return;
    }
    CFontList& fonts = SystemFontList();
    // Set before the font choices are tried, so a failure there leaves the list in force with no
    // artist made. The destructor therefore tests the artist and the list separately.
    gFontList = &fonts;
    if (!InitFontChoices(fonts)) {
        m_ready = false;
        return;
    }
    // The screen artist the editor keeps current between drawings: layout measures texts with it.
    m_artist = std::make_unique<CArtist>();
    gCurrentArtist = m_artist.get();
}

void CAssembly::ListBuiltInPorts()
{
    // The synthesizer is listed without being opened: its sounds are never loaded here.
    std::vector<std::unique_ptr<IMidiBackend>> backends;
    backends.push_back(std::make_unique<CFluidSynthBackend>(false));
    // The MIDI system takes over the backends; the vector is given up by the move.
    CMidiSystem::Get().Install(std::move(backends));
    m_devices = std::make_unique<CDevices>();
    // The earlier device list is kept so that the destructor can restore it before this one is
    // freed.
    m_savedDevices = gMidiDevices;
    gMidiDevices = m_devices.get();
    ListBuiltInSynthesizer(*m_devices, gMidiOutPorts);
}

CAssembly::~CAssembly()
{
    SetPopupMenuFactory(nullptr);
    // The setter hands back the step it replaces, so the step is cleared first and examined
    // afterwards.
    if (const TProgressStep step = SetProgressStep(nullptr); step != &StepProgress)
        SetProgressStep(step); // another's step stays
    Remove(GetMidiImportHost, SetMidiImportHost,
           static_cast<IMidiImportHost*>(m_midiImport.get()));
    // Playback or recording is stopped while the tape deck's host, the performer and the metronome
    // are still connected; only then does the deck let go of its document.
    if (gTransportState != 0)
        gTapeDeck.OnCommand(kCmdStop);
    gTapeDeck.SetDocument(nullptr);
    // This getter and the transcriber's return pointers, not references, so they are compared
    // directly instead of through Remove.
    if (GetTranscribeTasks() == m_transcribeTasks.get())
        SetTranscribeTasks(nullptr);
    if (GetTakeTranscriber() == m_takeTranscription.get())
        SetTakeTranscriber(nullptr);
    Remove(GetTapeDeckHost, SetTapeDeckHost, static_cast<ITapeDeckHost*>(m_tapeDeckHost.get()));
    if (gMetronomeClient == &gMetronome)
        gMetronomeClient = GetDefaultMetronomeClient();
    if (gPerformerClient == &gPerformer)
        gPerformerClient = GetDefaultPerformerClient();
    if (gMidiEngineHost == m_engineNames.get())
        gMidiEngineHost = GetDefaultMidiEngineHost();
    Remove(GetChooserPopups, SetChooserPopups, static_cast<IChooserPopups*>(m_chooserPopups.get()));
    Remove(GetPatchNames, SetPatchNames, static_cast<IPatchNames*>(m_patchNames.get()));
    Remove(GetNameMgr, SetNameMgr, static_cast<INameMgr*>(m_names.get()));
    // Freed here instead of with the other members, so the libraries go while the shell and the
    // score, track and task hosts are still installed.
    m_libraries.reset();
    Remove(GetScoreInterchange, SetScoreInterchange,
           static_cast<IScoreInterchange*>(m_interchange.get()));
    Remove(GetMidi, SetMidi, static_cast<IMidi*>(m_midi.get()));
    Remove(GetTrackHost, SetTrackHost, static_cast<ITrackHost*>(m_tracks.get()));
    Remove(GetTextHost, SetTextHost, static_cast<ITextHost*>(m_texts.get()));
    Remove(GetClefKeyHost, SetClefKeyHost, static_cast<IClefKeyHost*>(m_clefsAndKeys.get()));
    Remove(GetMarkHost, SetMarkHost, static_cast<IMarkHost*>(m_marks.get()));
    Remove(GetBeamHost, SetBeamHost, static_cast<IBeamHost*>(m_beams.get()));
    Remove(GetScoreTaskHost, SetScoreTaskHost, static_cast<IScoreTaskHost*>(m_tasks.get()));
    RemoveScorePortLists();
    Remove(GetRoutingPreferences, SetRoutingPreferences,
           static_cast<IRoutingPreferences*>(m_routing.get()));
    if (FindTaskDialogs() == m_taskDialogs.get())
        SetTaskDialogs(nullptr);
    Remove(GetItemDialogs, SetItemDialogs, static_cast<IItemDialogs*>(m_dialogs.get()));
    Remove(GetDragTaskFactory, SetDragTaskFactory,
           static_cast<IDragTaskFactory*>(&DragTaskMaker()));
    Remove(GetPlayStateHost, SetPlayStateHost, static_cast<IPlayStateHost*>(m_playState.get()));
    Remove(GetScoreViewHost, SetScoreViewHost, static_cast<IScoreViewHost*>(m_windows.get()));
    Remove(GetAppHost, SetAppHost, m_appHost);
    Remove(GetViewHost, SetViewHost, m_viewHost);
    Remove(GetDocumentShell, SetDocumentShell, m_shell);
    // Only the headless start replaced the fonts, artist and devices, so only then is there
    // something to restore.
    if (IsHeadless()) {
        if (m_artist && gCurrentArtist == m_artist.get())
            gCurrentArtist = m_savedArtist;
        if (gFontList == &SystemFontList()) {
            gFontList = m_savedFonts;
            RestoreFontChoices(m_savedFontChoices);
        }
        if (m_devices) {
            // The qualified call runs the base class's RemoveAll even if the output ports' class
            // has its own. The ports are emptied while the device list they were filled with still
            // exists.
            gMidiOutPorts.CDevices::RemoveAll();
            if (gMidiDevices == m_devices.get())
                gMidiDevices = m_savedDevices;
        }
    }
    // If a newer assembly is in force, it stays so.
    if (gAssembly == this)
        gAssembly = m_previous;
}

CAssembly* CAssembly::Get()
{
    return gAssembly;
}

// Looked up on each call, so the answer follows the current document and should not be kept across
// a switch.
CZinDoc* CAssembly::GetActiveDoc() const
{
    if (m_app)
        return m_app->GetCurrentDoc();
    return gScoreContext.document;
}
