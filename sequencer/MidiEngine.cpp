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

std::recursive_mutex& GetMidiSendLock()
{
    static std::recursive_mutex lock;
    return lock;
}
