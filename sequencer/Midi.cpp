/*
 * Runs the sequencer's clock and moves MIDI messages between the ports and the rest of the
 * program. Start clears the counters, plays the first ticks ahead and sets a system timer; OnTimer
 * then has AdvanceTo step the metronome and the performer up to 480 ticks past the current
 * position. Messages sent from here end in PutEvent, which gives them their time relative to the
 * port's previous event, and incoming ones go through OnInputEvent to the current input queue.
 * Open must come before Start, and OpenAllDevices before a port can be opened by name.
 */
#include "sequencer/Midi.h"

#include "foundation/Ticks.h"
#include "platform/midi/MidiDriverLib.h"
#include "platform/midi/MidiServices.h"
#include "sequencer/Devices.h"
#include "sequencer/MetronomeClient.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/MidiEngineHost.h"
#include "sequencer/MidiIn.h"
#include "sequencer/MidiInPorts.h"
#include "sequencer/MidiOut.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/MidiSync.h"
#include "sequencer/PerformerClient.h"
#include "sequencer/Queue.h"

#include <cstring>

CMidi* gMidi = nullptr;
bool gToolkitEngine = false;
std::atomic<bool> gMidiRunning{false};
std::atomic<int16_t> gTransportState{0};
int32_t gPortLastTick[kMaxPortIds];
std::atomic<int32_t> gInputTimeOffset{0};
int32_t gCountOffAtStart = 0;
uint32_t gTimerId = 0;
std::atomic<int32_t> gTimerEntry{0};
std::atomic<int32_t> gMillis{0};
uint8_t gLongMessage[kLongMessageSize];
std::atomic<uint32_t> gLastInputDevice{0};

namespace {

constexpr uint32_t kInputOpenFlags = 0xFFFEFFFF;
constexpr uint32_t kOutputOpenFlags = 0x13320;
constexpr int kMaxPatchSequence = 256;        // bytes of a patch sequence read at most
constexpr uint32_t kToolkitTimerPeriod = 100; // ms

// A long message of up to three bytes in the long-message layout.
struct TShortLong
{
    uint8_t bytes[kLongMessageHeader + 3] = {};
    TShortLong(std::initializer_list<uint8_t> message)
    {
        // The second byte holds the whole length, header included. The buffer has room for three
        // message bytes, so a longer list must not be passed.
        bytes[1] = uint8_t(kLongMessageHeader + message.size());
        std::memcpy(bytes + kLongMessageHeader, message.begin(), message.size());
    }
};

} // namespace

CMidi::CMidi() : m_sync(std::make_unique<CMidiSync>())
{
    GetMaxMidiVersion();
    gMidiEngineHost->OpenNames();
    std::memset(gPortLastTick, 0, sizeof gPortLastTick);
}

// Makes the sync object and nothing else: no names are opened, which is why the destructor returns
// early for such an engine and leaves the timer and the names alone.
CMidi::CMidi(TStandIn) : m_sync(std::make_unique<CMidiSync>()), m_standIn(true) {}

CMidi::~CMidi()
{
    if (m_standIn)
        return;
    // a clock still running would step a deleted engine
    if (gTimerId) {
        MidiTimerKillEvent(gTimerId);
        gTimerId = 0;
    }
    gMidiEngineHost->CloseNames();
}

int16_t CMidi::Open()
{
    m_inputActivity = 0;
    m_outputActivity = 0;
    m_open = 1;
    return 0;
}

void CMidi::Close()
{
    m_open = 0;
    StopTimer();
}

void CMidi::PauseInput()
{
    m_inputPaused = 1;
}

void CMidi::ResumeInput()
{
    m_inputPaused = 0;
}

void CMidi::CloseDevices()
{
    // The sync is closed before the devices that were bound to it, and each list is emptied only
    // after its devices have been stopped and closed.
    m_sync->Close();
    for (auto& input : m_inputs) {
        input->StopPolling();
        input->Stop();
        input->Close();
    }
    m_inputs.clear();
    for (auto& output : m_outputs)
        output->Close(); // resets first
    m_outputs.clear();
}

