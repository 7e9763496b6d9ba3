#pragma once
// The clock of the MIDI services: the system's monotonic clock, or, for tests, a virtual clock
// that only moves when told to. Moving the virtual clock runs the timers that fall due on the
// caller's thread, one millisecond at a time, so a test sees exactly what a perfect timer gives.
#include <cstdint>

class CMidiTimer;

class CMidiClock
{
public:
    // Milliseconds and microseconds since an arbitrary fixed start.
    static uint32_t Millis();
    static int64_t Micros();

    // Switches between the real and the virtual clock; the virtual clock starts at 0.
    static void UseVirtual(bool on);
    static bool IsVirtual();
    // Moves the virtual clock on by ms milliseconds, running the timers due at each one.
    static void Advance(uint32_t ms);

    // Timers that run on the virtual clock register here while they are started.
    static void AddVirtualTimer(CMidiTimer* timer);
    static void RemoveVirtualTimer(CMidiTimer* timer);
};
