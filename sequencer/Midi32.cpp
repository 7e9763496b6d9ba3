/*
 * Drives MIDI directly through the device services: a timer step becomes performer and metronome
 * ticks, and an output event goes to its port the moment it is handed over. AdvanceTo is the
 * clock, with gLastMillis and gTickAccumulator carrying its state from one step to the next. Input
 * runs from the callback through OnInputEvent into the current queue, then as an echo to the thru
 * port through PutEvent. Devices are listed by OpenAllDevices and afterwards found by name, a
 * nonzero handle in a record marking the port as open.
 */
#include "sequencer/Midi32.h"

#include "platform/midi/MidiServices.h"
#include "sequencer/Devices.h"
#include "sequencer/MetronomeClient.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/MidiEngineHost.h"
#include "sequencer/MidiInPorts.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/PerformerClient.h"
#include "sequencer/Queue.h"

#include <cstring>

int32_t gTickAccumulator = 0;
int32_t gLastMillis = 0;
uint16_t gDefaultOutput[2] = {0, 0};

namespace {

// A quarter has 480 ticks and a minute 60000 ms, so one ms is worth bpm * 480 / 60000 = bpm / 125
// ticks. Counting in 125ths keeps the clock in whole numbers without rounding drift.
constexpr int32_t kUnitsPerTick = 125; // tempo units: bpm per ms; 125 make one tick

// The first device-list record of the direction that is open and named so.
TPortRecord* FindOpenRecord(bool input, const char* name)
{
    if (!gMidiDevices)
        return nullptr;
    for (int i = 0; i < gMidiDevices->GetCount(); ++i) {
        TPortRecord* record = gMidiDevices->GetAt(i);
        if ((record->direction != kPortOutput) == input && record->handle != 0 &&
            std::strncmp(record->name, name, kPortNameSize) == 0)
            return record;
    }
    return nullptr;
}

} // namespace

void Midi32InputCallback(int32_t handle, const uint8_t* bytes, int length, void*)
{
    gLastInputDevice = uint32_t(handle);
    if (!bytes || length <= 0 || length > 3)
        return; // system-exclusive blocks are not for the engine
    TMidiEvent event{0, bytes[0], length > 1 ? bytes[1] : uint8_t(0),
                     length > 2 ? bytes[2] : uint8_t(0), 0};
    // The timer callback steps the engine under this same lock, so input and clock steps do not
    // overlap. gMidi is read only once the lock is held.
    std::lock_guard guard(GetMidiSendLock()); // the thru echo reads the output port list
    CMidi* engine = gMidi;
    if (engine && engine->m_open)
        engine->OnInputEvent(&event);
}

void CMidi32::CloseDevices()
{
    for (int i = 0; i < gMidiInPorts.GetCount(); ++i) {
        TPortRecord* record = gMidiInPorts.GetAt(i);
        if (record->handle) {
            MidiInStop(record->handle);
            MidiInClose(record->handle);
        }
    }
    for (int i = 0; i < gMidiOutPorts.GetCount(); ++i) {
        TPortRecord* record = gMidiOutPorts.GetAt(i);
        if (record->handle)
            MidiOutClose(record->handle);
    }
}

void CMidi32::OnInputEvent(TMidiEvent* event)
{
    if (!event || m_inputPaused || !m_inputEnabled)
        return;
    if (event->status < 0x80 || event->status >= 0xF0)
        return;
    // The performer stands still through the count-off: a key played then lies the count-off's
    // remaining ticks before the start, as on the toolkit engine's input clock.
    event->time = gPerformerClient->GetNow() - (gMidiRunning ? m_countOffLeft.load() : 0);
    gCurrentInputQueue->PutEvent(event);
    m_inputActivity = 1;

    const TMidiPreferences& prefs = gMidiPreferences;
    if (!prefs.thruOn || !gMidiOutPorts.IsOpen(prefs.thruPort))
        return;
    TMidiEvent echo = *event;
    // The echo is a copy, so the queued event keeps its own time, channel and key. Status 0x93
    // with thru channel 5 goes out as 0x95.
    echo.time = -1;
    echo.status = uint8_t((event->status & 0xF0) | (prefs.thruChannel & 0x0F));
    const uint8_t kind = event->status & 0xF0;
    // Only note-off and note-on are transposed, both by the same rule, so a dropped note-on has
    // its note-off dropped too: key 120 raised by 12 gives 132 and neither is echoed.
    if (kind == 0x80 || kind == 0x90) {
        const int key = event->data1 + prefs.thruTranspose;
        if (key < 0 || key > 127)
            return; // transposed off the keyboard: no note to echo
        echo.data1 = uint8_t(key);
    }
    PutEvent(prefs.thruPort, &echo);
}