void CMidi::OnInputEvent(TMidiEvent* event)
{
    if (!event || m_inputPaused || !m_inputEnabled)
        return;
    m_inputActivity = 1;
    // Channel messages, 0x80 to 0xEF, are queued. System messages such as the clock byte 0xF8
    // still count as input activity but go no further.
    if (event->status >= 0x80 && event->status < 0xF0)
        gCurrentInputQueue->PutEvent(event);
}

bool CMidi::SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2)
{
    TMidiEvent event{m_tick, status, data1, data2, 0};
    return PutEvent(port, &event);
}

CMidiOut* CMidi::FindOutput(int32_t handle)
{
    for (auto& output : m_outputs)
        if (output->IsOpen() && int32_t(output->GetHandle()) == handle)
            return output.get();
    return nullptr;
}

// Answers false only when the output's Put fails. A port that is not open, or whose handle matches
// no open output, counts as sent, so a missing device does not look like a failure to the caller.
bool CMidi::PutEvent(uint16_t port, TMidiEvent* event)
{
    if (!event || !gMidiOutPorts.IsOpen(port))
        return true;
    // The caller's time is read only for its sign; the time sent is the distance in ticks from the
    // port's previous event. After an event at tick 480, one at tick 600 gets 120. A negative
    // time, a stopped sync or a port beyond the table gives -1 and leaves the port's last tick as
    // it was.
    if (event->time < 0 || !m_sync->IsRunning() || port >= kMaxPortIds) {
        event->time = -1;
    } else {
        event->time = m_tick - gPortLastTick[port];
        gPortLastTick[port] = m_tick;
    }
    m_outputActivity = 1;
    CMidiOut* output = FindOutput(gMidiOutPorts.GetHandle(port));
    if (!output)
        return true;
    const TMaxMidiEvent sent{event->time, event->status, event->data1, event->data2, event->spare};
    return output->Put(sent) == 0;
}

bool CMidi::ResetChannel(uint16_t port, uint8_t channel)
{
    channel &= 0x0F;
    // All notes off (controller 123), pitch bend to its centre (0x40 in the high byte) and sustain
    // pedal up (controller 64). The first send that fails skips the rest.
    return SendShortMessage(port, uint8_t(0xB0 | channel), 123, 0) &&
           SendShortMessage(port, uint8_t(0xE0 | channel), 0x00, 0x40) &&
           SendShortMessage(port, uint8_t(0xB0 | channel), 64, 0);
}

void CMidi::SendClock(uint16_t port)
{
    SendLongMessage(port, TShortLong{0xF8}.bytes);
}

void CMidi::SendSongPosition(uint16_t port, int16_t position)
{
    // The position travels as two 7-bit halves, low half first: 200 becomes 0x48, 0x01.
    SendLongMessage(
        port, TShortLong{0xF2, uint8_t(position & 0x7F), uint8_t((position >> 7) & 0x7F)}.bytes);
}

void CMidi::SendSystemByte(uint16_t port, uint8_t byte)
{
    SendLongMessage(port, TShortLong{byte}.bytes);
}

void CMidi::SendThruPatch()
{
    SendPatch(gMidiPreferences.thruPort, gMidiPreferences.thruChannel, gMidiPreferences.thruPatch,
              0);
}

void CMidi::SendSysEx(uint16_t port, const uint8_t* bytes, int16_t length)
{
    // the length byte counts the header too: longer messages cannot be described
    if (!bytes || length <= 0 || length > kLongMessageSize - kLongMessageHeader - 1)
        return;
    uint8_t message[kLongMessageSize] = {};
    message[1] = uint8_t(length + kLongMessageHeader);
    std::memcpy(message + kLongMessageHeader, bytes, size_t(length));
    SendLongMessage(port, message);
}

