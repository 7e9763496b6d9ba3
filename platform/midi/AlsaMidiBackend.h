#pragma once
// The ALSA sequencer's ports as MIDI devices: the ports other programs and the hardware can be
// written to are output devices, those they can be read from are input devices. A device is
// named by its port name, which stays the same from run to run while its client numbers may not.
// Without a sequencer (no sound hardware at all) there are simply no devices.
#include "platform/midi/MidiBackend.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

class CAlsaMidiBackend : public IMidiBackend
{
public:
    CAlsaMidiBackend();
    ~CAlsaMidiBackend() override;

    int GetOutputCount() override;
    int GetInputCount() override;
    bool GetOutputInfo(int output, TMidiDeviceInfo& info) override;
    bool GetInputInfo(int input, TMidiDeviceInfo& info) override;
    bool OpenOutput(int output) override;
    void CloseOutput(int output) override;
    bool SendOutput(int output, const uint8_t* bytes, int length) override;
    bool OpenInput(int input, IMidiInputSink* sink) override;
    void StartInput(int input) override;
    void StopInput(int input) override;
    void CloseInput(int input) override;
    void StopInputThread() override;

private:
    struct TAlsaPort
    {
        TMidiDeviceInfo info;
        int client;
        int port;
        bool open = false;
        std::atomic<bool> started{false};
        IMidiInputSink* sink = nullptr;

        TAlsaPort(const TMidiDeviceInfo& i, int c, int p) : info(i), client(c), port(p) {}
        TAlsaPort(const TAlsaPort& o)
            : info(o.info), client(o.client), port(o.port), open(o.open), sink(o.sink)
        {
        }
    };

    void Connect();
    bool StartReader();
    void ReadInput();

    std::mutex m_lock;
    bool m_connected = false;
    snd_seq_t* m_out = nullptr; // enumeration and output
    int m_outPort = -1;
    snd_midi_event_t* m_encoder = nullptr;
    snd_seq_t* m_in = nullptr; // input, read by its own thread
    int m_inPort = -1;
    std::thread m_reader;
    std::atomic<bool> m_quit{false};
    std::vector<TAlsaPort> m_outputs;
    std::vector<TAlsaPort> m_inputs;
};
