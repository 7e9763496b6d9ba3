// zintool play IN [--from BAR] [--click] [--events] [--wav OUT.wav]: plays a score as Play From
// Beginning (or Play from the start of bar BAR, counted from 1) through the built-in synthesizer
// alone, on the engine's virtual clock, until the score has been played to its end (the tape
// deck's rule, which the editor follows too: repeats and jumps taken, the last bar whole). --events
// lists every message sent to a port as "TICK MS PORT BYTES"; --wav writes what the synthesizer
// sounds (44.1 kHz, 16-bit stereo) up to 2 s after the stop. The output is the same on every run.
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/midi/FluidSynthBackend.h"
#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiSystem.h"
#include "resources/CommandIds.h"
#include "sequencer/Devices.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/Performer.h"
#include "sequencer/TapeDeck.h"
#include "shell/ZinApp.h"
#include "tools/zintool/ToolSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPlayTailMs = 2000;             // sound rendered after the stop
constexpr uint32_t kPlayLimitMs = 6 * 3600 * 1000; // a score that never ends is cut here
constexpr uint32_t kPlayPollMs = 10; // how often the play position is looked at, as at idle

// The built-in synthesizer, rendered offline in step with the virtual clock, with every message
// it is sent listed when asked.
class CPlaySynth : public IMidiBackend
{
public:
    CPlaySynth(bool listEvents, bool render) : m_synth(false), m_list(listEvents), m_render(render)
    {
    }

    int GetOutputCount() override { return 1; }
    int GetInputCount() override { return 0; }
    bool GetOutputInfo(int output, TMidiDeviceInfo& info) override
    {
        return m_synth.GetOutputInfo(output, info);
    }
    bool GetInputInfo(int, TMidiDeviceInfo&) override { return false; }
    bool OpenOutput(int output) override { return m_synth.OpenOutput(output); }
    void CloseOutput(int output) override { m_synth.CloseOutput(output); }
    bool SendOutput(int output, const uint8_t* bytes, int length) override
    {
        const uint32_t ms = CMidiClock::Millis() - m_startMs;
        RenderTo(ms);
        if (m_list && m_started) {
            std::printf("%d %u %d", gPerformer.GetNow(), ms, output);
            for (int i = 0; i < length; ++i)
                std::printf(" %02X", bytes[i]);
            std::printf("\n");
        }
        // Unrendered, the sound is heard by nobody: the synthesizer is not loaded for it.
        if (!m_render)
            return output == 0 && bytes && length > 0;
        return m_synth.SendOutput(output, bytes, length);
    }
    void ResetOutput(int output) override
    {
        if (m_render)
            m_synth.ResetOutput(output);
    }
    bool OpenInput(int, IMidiInputSink*) override { return false; }
    void StartInput(int) override {}
    void StopInput(int) override {}
    void CloseInput(int) override {}

    void MarkStart()
    {
        m_startMs = CMidiClock::Millis();
        m_started = true;
    }
    // Renders the synthesizer's sound up to ms after the start.
    void RenderTo(uint32_t ms)
    {
        if (!m_render || !m_started)
            return;
        const int64_t target = int64_t(ms) * CFluidSynthBackend::kSampleRate / 1000;
        if (target <= m_frames)
            return;
        const int frames = int(target - m_frames);
        const size_t at = m_samples.size();
        m_samples.resize(at + size_t(frames) * 2);
        if (!m_synth.Render(frames, m_samples.data() + at))
            std::memset(m_samples.data() + at, 0, size_t(frames) * 2 * sizeof(int16_t));
        m_frames = target;
    }
    uint32_t Elapsed() const { return CMidiClock::Millis() - m_startMs; }
    const std::vector<int16_t>& Samples() const { return m_samples; }

private:
    CFluidSynthBackend m_synth;
    bool m_list;
    bool m_render;
    bool m_started = false;
    uint32_t m_startMs = 0;
    int64_t m_frames = 0;
    std::vector<int16_t> m_samples;
};

void PlayPut16(std::FILE* file, uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}

void PlayPut32(std::FILE* file, uint32_t value)
{
    PlayPut16(file, uint16_t(value));
    PlayPut16(file, uint16_t(value >> 16));
}