bool CMidi::SendPatchSequence(uint16_t port, uint8_t channel, const uint8_t* sequence)
{
    if (!sequence)
        return true;
    channel &= 0x0F;
    // A leading 0xFF marks the four-byte form that PackPatch writes: values for controller 0,
    // controller 32 and the program, where 0xFF means that the message is left out. The bank goes
    // out before the program because a program change picks from the bank selected at that time.
    if (sequence[0] == 0xFF) {
        if (sequence[1] != 0xFF &&
            !SendLongMessage(port, TShortLong{uint8_t(0xB0 | channel), 0x00, sequence[1]}.bytes))
            return false;
        if (sequence[2] != 0xFF &&
            !SendLongMessage(port, TShortLong{uint8_t(0xB0 | channel), 0x20, sequence[2]}.bytes))
            return false;
        if (sequence[3] != 0xFF &&
            !SendLongMessage(port, TShortLong{uint8_t(0xC0 | channel), sequence[3]}.bytes))
            return false;
        return true;
    }
    // entries of status, data1, data2 (not for program change and channel pressure), wait byte
    int pos = 0;
    while (pos + 3 <= kMaxPatchSequence) {
        // Entries are stored for channel 0, so adding the channel completes the status: 0xB0 on
        // channel 3 becomes 0xB3.
        const uint8_t status = uint8_t(sequence[pos] + channel);
        const bool twoData = status < 0xC0 || status > 0xDF;
        if (twoData) {
            if (!SendLongMessage(port,
                                 TShortLong{status, sequence[pos + 1], sequence[pos + 2]}.bytes))
                return false;
            pos += 3;
        } else {
            if (!SendLongMessage(port, TShortLong{status, sequence[pos + 1]}.bytes))
                return false;
            pos += 2;
        }
        const uint8_t wait = sequence[pos++];
        // A wait byte of 0xFF ends the list; another value is the pause before the next entry.
        if (wait == 0xFF)
            break;
        WaitTicks(wait);
    }
    return true;
}

bool CMidi::PackPatch(int32_t patch, uint8_t forceBank, uint8_t* sequence)
{
    // No patch (-1) and a low byte of 128 or more give false, which SendPatch takes as nothing to
    // send and answers with true.
    if (patch == -1)
        return false;
    const uint8_t program = uint8_t(patch & 0xFF);
    if (program >= 128)
        return false;
    sequence[0] = 0xFF;
    // The top two bytes hold the bank: 0x00050010 packs to 0xFF, 0x00, 0x05, 0x10. A plain 0x10
    // packs to 0xFF, 0xFF, 0xFF, 0x10 and leaves the device's bank alone, unless forceBank asks
    // for bank 0, 0 to be sent.
    if ((uint32_t(patch) & 0xFFFFFF00u) != 0 || forceBank) {
        sequence[1] = uint8_t(uint32_t(patch) >> 24); // controller 0
        sequence[2] = uint8_t(uint32_t(patch) >> 16); // controller 32
    } else {
        sequence[1] = sequence[2] = 0xFF;
    }
    sequence[3] = program;
    return true;
}

bool CMidi::SendPatch(uint16_t port, uint8_t channel, int32_t patch, uint8_t forceBank)
{
    uint8_t sequence[4];
    if (!PackPatch(patch, forceBank, sequence))
        return true;
    return SendPatchSequence(port, channel, sequence);
}

bool CMidi::SetKeySignature(int16_t, uint8_t)
{
    return true;
}

bool CMidi::SetTempo(int16_t beatsPerMinute)
{
    if (beatsPerMinute <= 0)
        return false;
    if (gMidiOutPorts.GetCount() > 0) {
        // The tempo is sent as microseconds per beat in three bytes, with status 0: 120 gives
        // 500000, or 0x07, 0xA1, 0x20. It goes to the first output port alone, and if that send
        // fails the performer keeps its old tempo.
        const uint32_t micros = 60000000u / uint32_t(beatsPerMinute);
        TMidiEvent event{m_tick, 0, uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)};
        if (!PutEvent(gMidiOutPorts.GetIdAt(0), &event))
            return false;
    }
    gPerformerClient->SetTempo(beatsPerMinute);
    return true;
}

bool CMidi::SendMessageBytes(uint16_t port, const uint8_t* bytes, int length)
{
    TMidiEvent event{m_tick, bytes[0], length > 1 ? bytes[1] : uint8_t(0),
                     length > 2 ? bytes[2] : uint8_t(0), 0};
    return PutEvent(port, &event);
}

bool CMidi::SendLongMessage(uint16_t port, const uint8_t* message)
{
    if (!message)
        return false;
    const int length = int(message[1]) - kLongMessageHeader;
    if (length <= 0)
        return false;
    return SendMessageBytes(port, message + kLongMessageHeader, length < 3 ? length : 3);
}

