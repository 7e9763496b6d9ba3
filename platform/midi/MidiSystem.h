#pragma once
// The MIDI device services: every device of the installed backends, numbered outputs first
// within each backend and backends one after another, opened by handle. All sends, from the
// timer, the input and the user-interface threads, pass one lock, so messages never interleave.
// The program's backends are the built-in synthesizer (listed first, always present) and the
// ALSA sequencer's ports; tests install recording backends instead.
#include "platform/midi/MidiBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// An input's messages, with the handle it was opened under. Called on the backend's thread.
using TMidiInputCallback = void (*)(int32_t handle, const uint8_t* bytes, int length, void* user);

class CMidiSystem
{
public:
    static CMidiSystem& Get();

    // Replaces the backends (closing every open device); an empty list installs the program's
    // own (the synthesizer, then ALSA).
    void Install(std::vector<std::unique_ptr<IMidiBackend>> backends);
    void InstallDefault();

    int GetOutputCount();
    int GetInputCount();
    bool GetOutputInfo(int device, TMidiDeviceInfo& info);
    bool GetInputInfo(int device, TMidiDeviceInfo& info);

    // Handles are positive; 0 = failure (no such device, already open, refused).
    int32_t OpenOutput(int device);
    bool SendOutput(int32_t handle, const uint8_t* bytes, int length);
    bool ResetOutput(int32_t handle);
    bool CloseOutput(int32_t handle);

    int32_t OpenInput(int device, TMidiInputCallback callback, void* user);
    bool StartInput(int32_t handle);
    bool StopInput(int32_t handle);
    bool CloseInput(int32_t handle);
    // Closes every open input and stops the backends' input threads: when it returns, no input
    // callback runs and none will until an input is opened again.
    void StopInputs();

private:
    struct TSink : IMidiInputSink
    {
        CMidiSystem* system = nullptr;
        int backend = 0;
        void OnMidiInput(int input, const uint8_t* bytes, int length) override;
    };
    struct TOpenOutput
    {
        int backend;
        int index;
    };
    struct TOpenInput
    {
        int backend;
        int index;
        TMidiInputCallback callback;
        void* user;
        bool started;
    };

    CMidiSystem() = default;
    void EnsureInstalled();
    void CloseAll();
    // Finds which backend holds device number `device`; false when none does.
    bool Locate(bool output, int device, int& backend, int& index);
    void Deliver(int backend, int input, const uint8_t* bytes, int length);

    std::recursive_mutex m_lock;
    bool m_installed = false;
    std::vector<std::unique_ptr<IMidiBackend>> m_backends;
    std::vector<std::unique_ptr<TSink>> m_sinks;
    std::map<int32_t, TOpenOutput> m_outputs;
    std::map<int32_t, TOpenInput> m_inputs;
    int32_t m_lastHandle = 0;
};