// The event's time is ignored. A closed port counts as success, and the activity flag is set only
// when the driver takes the message. Status goes in the lowest byte: 0x90, 60, 100 is sent as
// 0x00643C90.
bool CMidi32::PutEvent(uint16_t port, TMidiEvent* event)
{
    if (!event)
        return true;
    const int32_t handle = gMidiOutPorts.GetHandle(port);
    if (handle == 0)
        return true;
    const uint32_t message =
        uint32_t(event->status) | uint32_t(event->data1) << 8 | uint32_t(event->data2) << 16;
    if (MidiOutSendShort(handle, message))
        m_outputActivity = 1;
    return true;
}

bool CMidi32::SetTempo(int16_t beatsPerMinute)
{
    gPerformerClient->SetTempo(beatsPerMinute);
    return true;
}

void CMidi32::AdvanceTo(int32_t target)
{
    // The first step of a run sets gLastMillis one below the target, so exactly one ms is
    // processed whatever gMillis has reached. The count-off must already be in m_countOffLeft,
    // because its full length is copied here before the countdown uses it up.
    if (!gMidiRunning) {
        m_advanceBusy = 0;
        gTickAccumulator = 0;
        gLastMillis = target - 1;
        m_countOffAtStart = m_countOffLeft;
        gMidiRunning = true;
    }
    // Refilling comes before stepping, so that events are ready when the performer leaves a
    // multiple of 480. A call that arrives during a refill returns without touching gLastMillis,
    // and a later call makes up its milliseconds.
    if (gPerformerClient->GetNow() % 480 == 0) {
        if (m_refillBusy)
            return;
        m_refillBusy = 1;
        gPerformerClient->FillAhead();
        m_refillBusy = 0;
    }
    if (m_advanceBusy)
        return;
    m_advanceBusy = 1;
    for (int32_t ms = gLastMillis + 1; ms <= target; ++ms) {
        // The tempo is read afresh for each ms, so a change acts from the next one. At 120 bpm the
        // first ms leaves 120 and no tick, the second reaches 240, gives one tick and leaves 115;
        // at 300 bpm one ms gives two ticks and leaves 50.
        gTickAccumulator += gPerformerClient->GetTempo();
        while (gTickAccumulator > kUnitsPerTick - 1) {
            gTickAccumulator -= kUnitsPerTick;
            if (m_clickOn)
                gMetronomeClient->Tick();
            // The tick that ends the count-off does not move the performer; its first tick is the
            // next one. The metronome has already ticked by then, so the restored click setting
            // also applies from the next tick.
            if (m_countOffLeft != 0) {
                if (--m_countOffLeft == 0)
                    ResetClickAfterCountOff();
            } else {
                gPerformerClient->Tick();
            }
        }
    }
    if (target > gLastMillis)
        gLastMillis = target;
    m_advanceBusy = 0;
}

void CMidi32::OnTimer()
{
    if (!m_open)
        return;
    AdvanceTo(gMillis);
    ++gMillis;
}

// Adds the count-off's full length, not what remains of it, so the result does not drop as the
// countdown runs.
int32_t CMidi32::GetTime()
{
    return gPerformerClient->GetElapsed() + m_countOffAtStart;
}

