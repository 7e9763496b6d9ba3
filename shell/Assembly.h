#pragma once
// The program put together: the one place that installs every host the subsystems call through
// and the services behind them, and takes them down again in reverse order. The editor, the
// headless tool and the tests that need more than one class all go through it, so what a test
// runs is what the user runs. Read it to know what runs.
//
// Installed, in this order:
//  1. the document shell: the editing subsystem's commands, undo list and selection for every
//     document made from now on (the editor's application object, or a headless editing shell);
//  2. the score windows' host (view, page panes and the application's key and focus handling:
//     the application object; headless, the built-in host of a program without windows);
//  3. the application's notification and key entry for the document (the application object;
//     headless, the built-in one of a program without an application: notifications and keys
//     that the document leaves go nowhere, no note-value palette, the selection tool);
//  4. the score view host the document's commands draw and scroll through (it answers "no
//     window" for a document without one);
//  5. the sequencer's play state (the MIDI engine's clock and the transport's state);
//  6. the drag task factory through which items start their drags;
//  7. the items' dialogs and the dialogs the editing tasks and the document's commands run (the
//     shell's dialogs; in test mode they take the test's answers);
//  8. the routing preferences of the score model (kept in the preferences record);
//  9. the score model's view of the MIDI ports (the sequencer's device and output lists);
// 10. the undoable changes made outside a task: plain score tasks on the document's undo list;
// 11. the beams' undo copies, kept by the running task of the current document (the document
//     whose score is current);
// 12. the hosts of the marks, of clefs and key signatures and of texts: their editing commands go
//     to the current document, detached items land under their drop point, a dragged ottava
//     line is built again over its new bars;
// 13. the tracks' host: the current document marked modified and given "Setup Track...", the
//     application's notifications, the sequencer's play state, and while playing the
//     performer told of a track's new routing, mute and solo;
// 14. the score model's MIDI engine: the engine in force at each call (gMidi, which the editor's
//     start-up creates) takes the model's channel messages, patch changes and tempos and tells
//     the play position;
// 15. the instrument definitions: the name manager answers the model's bank and instrument
//     questions and the patch names, and the MIDI engine opens and closes it (MASTER.INS, then
//     INSTRMAP.INI, from the program's folder) and runs its Assign Instruments dialog;
// 16. the playback performer and the metronome behind the engine's clock, and the tape deck's
//     host (the page panes' play marker, the progress of a long take's transcription). The
//     documents' transport commands reach the tape deck (shell/TransportRoute.h), in the editor
//     and headless alike. The transcription engine transcribes a take and makes the Transcribe
//     command's task;
// 17. the MIDI file import's dialogs (Import File and its progress; in test mode they take the
//     test's answers);
// 18. the pictures of the bars and pickers, and the shell's pop-up menus as the score model's
//     pop-up menus (the track chooser);
// 19. the open progress dialog's step for long passes over a score (flowing systems onto pages
//     steps it once per system and stops on its Cancel).
// Headless, the assembly also sets the start values, looks up the fonts and keeps a screen
// artist current (as the editor's start-up does), and lists the machine's built-in synthesizer
// alone as its ports, listed open without loading its sounds. It creates no MIDI engine: the
// headless program sends nothing and plays nothing (zintool play, and a test that creates an
// engine on recording devices, hear what the model and the performer send).
//
// What these hosts do not do themselves, and what does it instead:
// the output ports reset before a new score plays (the performer resets the channels of the
// score's voices when it stops) and the tool box's palettes (the current tool is the main tool
// bar's, the selection tool where there is none).
//
// The interchange (MIDI, Encore and MusicTime files) is installed; a kind of file it does not read
// yet is refused with the model's message and the open document stays as it was.
//
// The libraries (one of each kind) are created and installed behind the chord, drum-map, guitar
// and instrument hosts: headless at once, opened from the "Libraries" folder beside the program by
// their shipped names; in the editor by the application's start-up (CreateLibraries while it sets
// up its globals, LoadLibraries with the preferences' names after the tool windows).
//
// What holds: at most one assembly exists at a time; everything it installed is removed by its
// destructor, in reverse order, and only where it is still the one installed.
#include "notation/FontChoices.h"

#include <memory>

