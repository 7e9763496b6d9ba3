// The built-in synthesizer as the editor starts it: the output port opens at start-up, the
// SoundFont is read with the first note.
#include "platform/Registry.h"
#include "platform/midi/FluidSynthBackend.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiSystem.h"
#include "sequencer/Devices.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/MidiInPorts.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/MidiPreferences.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/ZinApp.h"
#include "editing/Preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kTestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr UINT kNoOutputsNotice = 279; // no MIDI output could be opened

class SynthesizerStartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("zin-synth-start-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        SetSettingsFile((m_folder / "settings.ini").string());
        CMidiClock::UseVirtual(true);
        gPreferences = TPreferences();
        gPreferences.noMidiInputAnswered = 1;
        gMidiPreferences = TMidiPreferences{};
        // A notice nobody answers fails the test instead of waiting for a hand.
        RequireDialogAnswers(true);
        SetDialogAnswerFailureHandler([](const TDialogAnswer& answer, const std::string& why) {
            ADD_FAILURE() << DescribeDialogAnswerFailure(answer, why);
        });
        m_assembly = std::make_unique<CAssembly>(m_app);
        auto desktop = std::make_unique<CDesktop>();
        ASSERT_TRUE(desktop->LoadFrame(CZinApp::kMainFrameId));
        m_app.UseDesktop(std::move(desktop));
        m_app.RegisterDocTemplate();
    }
    void TearDown() override
    {
        m_app.CloseAllDocuments();
        if (gMidi) {
            gMidi->Close();
            ShutdownMidiEngine();
        }
        gMidiOutPorts.CDevices::RemoveAll();
        gMidiInPorts.CDevices::RemoveAll();
        delete gMidiDevices;
        gMidiDevices = nullptr;
        CMidiSystem::Get().Install({});
        m_assembly.reset();
        SetDialogAnswerFailureHandler({});
        RequireDialogAnswers(false);
        ClearDialogAnswers();
        CMidiClock::UseVirtual(false);
        SetSettingsFile("");
        fs::remove_all(m_folder);
    }

    // The synthesizer on this SoundFont file as the program's only device, then the engine and
    // the tool windows as start-up makes them.
    CFluidSynthBackend* Start(const fs::path& soundFont)
    {
        auto synth = std::make_unique<CFluidSynthBackend>(false, soundFont.string());
        CFluidSynthBackend* raw = synth.get();
        std::vector<std::unique_ptr<IMidiBackend>> backends;
        backends.push_back(std::move(synth));
        CMidiSystem::Get().Install(std::move(backends));
        EXPECT_TRUE(CreateMidiEngine());
        EXPECT_TRUE(m_app.CreateToolWindows());
        return raw;
    }

    // The loudest of a quarter of a second of the synthesizer's sound.
    static int Loudest(CFluidSynthBackend& synth)
    {
        std::vector<int16_t> samples(size_t(CFluidSynthBackend::kSampleRate / 4) * 2);
        if (!synth.Render(CFluidSynthBackend::kSampleRate / 4, samples.data()))
            return -1;
        int loudest = 0;
        for (int16_t s : samples)
            loudest = std::max(loudest, std::abs(int(s)));
        return loudest;
    }

    CZinApp m_app;
    std::unique_ptr<CAssembly> m_assembly;
    fs::path m_folder;
};

} // namespace

TEST_F(SynthesizerStartTest, StartingOpensTheOutputWithoutReadingTheSoundFontAndTheFirstNoteSounds)
{
    // The file is no SoundFont while the editor starts: reading it would fail the output.
    const fs::path soundFont = m_folder / "font.sf2";
    std::ofstream(soundFont) << "not read before the first note";
    CFluidSynthBackend* synth = Start(soundFont);
    ASSERT_EQ(gMidiOutPorts.GetCount(), 1);
    const uint16_t port = gMidiOutPorts.GetIdAt(0);
    EXPECT_NE(gMidiOutPorts.GetHandle(port), 0) << "the output opened at start-up";
    EXPECT_EQ(gMidiPreferences.defaultOutputPort, port);

    // The real font is in place by the first note, which the synthesizer sounds.
    fs::copy_file(kTestSoundFont, soundFont, fs::copy_options::overwrite_existing);
    ASSERT_NE(gMidi, nullptr);
    EXPECT_TRUE(gMidi->SendShortMessage(port, 0xC0, 0, 0));
    EXPECT_TRUE(gMidi->SendShortMessage(port, 0x90, 60, 100));
    EXPECT_GT(Loudest(*synth), 200);
}

TEST_F(SynthesizerStartTest, WithoutTheSoundFontStartingTellsThatNoOutputOpened)
{
    ClearDialogAnswerResults();
    QueueDialogAnswer(TDialogAnswer{kNoOutputsNotice, {}, true, "test"});
    Start(m_folder / "missing.sf2");
    EXPECT_EQ(gMidiOutPorts.GetCount(), 0);
    const std::vector<TDialogAnswerResult>& shown = GetDialogAnswerResults();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, kNoOutputsNotice);
}