int16_t CMidi32::OpenAllDevices()
{
    if (!gMidiDevices)
        return 0;
    const int outputCount = MidiOutGetCount();
    bool haveDefault = false;
    // A port's id is the list's length when it is added, and inputs continue after the outputs:
    // with two outputs in an otherwise empty list, the first input gets id 2.
    for (int i = 0; i < outputCount && gMidiDevices->GetCount() < kMaxPortIds; ++i) {
        TMidiDeviceInfo info{};
        if (!MidiOutGetInfo(i, &info))
            continue;
        if (info.software && !haveDefault) {
            gDefaultOutput[0] = uint16_t(i);
            gDefaultOutput[1] = 0;
            haveDefault = true;
        }
        gMidiDevices->Add(
            MakePortRecord(uint16_t(gMidiDevices->GetCount()), kPortOutput, info.name));
    }
    gMidiInPorts.RemoveAll();
    const int inputCount = MidiInGetCount();
    for (int i = 0; i < inputCount && gMidiDevices->GetCount() < kMaxPortIds; ++i) {
        TMidiDeviceInfo info{};
        if (MidiInGetInfo(i, &info))
            gMidiDevices->Add(
                MakePortRecord(uint16_t(gMidiDevices->GetCount()), kPortInput, info.name));
    }
    gMidiPreferences.defaultOutputPort = gDefaultOutput[0];
    gMidiPreferences.defaultOutputExtra = gDefaultOutput[1];
    gMidiPreferences.thruPort = gDefaultOutput[0];
    return int16_t(outputCount + inputCount);
}

int CMidi32::GetNumInputs()
{
    return MidiInGetCount();
}

int CMidi32::GetNumOutputs()
{
    return MidiOutGetCount();
}

bool CMidi32::OpenInput(TPortRecord* record, const char* name)
{
    if (!record || !name)
        return false;
    const int count = MidiInGetCount();
    for (int i = 0; i < count; ++i) {
        TMidiDeviceInfo info{};
        if (!MidiInGetInfo(i, &info) || std::strncmp(info.name, name, kPortNameSize) != 0)
            continue;
        // The first device of that name decides: if it fails to open, no later namesake is tried.
        // Input does not start here but in ConfigurePorts.
        const int32_t handle = MidiInOpen(i, Midi32InputCallback, nullptr);
        if (handle == 0)
            return false;
        record->handle = handle;
        return true;
    }
    return false;
}

void CMidi32::CloseInput(int device)
{
    TMidiDeviceInfo info{};
    if (!MidiInGetInfo(device, &info))
        return;
    if (TPortRecord* record = FindOpenRecord(true, info.name)) {
        MidiInStop(record->handle);
        MidiInClose(record->handle);
        record->handle = 0;
    }
}

bool CMidi32::OpenOutput(TPortRecord* record, const char* name)
{
    if (!record || !name)
        return false;
    const int count = MidiOutGetCount();
    for (int i = 0; i < count; ++i) {
        TMidiDeviceInfo info{};
        if (!MidiOutGetInfo(i, &info) || std::strncmp(info.name, name, kPortNameSize) != 0)
            continue;
        const int32_t handle = MidiOutOpen(i);
        if (handle == 0)
            return false;
        record->handle = handle;
        return true;
    }
    return false;
}

void CMidi32::CloseOutput(int device)
{
    TMidiDeviceInfo info{};
    if (!MidiOutGetInfo(device, &info))
        return;
    if (TPortRecord* record = FindOpenRecord(false, info.name)) {
        MidiOutClose(record->handle);
        record->handle = 0;
    }
}

void CMidi32::ConfigurePorts(uint8_t runDialog)
{
    if (runDialog && gMidiEngineHost->RunPortsDialog())
        return;
    // All open inputs in the device list are stopped first, then only the chosen ones started, so
    // a port that is open but no longer chosen stays silent. A cancelled dialog returns before
    // this and leaves the inputs as they were.
    if (gMidiDevices)
        for (int i = 0; i < gMidiDevices->GetCount(); ++i) {
            const TPortRecord* record = gMidiDevices->GetAt(i);
            if (record->direction != kPortOutput && record->handle)
                MidiInStop(record->handle);
        }
    for (int i = 0; i < gMidiInPorts.GetCount(); ++i) {
        const TPortRecord* record = gMidiInPorts.GetAt(i);
        if (record->handle)
            MidiInStart(record->handle);
    }
}
