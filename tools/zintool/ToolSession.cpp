#include "tools/zintool/ToolSession.h"

#include "model/Devices.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/midi/FluidSynthBackend.h"
#include "platform/midi/MidiSystem.h"
#include "sequencer/Devices.h"
#include "sequencer/PortListAdapter.h"
#include "sequencer/ScorePortLists.h"

#include <QGuiApplication>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
    ListPorts();
    if (!RegisterMusicFont()) {
        std::fprintf(stderr, "zintool %s: music font not found at %s\n", command,
                     GetMusicFontPath().c_str());
        return;
    }
    m_fonts = std::make_unique<CFontList>();
    m_fonts->Build();
    m_savedFonts = gFontList;
    gFontList = m_fonts.get();
    if (!InitFontChoices(*m_fonts)) {
        std::fprintf(stderr, "zintool %s: Music font not found!\n", command);
        return;
    }
    m_artist = std::make_unique<CArtist>();
    m_savedArtist = gCurrentArtist;
    gCurrentArtist = m_artist.get();
    m_ready = true;
}

void CToolSession::ListPorts()
{
    // The synthesizer is listed without being opened: its sounds are never loaded here.
    std::vector<std::unique_ptr<IMidiBackend>> backends;
    backends.push_back(std::make_unique<CFluidSynthBackend>(false));
    CMidiSystem::Get().Install(std::move(backends));
    m_devices = std::make_unique<CDevices>();
    m_outputs = std::make_unique<CDevices>();
    ListBuiltInSynthesizer(*m_devices, *m_outputs);
    m_deviceAdapter = std::make_unique<CPortListAdapter>([this] { return m_devices.get(); });
    m_outputAdapter = std::make_unique<CPortListAdapter>([this] { return m_outputs.get(); });
    SetDeviceList(m_deviceAdapter.get());
    SetOutputPorts(m_outputAdapter.get());
}

CToolSession::~CToolSession()
{
    if (&GetDeviceList() == m_deviceAdapter.get())
        SetDeviceList(nullptr);
    if (&GetOutputPorts() == m_outputAdapter.get())
        SetOutputPorts(nullptr);
    if (m_artist && gCurrentArtist == m_artist.get())
        gCurrentArtist = m_savedArtist;
    if (m_fonts)
        gFontList = m_savedFonts;
}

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
    PrintMessages();
    if (!opened)
        return nullptr;
    doc->Activate();
    return doc;
}
