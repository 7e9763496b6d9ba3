#pragma once
// The synthesizer inside the program: one output device that plays through FluidSynth with an
// installed General MIDI SoundFont, so that every user hears playback without MIDI hardware.
// Without an audio device (or when asked for offline use) the synthesizer still opens and its
// sound can be rendered with Render; offline rendering gives the same samples on every run.
//
// Opening the output only finds the SoundFont: the font is loaded (and the audio device opened)
// with the first note or the first rendered block, so that a program that never sounds a note
// never spends the time. What the output is sent before that (programs, controllers, system
// exclusive) waits in order and reaches the synthesizer as it loads.
//
// It plays at kGain, where one piano note at velocity 64 peaks above a tenth of full scale (at
// FluidSynth's own 0.2 it stays near 1/70 and is hardly heard); what it sounds, through the audio
// device or rendered, passes the peak limiter, so that a full ensemble at that level never clips.
#include "platform/midi/MidiBackend.h"
#include "platform/midi/PeakLimiter.h"

#include <string>
#include <vector>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

class CFluidSynthBackend : public IMidiBackend
{
public:
    static constexpr const char* kDeviceName = "FluidSynth";
    static constexpr int kSampleRate = 44100;
    static constexpr double kGain = 2.0; // FluidSynth's master gain

    // withAudio: play through the computer's sound output when one can be opened.
    // soundFont: the file to load; empty = the best installed one (FindSoundFont).
    explicit CFluidSynthBackend(bool withAudio = true, std::string soundFont = {});
    ~CFluidSynthBackend() override;

    // The best General MIDI SoundFont installed, or empty when there is none.
    static std::string FindSoundFont();

    int GetOutputCount() override { return 1; }
    int GetInputCount() override { return 0; }
    bool GetOutputInfo(int output, TMidiDeviceInfo& info) override;
    bool GetInputInfo(int, TMidiDeviceInfo&) override { return false; }
    // Fails when no SoundFont is installed (the synthesizer would be silent).
    bool OpenOutput(int output) override;
    void CloseOutput(int output) override;
    // False when the output is not open, or when the first note finds that the SoundFont cannot
    // be loaded.
    bool SendOutput(int output, const uint8_t* bytes, int length) override;
    bool OpenInput(int, IMidiInputSink*) override { return false; }
    void StartInput(int) override {}
    void StopInput(int) override {}
    void CloseInput(int) override {}

    // Renders frames of interleaved stereo 16-bit samples of the open synthesizer; false when
    // it is not open or its SoundFont cannot be loaded.
    bool Render(int frames, int16_t* samples);
    bool HasAudio() const { return m_driver != nullptr; }

private:
    static constexpr size_t kMaxPending = 4096; // messages kept waiting for the synthesizer

    // Loads the SoundFont into a new synthesizer, hands it what waited and opens the audio
    // device; false when the output is not open or the font will not load.
    bool Load();
    // One message to the loaded synthesizer.
    bool Play(const uint8_t* bytes, int length);
    void Release();
    void ReleaseSynth();
    // The synthesizer's sound of the frames, reverb and chorus mixed in, limited; false when it
    // is not open. The buffers are added to.
    bool Synthesize(int frames, float* left, float* right);
    // The audio device's callback.
    static int PlayAudio(void* self, int frames, int effectCount, float* effects[], int outCount,
                         float* out[]);

    bool m_withAudio;
    std::string m_soundFont;
    bool m_open = false;
    bool m_loadFailed = false; // tried once: the font is not tried again until the next open
    std::string m_openSoundFont;
    std::vector<std::vector<uint8_t>> m_pending; // sent before the synthesizer was loaded
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    CPeakLimiter m_limiter{kSampleRate};
    std::vector<float> m_renderLeft, m_renderRight; // Render's block, both channels
};
