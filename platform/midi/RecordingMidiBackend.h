#pragma once
// MIDI devices that exist only in memory, for tests: outputs keep every message sent to them
// with the MIDI clock's time, inputs deliver what the test plays into them. Devices can be told
// to refuse opening.
#include "platform/midi/MidiBackend.h"

#include <mutex>
#include <string>
#include <vector>

struct TRecordedMidi
{
    uint32_t millis;            // CMidiClock::Millis when sent
    int output;                 // the backend's output number
    std::vector<uint8_t> bytes; // the message
};

class CRecordingMidiBackend : public IMidiBackend
{
public:
    CRecordingMidiBackend(std::vector<std::string> outputs, std::vector<std::string> inputs);

    int GetOutputCount() override;
    int GetInputCount() override;
    bool GetOutputInfo(int output, TMidiDeviceInfo& info) override;
    bool GetInputInfo(int input, TMidiDeviceInfo& info) override;
    bool OpenOutput(int output) override;
    void CloseOutput(int output) override;
    bool SendOutput(int output, const uint8_t* bytes, int length) override;
    void ResetOutput(int output) override;
    bool OpenInput(int input, IMidiInputSink* sink) override;
    void StartInput(int input) override;
    void StopInput(int input) override;
    void CloseInput(int input) override;

    // Plays a message into an input; it reaches the sink only while the input is started.
    // Answers whether it was delivered.
    bool Play(int input, std::vector<uint8_t> bytes);

    // Output number n (or any output with -1) refuses to open from now on.
    void SetOutputRefused(int output, bool refused);
    void SetInputRefused(int input, bool refused);
    // Output sends fail from now on.
    void SetSendFails(bool fails);

    std::vector<TRecordedMidi> TakeSent();
    bool IsOutputOpen(int output);
    bool IsInputStarted(int input);

private:
    struct TPort
    {
        std::string name;
        bool open = false;
        bool started = false;
        bool refused = false;
        IMidiInputSink* sink = nullptr;
    };

    std::mutex m_lock;
    std::vector<TPort> m_outputs;
    std::vector<TPort> m_inputs;
    std::vector<TRecordedMidi> m_sent;
    bool m_sendFails = false;
};
