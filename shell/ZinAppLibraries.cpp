// The application's library commands: Load Library, the Edit Library commands that open each
// library's dialog, and the libraries' start-up from the preferences.
#include "foundation/FileLocator.h"
#include "libraries/AllotLib.h"
#include "libraries/ChordLib.h"
#include "libraries/InstLib.h"
#include "libraries/Libraries.h"
#include "libraries/Library.h"
#include "model/AllotTable.h"
#include "model/DocumentShell.h"
#include "model/ZinDoc.h"
#include "platform/ui/CmdUI.h"
#include "shell/Assembly.h"
#include "shell/ChordView.h"
#include "shell/ChordWnd.h"
#include "shell/dialogs/LyricWnd.h"
#include "shell/Desktop.h"
#include "shell/ZinApp.h"
#include "editing/Preferences.h"
#include "shell/dialogs/AllotDlg.h"
#include "shell/dialogs/ChordDlg.h"
#include "shell/dialogs/DrumDlg.h"
#include "shell/dialogs/ExpLibDlg.h"
#include "shell/dialogs/GuitarFrameDlg.h"
#include "shell/dialogs/InstDlg.h"

#include "foundation/Messages.h"
#include "platform/MessageBox.h"
#include "resources/CommandIds.h"
#include "sequencer/MidiEvent.h"
#include "sequencer/Queue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kStrLibraryFilter = 3501;
constexpr int16_t kStrChordNotFound = 10000;

// The Edit Library commands, each running its library's dialog; a null action is a dialog that
// is not part of the program yet (the command is shown disabled).
struct TLibraryCommand
{
    UINT id;
    bool (*edit)();
};
const TLibraryCommand kLibraryCommands[] = {
    {32810, [] { return CAllotDlg::EditTable(nullptr, true); }},
    {32811, [] { return CChordDlg::Edit(); }},
    {32812, [] { return CDrumDlg::Edit(); }},
    {32813, [] { return CExpLibDlg::Edit(); }},
    {32814, [] { return CGuitarFrameDlg::Edit(); }},
    {32815, [] { return CInstDlg::Edit(); }},
};

