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
//  7. the items' dialogs (the shell's dialogs; in test mode they take the test's answers);
//  8. the routing preferences of the score model (kept in the preferences record);
//  9. the score model's view of the MIDI ports (the sequencer's device and output lists).
// Headless, the assembly also sets the start values, looks up the fonts and keeps a screen
// artist current (as the editor's start-up does), and lists the machine's built-in synthesizer
// alone as its ports, listed open without loading its sounds: the headless program plays nothing.
//
// Not installed, because their parts of the program are not built yet: the libraries (chords,
// drum maps, guitar frames, instruments), the instrument definitions (patch names, the name
// manager), the performer's track host, the score tasks opened outside a task, the beam, mark,
// clef and text hosts of the editing tools, the MIDI file and foreign score interchange, and the
// MIDI engine's model interface. Their built-in stand-ins are what this version does: no library
// entry is found, no name is known, no file of those kinds is read, nothing is sent.
//
// What holds: at most one assembly exists at a time; everything it installed is removed by its
// destructor, in reverse order, and only where it is still the one installed.
#include <memory>

class CArtist;
class CDevices;
class CEditingShell;
class CFontList;
class CItemDialogHost;
class CPreferencesRouting;
class CScoreWindowHost;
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
    std::unique_ptr<CPreferencesRouting> m_routing;
    // Headless: the artist kept current, the device list, and what was in force before.
    std::unique_ptr<CArtist> m_artist;
    std::unique_ptr<CDevices> m_devices;
    CArtist* m_savedArtist = nullptr;
    CFontList* m_savedFonts = nullptr;
    CDevices* m_savedDevices = nullptr;
    bool m_ready = true;
    CAssembly* m_previous = nullptr;
};
