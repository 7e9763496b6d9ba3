#include "platform/midi/FluidSynthBackend.h"

#include <fluidsynth.h>

#include <cmath>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// The synthesizer library is loaded when a synthesizer is first opened, not with the program:
// with the sound systems it brings (some forty libraries) it would take a large share of the
// start-up of every run, most of which never sound a note. This is the library's interface the
// headers describe.
constexpr const char* kFluidSynthLibrary = "libfluidsynth.so.3";

// The functions of the library in use here.
struct TFluidSynth
{
    decltype(&::fluid_set_log_function) setLogFunction = nullptr;
    decltype(&::new_fluid_settings) newSettings = nullptr;
    decltype(&::delete_fluid_settings) deleteSettings = nullptr;
    decltype(&::fluid_settings_setint) setInt = nullptr;
    decltype(&::fluid_settings_setnum) setNum = nullptr;
    decltype(&::fluid_settings_setstr) setStr = nullptr;
    decltype(&::new_fluid_synth) newSynth = nullptr;
    decltype(&::delete_fluid_synth) deleteSynth = nullptr;
    decltype(&::fluid_synth_sfload) loadSoundFont = nullptr;
    decltype(&::fluid_synth_process) process = nullptr;
    decltype(&::fluid_synth_noteon) noteOn = nullptr;
    decltype(&::fluid_synth_noteoff) noteOff = nullptr;
    decltype(&::fluid_synth_key_pressure) keyPressure = nullptr;
    decltype(&::fluid_synth_cc) controlChange = nullptr;
    decltype(&::fluid_synth_program_change) programChange = nullptr;
    decltype(&::fluid_synth_channel_pressure) channelPressure = nullptr;
    decltype(&::fluid_synth_pitch_bend) pitchBend = nullptr;
    decltype(&::fluid_synth_sysex) sysex = nullptr;
    decltype(&::new_fluid_audio_driver2) newAudioDriver = nullptr;
    decltype(&::delete_fluid_audio_driver) deleteAudioDriver = nullptr;
};

template <class TFunction> bool Resolve(void* library, const char* name, TFunction& function)
{
    function = reinterpret_cast<TFunction>(dlsym(library, name));
    return function != nullptr;
}

// The library's functions, loaded on the first call; null when the library or one of its
// functions is missing (no synthesizer then, never a crash).
const TFluidSynth* FluidSynth()
{
    static const TFluidSynth* const loaded = []() -> const TFluidSynth* {
        void* library = dlopen(kFluidSynthLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static TFluidSynth f;
        const bool complete = Resolve(library, "fluid_set_log_function", f.setLogFunction) &&
                              Resolve(library, "new_fluid_settings", f.newSettings) &&
                              Resolve(library, "delete_fluid_settings", f.deleteSettings) &&
                              Resolve(library, "fluid_settings_setint", f.setInt) &&
                              Resolve(library, "fluid_settings_setnum", f.setNum) &&
                              Resolve(library, "fluid_settings_setstr", f.setStr) &&
                              Resolve(library, "new_fluid_synth", f.newSynth) &&
                              Resolve(library, "delete_fluid_synth", f.deleteSynth) &&
                              Resolve(library, "fluid_synth_sfload", f.loadSoundFont) &&
                              Resolve(library, "fluid_synth_process", f.process) &&
                              Resolve(library, "fluid_synth_noteon", f.noteOn) &&
                              Resolve(library, "fluid_synth_noteoff", f.noteOff) &&
                              Resolve(library, "fluid_synth_key_pressure", f.keyPressure) &&
                              Resolve(library, "fluid_synth_cc", f.controlChange) &&
                              Resolve(library, "fluid_synth_program_change", f.programChange) &&
                              Resolve(library, "fluid_synth_channel_pressure", f.channelPressure) &&
                              Resolve(library, "fluid_synth_pitch_bend", f.pitchBend) &&
                              Resolve(library, "fluid_synth_sysex", f.sysex) &&
                              Resolve(library, "new_fluid_audio_driver2", f.newAudioDriver) &&
                              Resolve(library, "delete_fluid_audio_driver", f.deleteAudioDriver);
        if (!complete) {
            dlclose(library);
            return nullptr;
        }
        return &f;
    }();
    return loaded;
}

// Best first: the users' full General MIDI set, then smaller ones (the last is the tests' own).
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf3/MuseScore_General.sf3", "/usr/share/sounds/sf2/MuseScore_General.sf3",
    "/usr/share/sounds/sf2/MuseScore_General.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// Sound outputs tried in order; JACK is left out as it may try to start a server of its own.
const char* const kAudioDrivers[] = {"pulseaudio", "alsa"};

// The loaded library; only called once FluidSynth() has given it.
const TFluidSynth& Fluid()
{
    return *FluidSynth();
}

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
            Fluid().setLogFunction(level, nullptr, nullptr);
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
    if (m_open)
        return true;
    if (!FluidSynth())
        return false;
    const std::string soundFont = m_soundFont.empty() ? FindSoundFont() : m_soundFont;
    if (soundFont.empty() || !IsFile(soundFont.c_str()))
        return false;
    m_openSoundFont = soundFont;
    m_open = true;
    return true;
}