// Opens the file and reads its tag as the library load will; when that fails, the system's own
// report of the failure is shown and false returned.
bool LibraryFileReadable(const char* path)
{
    errno = 0;
    std::FILE* file = std::fopen(path, "rb");
    int error = errno;
    if (file) {
        char tag[4];
        const std::size_t read = std::fread(tag, 1, sizeof tag, file);
        error = read < sizeof tag && std::ferror(file) ? (errno ? errno : EIO) : 0;
        std::fclose(file);
    }
    if (file && error == 0)
        return true;
    const std::string text = std::string(path) + "\n" + std::strerror(error ? error : ENOENT) + ".";
    MessageBox(text.c_str(), "Zinfonia", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace

void CZinApp::LoadLibraries()
{
    CAssembly* assembly = CAssembly::Get();
    if (!assembly)
        return;
    CLibraries& libraries = assembly->CreateLibraries();
    libraries.Chord().SetNoteNameStyle(gPreferences.noteNames);
    libraries.Inst().SetDefaultPort(gPreferences.remapPort);
    // A chord the library lacks goes to the chord dialog as if it were played there.
    libraries.Chord().m_openWithNotes = [this](int count, const uint8_t* pitches, bool ask) {
        if (ask && ShowMessageId(kSeverityNote, kStrChordNotFound, MB_YESNO) != IDYES)
            return;
        for (int n = 0; n < count; ++n)
            for (uint8_t status : {uint8_t(0x90), uint8_t(0x80)}) {
                const TMidiEvent event{0, status, pitches[n], 64, 0};
                gInputQueue.PutEvent(&event);
            }
        OnCmdMsg(kCmdChordSymbols, CN_COMMAND, nullptr);
    };
    libraries.Chord().m_paletteRelayout = [] {
        if (CChordWnd* palette = CChordWnd::Get())
            if (CChordView* list = palette->GetList())
                list->Relayout();
    };
    const char* names[CLibraries::kStartupKinds];
    for (int n = 0; n < CLibraries::kStartupKinds; ++n) {
        // Only plain file names are looked for, in the libraries folder.
        char* name = gPreferences.libraryNames[n];
        name[sizeof gPreferences.libraryNames[n] - 1] = '\0';
        names[n] = name;
    }
    assembly->LoadLibraries(names);
}

void CZinApp::RegisterLibraryCommands()
{
    AddCommand(kCmdLoadLibrary, [this] { OnLoadLibrary(); });
    AddUpdate(kCmdLoadLibrary, [](CCmdUI* cmdUI) { cmdUI->Enable(!IsSequencerRunning()); });
    for (const TLibraryCommand& command : kLibraryCommands) {
        AddCommand(command.id, [edit = command.edit] {
            if (edit && !IsSequencerRunning() && CLibraries::Get())
                edit();
        });
        AddUpdate(command.id, [edit = command.edit](CCmdUI* cmdUI) {
            cmdUI->Enable(edit && !IsSequencerRunning() && CLibraries::Get());
        });
    }

    // The chord palette is made when it is first shown.
    AddCommand(kCmdChordsWindow, [this] {
        CChordWnd* palette = GetDesktop() ? GetDesktop()->MakeChordWnd() : nullptr;
        if (!palette)
            return;
        if (m_lyricWnd && m_lyricWnd->IsVisible() && !palette->IsVisible())
            m_lyricWnd->Hide();
        if (palette->IsVisible())
            palette->Hide();
        else
            palette->Show();
    });
    AddUpdate(kCmdChordsWindow, [this](CCmdUI* cmdUI) {
        CChordWnd* palette = GetDesktop() ? GetDesktop()->GetChordWnd() : nullptr;
        cmdUI->Enable(GetDesktop() != nullptr && CLibraries::Get() != nullptr);
        cmdUI->SetCheck(palette && palette->IsVisible() ? 1 : 0);
    });
}

void CZinApp::OnLoadLibrary()
{
    TFileSpec spec{};
    gFileLocator.EnterFolder(CLibrary::GetLibraryFolder().c_str(), false);
    // The chosen file is taken as it is: any file may be chosen, and its tag decides.
    const bool chosen = gFileLocator.AskOpenFile(spec, 0, kStrLibraryFilter, 0);
    gFileLocator.EnterSpecFolder();
    if (chosen)
        LoadLibraryFile(spec.path);
}

void CZinApp::LoadLibraryFile(const char* path)
{
    CAssembly* assembly = CAssembly::Get();
    CLibraries* libraries = assembly ? assembly->GetLibraries() : nullptr;
    if (!libraries)
        return;
    if (!LibraryFileReadable(path))
        return;
    CLibraries::EKind kind = CLibraries::kKinds;
    if (libraries->LoadLibraryFile(path, kind) != CLibraries::kLoaded)
        return;
    CZinDoc* doc = GetActiveDoc();
    switch (kind) {
    case CLibraries::kAllot:
        // The library's table becomes the active score's own.
        if (doc && doc->GetAllotTable() && libraries->Allot().GetTable())
            *doc->GetAllotTable() = *libraries->Allot().GetTable();
        break;
    case CLibraries::kChord:
        if (CChordWnd* palette = CChordWnd::Get())
            palette->Update(kCmdScoreChanged);
        if (doc) {
            GetDocumentShell().BroadcastUpdate(*doc, 0, kCmdScoreChanged);
            GetDocumentShell().DoCommand(*doc, kCmdRedrawPage);
        }
        break;
    case CLibraries::kGuitar:
        if (CChordWnd* palette = CChordWnd::Get())
            palette->Update(kCmdScoreChanged);
        break;
    default:
        // The expressions palette shows the library's names again at the next idle update
        // (CExprTools::OnUpdateCmdUI); the other kinds have no window of their own.
        break;
    }
}

void CZinApp::StoreChordChoice()
{
    // Until the palette has been shown the chord tool has no choice.
    if (CChordWnd* palette = CChordWnd::Get())
        palette->StoreChordChoice();
}
