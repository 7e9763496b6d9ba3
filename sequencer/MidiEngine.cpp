#include "sequencer/MidiEngine.h"

#include "foundation/Profile.h"
#include "foundation/Schedule.h"
#include "foundation/Ticks.h"
#include "platform/midi/MidiServices.h"
#include "sequencer/Midi.h"
#include "sequencer/Midi32.h"
#include "sequencer/Queue.h"

namespace {
constexpr int32_t kInputQueueSize = 16000;
} // namespace

bool CreateMidiEngine()
{
    return CreateMidiEngine(ReadProfileIntValue("MIDI", "Toolkit Engine", 0) != 0);
}

bool CreateMidiEngine(bool toolkit)
{
    if (gMidi)
        ShutdownMidiEngine(); // one engine at a time
    gInputQueue.Allocate(kInputQueueSize);
    gCurrentInputQueue = &gInputQueue;
    gToolkitEngine = toolkit;
    gMidi = toolkit ? new CMidi : new CMidi32;
    if (gMidi->Open() != 0)
        return false;
    if (toolkit && !CScheduleThread::GetInstance().IsRunning())
        CScheduleThread::GetInstance().Start(0);
    return true;
}

void ShutdownMidiEngine()
{
    if (!gMidi)
        return;
    gMidi->m_inputEnabled = 0;
    if (gTimerId) {
        // the clock must not step an engine that is going away
        MidiTimerKillEvent(gTimerId);
        gTimerId = 0;
    }
    gMidi->CloseDevices();
    // The input threads hand messages to the engine: they stop before it goes.
    MidiInStopAll();
    CMidi* engine = gMidi;
    gMidi = nullptr; // nothing may reach the deleted engine, from any thread
    delete engine;
    WaitTicks(4);
}

void MidiTimerCallback(void*)
{
    if (++gTimerEntry > 0) {
        if (gTimerEntry == 1) {
            // Sending reads the output port list, which the MIDI Devices dialog may be changing.
            std::lock_guard guard(GetMidiSendLock());
            if (CMidi* engine = gMidi)
                engine->OnTimer();
        }
    }
    --gTimerEntry;
}

bool DeliverMidiInput(const uint8_t* bytes, int length)
{
    if (!bytes || length <= 0 || length > 3 || bytes[0] < 0x80)
        return false;
    std::lock_guard guard(GetMidiSendLock()); // the thru echo reads the output port list
    CMidi* engine = gMidi;
    if (!engine || !engine->m_open)
        return false;
    // The multimedia engine stamps the performer's tick itself; the toolkit engine takes the
    // input clock's time, which a message that arrives now does not advance.
    TMidiEvent event{gInputTimeOffset, bytes[0], length > 1 ? bytes[1] : uint8_t(0),
                     length > 2 ? bytes[2] : uint8_t(0), 0};
    engine->OnInputEvent(&event);
    return true;
}

std::recursive_mutex& GetMidiSendLock()
{
    static std::recursive_mutex lock;
    return lock;
}