void CMidi::Start()
{
    if (!m_open)
        return;
    // Emptied before the clock starts, so that events from before the start are not taken for new
    // input.
    gCurrentInputQueue->Clear();
    StartTimer();
    gMidiRunning = true;
}

void CMidi::Stop()
{
    if (!m_open)
        return;
    // The timer ends first, so that no timer step can play anything new while the metronome and
    // the performer are being stopped.
    StopTimer();
    m_refillBusy = 0;
    gMidiRunning = false;
    gMetronomeClient->Stop();
    gPerformerClient->Stop();
}

void CMidi::ResetClickAfterCountOff()
{
    // The count-off clicks whatever the preferences say; from here on they decide again. State 2
    // takes the recording preference, and other states take the one for playing.
    m_clickOn =
        gTransportState == 2 ? gMidiPreferences.clickInRecord : gMidiPreferences.clickInPlay;
}

// Plays the ticks from m_tick up to, but not including, target. During a count-off the performer's
// Tick is held back: with 1920 ticks to count, ticks 0 to 1919 belong to the metronome and the
// performer's first tick is 1920.
void CMidi::AdvanceTo(int32_t target)
{
    while (m_tick < target) {
        if (m_clickOn)
            gMetronomeClient->Tick();
        if (m_countOffLeft == 0) {
            if (!gPerformerClient->Tick())
                return; // a send failed: the clock holds until the next step
        } else if (--m_countOffLeft == 0) {
            ResetClickAfterCountOff();
        }
        if (m_tick % 240 == 0)
            gPerformerClient->FillAhead();
        ++m_tick;
    }
}

void CMidi::OnTimer()
{
    // Working 480 ticks ahead gives events time to be queued before they are due. At position 960
    // the ticks below 1440 are played; at 120 beats a minute that lead is half a second, well over
    // the 100 ms between timer steps under the sync clock.
    if (m_open)
        AdvanceTo(GetTime() + 480);
}

int32_t CMidi::GetTime()
{
    return m_sync->GetPosition();
}

int32_t CMidi::GetPlayTime()
{
    // Time without the count-off: after one of 1920 ticks, clock position 2000 is play time 80.
    // While the count-off still runs the answer stays 0.
    const int32_t t = GetTime() - gCountOffAtStart;
    return t < 0 ? 0 : t;
}

void CMidi::GetPlayPosition(int16_t& bar, int32_t& tick)
{
    gPerformerClient->GetPosition(GetPlayTime(), bar, tick);
}

bool CMidi::HasPlayedToEnd()
{
    return gPerformerClient->HasEndedBy(GetPlayTime());
}

// Call this before Start, which copies the count into gCountOffAtStart and the input offset, and
// after setting gTransportState, which decides the click when there is no count-off.
void CMidi::SetCountOff(int16_t ticks)
{
    m_countOffLeft = ticks;
    m_clickOn = ticks != 0 || (gTransportState == 2 && gMidiPreferences.clickInRecord) ||
                (gTransportState == 1 && gMidiPreferences.clickInPlay);
}

void CMidi::StartTimer()
{
    gTimerEntry = 0;
    gMillis = 0;
    std::memset(gPortLastTick, 0, sizeof gPortLastTick);
    m_tick = 0;
    m_startBar = gPerformerClient->GetStartBar();
    m_startTick = gPerformerClient->GetStartTick();
    // Starting at tick 960 after a count-off of 1920 gives -960: added to clock position 1920,
    // where playing begins, it yields 960 again.
    gInputTimeOffset = m_startTick - m_countOffLeft;
    gCountOffAtStart = m_countOffLeft;
    const bool sync = UsesSyncClock();
    if (sync) {
        const int16_t tempo = gPerformerClient->GetTempo();
        // A tempo of zero or less would divide by zero or wrap to a huge number, so 120 is used
        // for it.
        m_sync->SetTempo(60000000u / uint32_t(tempo > 0 ? tempo : 120));
    }
    ConfigurePorts(0);
    if (sync)
        m_sync->Start();
    OnTimer(); // the first beat is queued before the clock runs
    const uint32_t minimum = MidiTimerGetMinPeriod();
    if (sync) {
        m_timerResolution = minimum;
        // Under the sync clock the timer only has to keep the 480-tick lead filled, so 100 ms will
        // do, or the system's minimum where that is longer.
        m_timerPeriod = minimum > kToolkitTimerPeriod ? minimum : kToolkitTimerPeriod;
    } else {
        m_timerResolution = 1;
        m_timerPeriod = 1;
    }
    if (gTimerId)
        MidiTimerKillEvent(gTimerId); // never two clocks
    gTimerId = 0;
    if (MidiTimerBeginPeriod(m_timerResolution))
        gTimerId = MidiTimerSetEvent(m_timerPeriod, MidiTimerCallback, nullptr);
}