bool CFluidSynthBackend::Load()
{
    if (m_synth)
        return true;
    if (!m_open || m_loadFailed)
        return false;
    QuietLogs();
    m_settings = Fluid().newSettings();
    if (!m_settings) {
        m_loadFailed = true;
        return false;
    }
    Fluid().setNum(m_settings, "synth.sample-rate", double(kSampleRate));
    Fluid().setInt(m_settings, "synth.cpu-cores", 1);
    Fluid().setNum(m_settings, "synth.gain", kGain);
    // Samples are read (and a compressed font's decoded) when a channel first takes their
    // preset, not all at once: loading the font takes a fraction of a second instead of
    // decoding the whole of it.
    Fluid().setInt(m_settings, "synth.dynamic-sample-loading", 1);
    m_synth = Fluid().newSynth(m_settings);
    if (!m_synth || Fluid().loadSoundFont(m_synth, m_openSoundFont.c_str(), 1) == FLUID_FAILED) {
        ReleaseSynth();
        m_pending.clear();
        m_loadFailed = true;
        return false;
    }
    // What the output was sent before, in its order: the channels' programs and controllers
    // are as the sender left them when the first note sounds.
    std::vector<std::vector<uint8_t>> pending;
    pending.swap(m_pending);
    for (const std::vector<uint8_t>& message : pending)
        Play(message.data(), int(message.size()));
    if (m_withAudio) {
        for (const char* driver : kAudioDrivers) {
            Fluid().setStr(m_settings, "audio.driver", driver);
            m_driver = Fluid().newAudioDriver(m_settings, &CFluidSynthBackend::PlayAudio, this);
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
    ReleaseSynth();
    m_open = false;
    m_loadFailed = false;
    m_openSoundFont.clear();
    m_pending.clear();
}

void CFluidSynthBackend::ReleaseSynth()
{
    if (m_driver)
        Fluid().deleteAudioDriver(m_driver);
    if (m_synth)
        Fluid().deleteSynth(m_synth);
    if (m_settings)
        Fluid().deleteSettings(m_settings);
    m_driver = nullptr;
    m_synth = nullptr;
    m_settings = nullptr;
    m_limiter.Reset();
}

bool CFluidSynthBackend::Synthesize(int frames, float* left, float* right)
{
    float* dry[2] = {left, right};
    float* effects[4] = {left, right, left, right}; // reverb and chorus into the dry sound
    if (Fluid().process(m_synth, frames, 4, effects, 2, dry) != FLUID_OK)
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
    if (output != 0 || !m_open || !bytes || length <= 0)
        return false;
    if (m_synth)
        return Play(bytes, length);
    const uint8_t status = bytes[0];
    if (status < 0x80 || status > 0xF0)
        return true; // nothing a synthesizer takes
    const uint8_t kind = status & 0xF0;
    const bool sounds = kind == 0x90 && length > 2 && (bytes[2] & 0x7F) != 0;
    if (kind == 0x80 || (kind == 0x90 && !sounds))
        return true; // nothing sounds yet that a note-off could end
    if (!sounds && m_pending.size() < kMaxPending) {
        m_pending.emplace_back(bytes, bytes + length);
        return true;
    }
    // The first note, or more settings than are kept waiting: the synthesizer is loaded now.
    return Load() && Play(bytes, length);
}

bool CFluidSynthBackend::Play(const uint8_t* bytes, int length)
{
    const uint8_t status = bytes[0];
    if (status == 0xF0) {
        // system exclusive: the synthesizer takes the bytes between F0 and F7
        int end = length;
        if (bytes[end - 1] == 0xF7)
            --end;
        if (end <= 1)
            return true;
        return Fluid().sysex(m_synth, reinterpret_cast<const char*>(bytes + 1), end - 1,
                                 nullptr, nullptr, nullptr, 0) == FLUID_OK;
    }
    if (status < 0x80 || status >= 0xF0)
        return true; // clock, song position and the like mean nothing to a synthesizer
    const int channel = status & 0x0F;
    const int data1 = length > 1 ? bytes[1] & 0x7F : 0;
    const int data2 = length > 2 ? bytes[2] & 0x7F : 0;
    switch (status & 0xF0) {
    case 0x80:
        Fluid().noteOff(m_synth, channel, data1); // no note playing is no failure
        return true;
    case 0x90:
        if (data2 == 0)
            Fluid().noteOff(m_synth, channel, data1);
        else
            Fluid().noteOn(m_synth, channel, data1, data2);
        return true;
    case 0xA0:
        return Fluid().keyPressure(m_synth, channel, data1, data2) == FLUID_OK;
    case 0xB0:
        return Fluid().controlChange(m_synth, channel, data1, data2) == FLUID_OK;
    case 0xC0:
        Fluid().programChange(m_synth, channel, data1); // an empty preset is no failure
        return true;
    case 0xD0:
        return Fluid().channelPressure(m_synth, channel, data1) == FLUID_OK;
    default: // 0xE0
        return Fluid().pitchBend(m_synth, channel, data1 | (data2 << 7)) == FLUID_OK;
    }
}

bool CFluidSynthBackend::Render(int frames, int16_t* samples)
{
    if (!m_open || frames <= 0 || !samples || !Load())
        return false;
    // The block's buffers are kept from block to block; they are added to, so they start silent.
    m_renderLeft.assign(static_cast<size_t>(frames), 0.0f);
    m_renderRight.assign(static_cast<size_t>(frames), 0.0f);
    if (!Synthesize(frames, m_renderLeft.data(), m_renderRight.data()))
        return false;
    for (int n = 0; n < frames; ++n) {
        samples[2 * n] = int16_t(std::lrint(m_renderLeft[size_t(n)] * 32767.0f));
        samples[2 * n + 1] = int16_t(std::lrint(m_renderRight[size_t(n)] * 32767.0f));
    }
    return true;
}