class CArtist;
class CBeamUndoHost;
class CClefKeyCommandHost;
class CDevices;
class CPerformerTrackHost;
class CEditingShell;
class CEngineMidi;
class CFontList;
class CInstrumentsEngineHost;
class CScreenChooserPopups;
class CInterchange;
class CMidiImportDialogs;
class CItemDialogHost;
class CTaskDialogHost;
class CLibraries;
class CMarkCommandHost;
class CNameMgr;
class CPatchNames;
class CPlainTaskHost;
class CPreferencesRouting;
class CScoreWindowHost;
class CShellTapeDeckHost;
class CTakeTranscription;
class CTranscribeTaskMaker;
class CTextDropHost;
class CTransportPlayState;
class CZinApp;
class CZinDoc;
class IAppHost;
class IDocumentShell;
class IViewHost;

class CAssembly
{
public:
    struct TOptions
    {
        // The editing shell to install instead of the assembly's own (a test that watches what
        // the documents tell the tool windows that do not exist yet); kept alive by the caller.
        CEditingShell* shell = nullptr;
        // The application entry to install (a test that watches the notifications and keys the
        // document leaves, whose receivers do not exist headless); kept alive by the caller.
        IAppHost* appHost = nullptr;
    };

    // The editor: the application object is the document shell, the score windows' host and
    // the application entry; it keeps the windows. Its start-up (InitInstance) makes the
    // program-wide objects.
    explicit CAssembly(CZinApp& app);
    // Headless (the tool and the tests): an editing shell without windows, the start values,
    // the fonts and a screen artist, and the built-in synthesizer as the machine's ports.
    CAssembly();
    explicit CAssembly(const TOptions& options);
    ~CAssembly();
    CAssembly(const CAssembly&) = delete;
    CAssembly& operator=(const CAssembly&) = delete;

    // The assembly in force, or null.
    static CAssembly* Get();
    // Headless: the music font was found (without it nothing can be laid out or drawn).
    bool Ready() const { return m_ready; }
    bool IsHeadless() const { return m_app == nullptr; }
    IDocumentShell& GetShell() const { return *m_shell; }
    // The active score document: the application's, or headless the one made current last.
    CZinDoc* GetActiveDoc() const;
    // Creates and installs the libraries (their built-in contents), then opens the named ones
    // (null or empty names: the shipped names) and gives the program their allotment table.
    CLibraries& CreateLibraries();
    void LoadLibraries(const char* const names[6]);
    // The libraries; null before CreateLibraries.
    CLibraries* GetLibraries() const { return m_libraries.get(); }

private:
    void InstallHosts(IDocumentShell& shell, IViewHost* viewHost, IAppHost* appHost);
    void StartHeadless();
    void ListBuiltInPorts();

    CZinApp* m_app = nullptr;
    IDocumentShell* m_shell = nullptr;
    IViewHost* m_viewHost = nullptr;
    IAppHost* m_appHost = nullptr;
    std::unique_ptr<CEditingShell> m_ownShell;
    std::unique_ptr<CScoreWindowHost> m_windows;
    std::unique_ptr<CTransportPlayState> m_playState;
    std::unique_ptr<CItemDialogHost> m_dialogs;
    std::unique_ptr<CTaskDialogHost> m_taskDialogs;
    std::unique_ptr<CPreferencesRouting> m_routing;
    std::unique_ptr<CPlainTaskHost> m_tasks;
    std::unique_ptr<CBeamUndoHost> m_beams;
    std::unique_ptr<CMarkCommandHost> m_marks;
    std::unique_ptr<CClefKeyCommandHost> m_clefsAndKeys;
    std::unique_ptr<CTextDropHost> m_texts;
    std::unique_ptr<CPerformerTrackHost> m_tracks;
    std::unique_ptr<CEngineMidi> m_midi;
    std::unique_ptr<CInterchange> m_interchange;
    std::unique_ptr<CNameMgr> m_names;
    std::unique_ptr<CPatchNames> m_patchNames;
    std::unique_ptr<CInstrumentsEngineHost> m_engineNames;
    std::unique_ptr<CScreenChooserPopups> m_chooserPopups;
    std::unique_ptr<CShellTapeDeckHost> m_tapeDeckHost;
    std::unique_ptr<CTakeTranscription> m_takeTranscription;
    std::unique_ptr<CTranscribeTaskMaker> m_transcribeTasks;
    std::unique_ptr<CLibraries> m_libraries;
    std::unique_ptr<CMidiImportDialogs> m_midiImport;
    // Headless: the artist kept current, the device list, and what was in force before.
    std::unique_ptr<CArtist> m_artist;
    std::unique_ptr<CDevices> m_devices;
    CArtist* m_savedArtist = nullptr;
    CFontList* m_savedFonts = nullptr;
    TFontChoices m_savedFontChoices{};
    CDevices* m_savedDevices = nullptr;
    bool m_ready = true;
    CAssembly* m_previous = nullptr;
};