void CMidi::StopTimer()
{
    const bool sync = UsesSyncClock();
    if (sync)
        m_sync->Stop();
    if (gTimerId) {
        MidiTimerKillEvent(gTimerId); // waits for a running step to end
        gTimerId = 0;
    }
    // Stops the inputs and starts the chosen ones again, so that they keep listening while the
    // transport stands still.
    ConfigurePorts(0);
    if (sync)
        gInputTimeOffset = 0;
    MidiTimerEndPeriod(m_timerResolution);
}

int16_t CMidi::OpenAllDevices()
{
    if (!gMidiDevices)
        return 0;
    const uint32_t inputCount = GetNumInDevices();
    const uint32_t outputCount = GetNumOutDevices();
    try {
        m_outputs.clear();
        m_inputs.clear();
        // One object is made for each device the driver counts, even if its description fails
        // later, so that a position in the list is also the driver's device number, which
        // OpenInput and OpenOutput rely on. When memory runs out both lists are emptied and the
        // answer is 0.
        for (uint32_t i = 0; i < outputCount; ++i)
            m_outputs.push_back(std::make_unique<CMidiOut>());
        for (uint32_t i = 0; i < inputCount; ++i)
            m_inputs.push_back(std::make_unique<CMidiIn>());
    } catch (const std::bad_alloc&) {
        m_outputs.clear();
        m_inputs.clear();
        return 0;
    }
    m_sync->Open(0, 1);
    m_sync->SetResolution(480);

    gMidiOutPorts.RemoveAll();
    for (uint32_t i = 0; i < outputCount && gMidiDevices->GetCount() < kMaxPortIds; ++i) {
        m_outputs[i]->BindSync(m_sync.get());
        char name[kPortNameSize] = {};
        if (!m_outputs[i]->GetDescription(i, name))
            continue;
        // The id is the list's count before the record is added, which keeps position and id
        // equal. A device without a description was skipped above and uses up no id. The limit in
        // the loop keeps new ids within gPortLastTick.
        const TPortRecord record =
            MakePortRecord(uint16_t(gMidiDevices->GetCount()), kPortOutput, name);
        gMidiDevices->Add(record);
        gMidiOutPorts.Add(record);
    }
    gMidiInPorts.RemoveAll();
    for (uint32_t i = 0; i < inputCount && gMidiDevices->GetCount() < kMaxPortIds; ++i) {
        m_inputs[i]->BindSync(m_sync.get());
        char name[kPortNameSize] = {};
        if (!m_inputs[i]->GetDescription(i, name))
            continue;
        const TPortRecord record =
            MakePortRecord(uint16_t(gMidiDevices->GetCount()), kPortInput, name);
        gMidiDevices->Add(record);
        gMidiInPorts.Add(record);
    }
    // The number of devices the driver reports, which can be more than the number listed.
    return int16_t(outputCount + inputCount);
}

int CMidi::GetNumInputs()
{
    return int(GetNumInDevices());
}

int CMidi::GetNumOutputs()
{
    return int(GetNumOutDevices());
}

bool CMidi::OpenInput(TPortRecord* record, const char* name)
{
    if (!record || !name)
        return false;
    // Devices are matched by name, since names are what the port lists keep between runs. If two
    // share a name and the first will not open, the next is tried. A failed open leaves handle 0,
    // while a name that no device has leaves the record untouched.
    for (uint32_t i = 0; i < m_inputs.size(); ++i) {
        char description[kPortNameSize] = {};
        if (!m_inputs[i]->GetDescription(i, description) ||
            std::strncmp(description, name, kPortNameSize) != 0)
            continue;
        if (m_inputs[i]->Open(i, kInputOpenFlags)) {
            record->handle = int32_t(m_inputs[i]->GetHandle());
            return true;
        }
        record->handle = 0;
    }
    return false;
}

