#include "tools/zintool/ToolSession.h"

#include "foundation/FileLocator.h"
#include "interchange/MidiImportHost.h"
#include "model/ZinDoc.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/WinTypes.h"
#include "shell/Assembly.h"

#include <QGuiApplication>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool HasSuffix(const std::string& name, const char* suffix)
{
    const std::string tail(suffix);
    if (name.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower((unsigned char)name[name.size() - tail.size() + i]) !=
            std::tolower((unsigned char)tail[i]))
            return false;
    return true;
}

int ShowUsage(const char* usage, bool asked)
{
    std::fputs(usage, asked ? stdout : stderr);
    return asked ? 0 : 2;
}

bool AsksForUsage(int argc, char** argv)
{
    return argc >= 3 && std::strcmp(argv[2], "--help") == 0;
}

bool ParseNumber(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < low || number > high)
        return false;
    value = int(number);
    return true;
}

CToolSession::CToolSession(const char* command) : m_command(command)
{
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int appArgc = 1;
        static char appName[] = "zintool";
        static char* appArgv[] = {appName, nullptr};
        m_app = std::make_unique<QGuiApplication>(appArgc, appArgv);
    }
    SetMessageBoxTestMode(true);
    ClearRecordedMessageBoxes();
    // The program's folder is where the tool lies, as for the editor: the shipped libraries
    // beside it load whatever folder the tool is run from.
    gFileLocator.InitProgramFolder(GetProgramInstance());
    m_assembly = std::make_unique<CAssembly>();
    if (!m_assembly->Ready()) {
        std::fprintf(stderr, "zintool %s: music font not found at %s\n", command,
                     GetMusicFontPath().c_str());
        return;
    }
    // The tool has no windows: the MIDI importer's built-in host answers the Import File dialog
    // with OK and shows no progress.
    SetMidiImportHost(nullptr);
    m_ready = true;
}

CToolSession::~CToolSession() = default;

void CToolSession::PrintMessages()
{
    for (const TRecordedMessageBox& box : GetRecordedMessageBoxes())
        std::fprintf(stderr, "zintool %s: %s\n", m_command.c_str(), box.text.c_str());
    ClearRecordedMessageBoxes();
}

std::unique_ptr<CZinDoc> CToolSession::Open(const std::string& path)
{
    auto doc = std::make_unique<CZinDoc>();
    const bool opened = doc->OnOpenDocument(path.c_str());
    // A cancelled open (a MIDI file with no notes leaves the Import File dialog nothing to take)
    // shows no message in the editor; the tool still says why it stops.
    const bool told = !GetRecordedMessageBoxes().empty();
    PrintMessages();
    if (!opened) {
        if (!told)
            std::fprintf(stderr, "zintool %s: %s was not opened\n", m_command.c_str(), path.c_str());
        return nullptr;
    }
    doc->Activate();
    return doc;
}