bool WriteWave(const char* path, const std::vector<int16_t>& samples)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    PlayPut32(file, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    PlayPut32(file, 16);
    PlayPut16(file, 1); // PCM
    PlayPut16(file, 2); // stereo
    PlayPut32(file, CFluidSynthBackend::kSampleRate);
    PlayPut32(file, CFluidSynthBackend::kSampleRate * 4);
    PlayPut16(file, 4);
    PlayPut16(file, 16);
    std::fwrite("data", 1, 4, file);
    PlayPut32(file, dataBytes);
    for (int16_t sample : samples)
        PlayPut16(file, uint16_t(sample));
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

// The command's usage, asked for or not.
int PlayUsage(bool asked = false)
{
    return ShowUsage("zintool play: usage: zintool play IN [--from BAR] [--click] [--events] "
                     "[--wav OUT.wav]\n",
                     asked);
}

} // namespace

int RunPlayCommand(int argc, char** argv)
{
    if (AsksForUsage(argc, argv))
        return PlayUsage(true);
    if (argc < 3)
        return PlayUsage();
    const std::string input = argv[2];
    int fromBar = 0;
    bool click = false;
    bool events = false;
    const char* wave = nullptr;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--from") == 0 && i + 1 < argc) {
            char* end = nullptr;
            fromBar = int(std::strtol(argv[++i], &end, 10));
            if (!end || *end || fromBar < 1)
                return PlayUsage();
        } else if (std::strcmp(argv[i], "--click") == 0) {
            click = true;
        } else if (std::strcmp(argv[i], "--events") == 0) {
            events = true;
        } else if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wave = argv[++i];
        } else {
            return PlayUsage();
        }
    }
    CToolSession session("play");
    if (!session.Ready())
        return 1;
    std::unique_ptr<CZinDoc> doc = session.Open(input);
    if (!doc)
        return 1;
    CScore& score = doc->GetScore();
    if (fromBar > score.GetBarCount()) {
        std::fprintf(stderr, "zintool play: the score has %d bars\n", score.GetBarCount());
        return 2;
    }

    // The engine on the built-in synthesizer alone, on the virtual clock.
    CMidiClock::UseVirtual(true);
    auto owned = std::make_unique<CPlaySynth>(events, wave != nullptr);
    CPlaySynth* synth = owned.get();
    std::vector<std::unique_ptr<IMidiBackend>> backends;
    backends.push_back(std::move(owned));
    CMidiSystem::Get().Install(std::move(backends));
    gMidiOutPorts.CDevices::RemoveAll();
    if (gMidiDevices)
        gMidiDevices->CDevices::RemoveAll();
    if (!CreateMidiEngine(false) || !gMidiDevices) {
        std::fprintf(stderr, "zintool play: the MIDI engine did not start\n");
        return 1;
    }
    gMidiDevices->Enumerate();
    TMidiDeviceInfo info{};
    synth->GetOutputInfo(0, info);
    if (!gMidiOutPorts.AddPortByName(info.name)) {
        std::fprintf(stderr, "zintool play: the synthesizer has no sounds\n");
        ShutdownMidiEngine();
        return 1;
    }
    CZinApp::SyncMidiPreferences(true);
    gMidiPreferences.clickInPlay = click;

    gTapeDeck.SetDocument(doc.get());
    synth->MarkStart();
    if (fromBar > 0) {
        doc->SetCurrentBar(fromBar - 1, false);
        doc->GetCursor().time = 0;
        gTapeDeck.OnCommand(kCmdPlay);
    } else {
        gTapeDeck.OnCommand(kCmdPlayFromStart);
    }
    while (gTransportState != 0 && synth->Elapsed() < kPlayLimitMs) {
        CMidiClock::Advance(kPlayPollMs);
        if (gTapeDeck.HasPlayedToEnd())
            gTapeDeck.OnCommand(kCmdStop);
    }
    if (gTransportState != 0)
        gTapeDeck.OnCommand(kCmdStop);
    const uint32_t stopMs = synth->Elapsed();
    synth->RenderTo(stopMs + kPlayTailMs);
    gTapeDeck.SetDocument(nullptr);
    gMidiOutPorts.RemoveAll();
    ShutdownMidiEngine();
    std::fflush(stdout);
    if (wave && !WriteWave(wave, synth->Samples())) {
        std::fprintf(stderr, "zintool play: cannot write %s\n", wave);
        return 1;
    }
    session.PrintMessages();
    return 0;
}
