/*
 * Polls an input device from the scheduler: Poll drains the waiting events through
 * ProcessMidiData, which turns their delta times into running time and passes them to the engine.
 */
#include "sequencer/MidiIn.h"

#include "sequencer/Midi.h"

#include <chrono>
#include <thread>

CMidiIn::~CMidiIn()
{
    StopPolling();
}

void CMidiIn::StartPolling()
{
    if (m_timerId)
        return;
    m_scheduler = &CScheduleThread::GetInstance();
    if (!m_scheduler->AddTimer(this, kPollPeriod, &m_timerId))
        m_scheduler = nullptr;
}

bool CMidiIn::StopPolling()
{
    if (m_scheduler && m_timerId) {
        m_scheduler->RemoveTimer(m_timerId);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_scheduler = nullptr;
        m_timerId = 0;
        return true;
    }
    m_scheduler = nullptr;
    return false;
}

void CMidiIn::Poll(int32_t timerId)
{
    // Calls for a timer other than the one registered are ignored.
    if (timerId != m_timerId)
        return;
    TMaxMidiEvent event{};
    while (Read(event)) {
        if (event.status == 0)
            continue;
        ProcessMidiData(event);
        gLastInputDevice = GetHandle();
    }
}

int CMidiIn::ProcessMidiData(const TMaxMidiEvent& event)
{
    if (gMidi && gMidi->m_open) {
        // Event times are deltas, so they are summed: from 100, events of 10 and 5 are stamped 110
        // and 115.
        gInputTimeOffset += event.time;
        TMidiEvent received{gInputTimeOffset, event.status, event.data1, event.data2, 0};
        gMidi->OnInputEvent(&received);
    }
    return 0;
}
