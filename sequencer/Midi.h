#pragma once
// The MIDI engine: lists the devices, opens and closes ports, sends channel and system messages,
// hands input to the input queue and runs the clock that drives playback, the count-off and the
// metronome (480 ticks per quarter). Exactly one engine exists, reached through gMidi. CMidi
// itself works through the MIDI driver library, whose sync clock times the output (events are
// sent up to a beat early with per-port delta times) and whose inputs the scheduler thread
// polls; CMidi32 works on the MIDI device services directly with a clock of its own.
#include "sequencer/MidiEvent.h"
#include "model/PortRecord.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CMidiIn;
class CMidiOut;
class CMidiSync;

constexpr int kMaxPortIds = 256;      // port ids the toolkit engine can time
constexpr int kLongMessageSize = 256; // the long-message buffer: 6-byte header, then the bytes
constexpr int kLongMessageHeader = 6;

class CMidi
{
public:
    CMidi();
    virtual ~CMidi();
    CMidi(const CMidi&) = delete;
    CMidi& operator=(const CMidi&) = delete;

    virtual int16_t Open();
    virtual void Close();
    virtual void PauseInput();
    virtual void ResumeInput();
    virtual void CloseDevices();
    virtual void OnInputEvent(TMidiEvent* event);
    virtual bool SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2);
    virtual bool PutEvent(uint16_t port, TMidiEvent* event);
    virtual bool ResetChannel(uint16_t port, uint8_t channel);
    virtual void SendClock(uint16_t port);
    virtual void SendSongPosition(uint16_t port, int16_t position);
    virtual void SendSystemByte(uint16_t port, uint8_t byte);
    virtual void SendThruPatch();
    virtual void SendSysEx(uint16_t port, const uint8_t* bytes, int16_t length);
    virtual bool SendPatchSequence(uint16_t port, uint8_t channel, const uint8_t* sequence);
    virtual bool SendPatch(uint16_t port, uint8_t channel, int32_t patch, uint8_t forceBank);
    virtual bool SetKeySignature(int16_t sharpsFlats, uint8_t minor);
    virtual bool SetTempo(int16_t beatsPerMinute);
    // message: the long-message layout (byte 1 the total length with the 6-byte header, the
    // message from byte 6).
    virtual bool SendLongMessage(uint16_t port, const uint8_t* message);
    virtual void Start();
    virtual void Stop();
    virtual void AdvanceTo(int32_t target);
    virtual void OnTimer();
    virtual int32_t GetTime();
    virtual void GetPlayPosition(int16_t& bar, int32_t& tick);
    // The score has been played out as far as it is heard: the performer's final bar end (after
    // every repeat and jump) lies at or before the clock's time past the count-off.
    bool HasPlayedToEnd();
    virtual void SetCountOff(int16_t ticks);
    virtual void StartTimer();
    virtual void StopTimer();
    virtual int16_t OpenAllDevices();
    virtual int GetNumInputs();
    virtual int GetNumOutputs();
    virtual bool OpenInput(TPortRecord* record, const char* name);
    virtual void CloseInput(int device);
    virtual bool OpenOutput(TPortRecord* record, const char* name);
    virtual void CloseOutput(int device);
    virtual void ConfigurePorts(uint8_t runDialog);
    virtual void AssignInstruments();
    virtual void UpdateThru();

    // True when the device-list record with the id is an input.
    bool IsInputPort(uint16_t id) const;

    // The patch word as the bytes 0xFF, bank MSB, bank LSB, program (0xFF = skipped); false
    // for -1 and for programs above 127.
    static bool PackPatch(int32_t patch, uint8_t forceBank, uint8_t* sequence);

    std::atomic<uint8_t> m_open{0};
    std::atomic<uint8_t> m_inputPaused{0};
    std::atomic<uint8_t> m_inputEnabled{0};
    uint8_t m_refillBusy = 0;
    uint8_t m_advanceBusy = 0;
    std::atomic<uint8_t> m_clickOn{0};
    uint8_t m_reserved[2] = {0, 0};
    std::atomic<int16_t> m_countOffLeft{0};
    int16_t m_startBar = 0;
    int32_t m_startTick = 0;
    int32_t m_tick = 0;
    uint32_t m_timerResolution = 0;
    uint32_t m_timerPeriod = 0;
    std::atomic<uint8_t> m_inputActivity{0};
    std::atomic<uint8_t> m_outputActivity{0};

protected:
    // An engine that stands in for the real one for a while (the MIDI file writer's): it opens
    // no instrument definitions and leaves the clock alone, both belonging to the real engine.
    struct TStandIn
    {
    };
    explicit CMidi(TStandIn);

    // The toolkit engine times output on the driver library's sync clock; CMidi32 has none.
    virtual bool UsesSyncClock() const { return true; }
    // The click switch after the count-off: the record or play click setting.
    void ResetClickAfterCountOff();
    // The clock's time past the count-off, in ticks since the start of playback (0 during it).
    int32_t GetPlayTime();
    // Sends the long message's first bytes (at most three) as one event at the engine's tick.
    bool SendMessageBytes(uint16_t port, const uint8_t* bytes, int length);

private:
    CMidiOut* FindOutput(int32_t handle);

    std::unique_ptr<CMidiSync> m_sync;
    bool m_standIn = false;
    std::vector<std::unique_ptr<CMidiOut>> m_outputs; // one per output device
    std::vector<std::unique_ptr<CMidiIn>> m_inputs;   // one per input device
};

extern CMidi* gMidi;
extern bool gToolkitEngine;
extern std::atomic<bool> gMidiRunning;
extern std::atomic<int16_t> gTransportState; // 0 stopped, 1 playing, 2 recording
extern int32_t gPortLastTick[kMaxPortIds];
extern std::atomic<int32_t> gInputTimeOffset;
extern int32_t gCountOffAtStart;
extern uint32_t gTimerId;
extern std::atomic<int32_t> gTimerEntry;
extern std::atomic<int32_t> gMillis;
extern uint8_t gLongMessage[kLongMessageSize];
extern std::atomic<uint32_t> gLastInputDevice;