void CMidi::CloseInput(int device)
{
    if (device < 0 || device >= int(m_inputs.size()))
        return;
    CMidiIn& input = *m_inputs[size_t(device)];
    input.StopPolling();
    input.Close();
    char description[kPortNameSize] = {};
    if (!input.GetDescription(uint32_t(device), description) || !gMidiDevices)
        return;
    // A record's id counts outputs and inputs together and so is not the driver's device number;
    // the record is found by name and direction instead.
    for (int i = 0; i < gMidiDevices->GetCount(); ++i) {
        TPortRecord* record = gMidiDevices->GetAt(i);
        if (record->direction != kPortOutput &&
            std::strncmp(record->name, description, kPortNameSize) == 0)
            record->handle = 0;
    }
}

bool CMidi::OpenOutput(TPortRecord* record, const char* name)
{
    if (!record || !name)
        return false;
    // Works as OpenInput does. The handle stored here is the one PutEvent later looks for in
    // FindOutput, so a record without it sends nothing.
    for (uint32_t i = 0; i < m_outputs.size(); ++i) {
        char description[kPortNameSize] = {};
        if (!m_outputs[i]->GetDescription(i, description) ||
            std::strncmp(description, name, kPortNameSize) != 0)
            continue;
        if (m_outputs[i]->Open(i, kOutputOpenFlags)) {
            record->handle = int32_t(m_outputs[i]->GetHandle());
            return true;
        }
        record->handle = 0;
    }
    return false;
}

void CMidi::CloseOutput(int device)
{
    if (device < 0 || device >= int(m_outputs.size()))
        return;
    CMidiOut& output = *m_outputs[size_t(device)];
    output.Close();
    char description[kPortNameSize] = {};
    if (!output.GetDescription(uint32_t(device), description) || !gMidiDevices)
        return;
    for (int i = 0; i < gMidiDevices->GetCount(); ++i) {
        TPortRecord* record = gMidiDevices->GetAt(i);
        if (record->direction == kPortOutput &&
            std::strncmp(record->name, description, kPortNameSize) == 0)
            record->handle = 0;
    }
}

void CMidi::ConfigurePorts(uint8_t runDialog)
{
    // The host's dialog replaces the work below when it answers true. The default host has no
    // dialog and answers false, so the inputs are then restarted as if none had been asked for.
    if (runDialog && gMidiEngineHost->RunPortsDialog())
        return;
    for (auto& input : m_inputs) {
        input->StopPolling();
        input->Stop();
    }
    for (auto& input : m_inputs) {
        if (!input->IsOpen())
            continue;
        // An input starts again only if it is open and its handle is in the input port list; one
        // that was taken off the list stays stopped after the loop above.
        for (int i = 0; i < gMidiInPorts.GetCount(); ++i)
            if (gMidiInPorts.GetAt(i)->handle == int32_t(input->GetHandle())) {
                input->Start();
                input->StartPolling();
            }
    }
}

void CMidi::AssignInstruments()
{
    gMidiEngineHost->AssignInstruments();
}

void CMidi::UpdateThru()
{
    const TMidiPreferences& prefs = gMidiPreferences;
    // Handle 0 stands for no output: thru is off, or the thru port is not in the list.
    const uint32_t thruOutput =
        prefs.thruOn ? uint32_t(gMidiOutPorts.GetHandle(prefs.thruPort)) : 0;
    const uint32_t flags = (prefs.thruOn ? kThruOn : 0) | (prefs.thruSecond ? kThruSecond : 0);
    // The settings go to the input ports even when thru is off, so that switching it off reaches
    // them as well.
    for (int i = 0; i < gMidiInPorts.GetCount(); ++i)
        UpdateMidiThru(uint32_t(gMidiInPorts.GetAt(i)->handle), thruOutput, flags,
                       prefs.thruChannel, prefs.thruTranspose);
}

bool CMidi::IsInputPort(uint16_t id) const
{
    if (!gMidiDevices)
        return false;
    const TPortRecord* record = gMidiDevices->Lookup(id);
    return record && record->direction != 0;
}
