#include "platform/midi/FluidSynthBackend.h"

#include <fluidsynth.h>

#include <cmath>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace {

// Best first: the users' full General MIDI set, then smaller ones (the last is the tests' own).
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf3/MuseScore_General.sf3", "/usr/share/sounds/sf2/MuseScore_General.sf3",
    "/usr/share/sounds/sf2/MuseScore_General.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// Sound outputs tried in order; JACK is left out as it may try to start a server of its own.
const char* const kAudioDrivers[] = {"pulseaudio", "alsa"};

bool IsFile(const char* path)
{
    struct stat st
    {
    };
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void QuietLogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // the synthesizer's complaints (no sound device on this machine...) are not ours to show
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

} // namespace

CFluidSynthBackend::CFluidSynthBackend(bool withAudio, std::string soundFont)
    : m_withAudio(withAudio), m_soundFont(std::move(soundFont))
{
}

CFluidSynthBackend::~CFluidSynthBackend()
{
    Release();
}

std::string CFluidSynthBackend::FindSoundFont()
{
    for (const char* path : kSoundFonts)
        if (IsFile(path))
            return path;
    return {};
}

bool CFluidSynthBackend::GetOutputInfo(int output, TMidiDeviceInfo& info)
{
    if (output != 0)
        return false;
    SetMidiDeviceName(info, kDeviceName);
    info.software = true;
    return true;
}

bool CFluidSynthBackend::OpenOutput(int output)
{
    if (output != 0)
        return false;
    if (m_synth)
        return true;
    QuietLogs();
    const std::string soundFont = m_soundFont.empty() ? FindSoundFont() : m_soundFont;
    if (soundFont.empty())
        return false;
    m_settings = new_fluid_settings();
    if (!m_settings)
        return false;
    fluid_settings_setnum(m_settings, "synth.sample-rate", double(kSampleRate));
    fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    fluid_settings_setnum(m_settings, "synth.gain", kGain);
    // Samples are read (and a compressed font's decoded) when a channel first takes their
    // preset, not all at once: opening the synthesizer takes a fraction of a second instead of
    // decoding the whole font.
    fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth || fluid_synth_sfload(m_synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        Release();
        return false;
    }
    if (m_withAudio) {
        for (const char* driver : kAudioDrivers) {
            fluid_settings_setstr(m_settings, "audio.driver", driver);
            m_driver = new_fluid_audio_driver2(m_settings, &CFluidSynthBackend::PlayAudio, this);
            if (m_driver)
                break;
        }
    }
    return true;
}

void CFluidSynthBackend::CloseOutput(int output)
{
    if (output == 0)
        Release();
}

void CFluidSynthBackend::Release()
{
    if (m_driver)
        delete_fluid_audio_driver(m_driver);
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
    m_driver = nullptr;
    m_synth = nullptr;
    m_settings = nullptr;
    m_limiter.Reset();
}

bool CFluidSynthBackend::Synthesize(int frames, float* left, float* right)
{
    float* dry[2] = {left, right};
    float* effects[4] = {left, right, left, right}; // reverb and chorus into the dry sound
    if (fluid_synth_process(m_synth, frames, 4, effects, 2, dry) != FLUID_OK)
        return false;
    m_limiter.Process(left, right, frames);
    return true;
}

int CFluidSynthBackend::PlayAudio(void* self, int frames, int, float*[], int outCount, float* out[])
{
    // The driver hands zeroed buffers; none has fewer than two.
    if (outCount < 2)
        return FLUID_FAILED;
    return static_cast<CFluidSynthBackend*>(self)->Synthesize(frames, out[0], out[1])
               ? FLUID_OK
               : FLUID_FAILED;
}

bool CFluidSynthBackend::SendOutput(int output, const uint8_t* bytes, int length)
{
    if (output != 0 || !m_synth || !bytes || length <= 0)
        return false;
    const uint8_t status = bytes[0];
    if (status == 0xF0) {
        // system exclusive: the synthesizer takes the bytes between F0 and F7
        int end = length;
        if (bytes[end - 1] == 0xF7)
            --end;
        if (end <= 1)
            return true;
        return fluid_synth_sysex(m_synth, reinterpret_cast<const char*>(bytes + 1), end - 1,
                                 nullptr, nullptr, nullptr, 0) == FLUID_OK;
    }
    if (status < 0x80 || status >= 0xF0)
        return true; // clock, song position and the like mean nothing to a synthesizer
    const int channel = status & 0x0F;
    const int data1 = length > 1 ? bytes[1] & 0x7F : 0;
    const int data2 = length > 2 ? bytes[2] & 0x7F : 0;
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(m_synth, channel, data1); // no note playing is no failure
        return true;
    case 0x90:
        if (data2 == 0)
            fluid_synth_noteoff(m_synth, channel, data1);
        else
            fluid_synth_noteon(m_synth, channel, data1, data2);
        return true;
    case 0xA0:
        return fluid_synth_key_pressure(m_synth, channel, data1, data2) == FLUID_OK;
    case 0xB0:
        return fluid_synth_cc(m_synth, channel, data1, data2) == FLUID_OK;
    case 0xC0:
        fluid_synth_program_change(m_synth, channel, data1); // an empty preset is no failure
        return true;
    case 0xD0:
        return fluid_synth_channel_pressure(m_synth, channel, data1) == FLUID_OK;
    default: // 0xE0
        return fluid_synth_pitch_bend(m_synth, channel, data1 | (data2 << 7)) == FLUID_OK;
    }
}

bool CFluidSynthBackend::Render(int frames, int16_t* samples)
{
    if (!m_synth || frames <= 0 || !samples)
        return false;
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    if (!Synthesize(frames, left.data(), right.data()))
        return false;
    for (int n = 0; n < frames; ++n) {
        samples[2 * n] = int16_t(std::lrint(left[size_t(n)] * 32767.0f));
        samples[2 * n + 1] = int16_t(std::lrint(right[size_t(n)] * 32767.0f));
    }
    return true;
}
