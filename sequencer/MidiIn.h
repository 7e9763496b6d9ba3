#pragma once
// The program's input device object of the driver library. While it is started it is polled
// every 100 ms by the scheduler thread, which drains the library's pending input into the
// engine, each event stamped with the running input time.
#include "foundation/Schedule.h"
#include "platform/midi/MaxMidiIn.h"

class CMidiIn : public CMaxMidiIn, public IScheduleClient
{
public:
    static constexpr int32_t kPollPeriod = 100; // ms

    CMidiIn() = default;
    ~CMidiIn() override;

    // Registers with the scheduler (once).
    void StartPolling();
    // False when it was not registered.
    bool StopPolling();
    void Poll(int32_t timerId) override;
    int ProcessMidiData(const TMaxMidiEvent& event) override;

private:
    CScheduleThread* m_scheduler = nullptr;
    int32_t m_timerId = 0;
};
