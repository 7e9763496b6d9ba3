#pragma once
// The time a test script lets pass in the editor. In a test run the MIDI engine runs on the
// virtual clock (platform/midi/MidiClock.h), so that what a script plays and records does not
// hang on how fast the machine keeps up: a `wait N` line moves that clock on by N milliseconds,
// one idle period at a time, and after each period the editor's idle work runs as the main loop
// runs it (the page pane following the play, adding bars to a take that goes on past the
// score's end, the tape deck converting the take). The wait then lets the same time pass on the
// system's clock for the windows' own timers (a button's animated click); the engine's clock
// does not move meanwhile. Outside a test run the engine keeps the system's clock.
class CScriptClock
{
public:
    // The period of the editor's idle work (ms).
    static constexpr int kIdlePeriodMs = 50;

    // Puts the MIDI engine on the virtual clock; called before the engine opens.
    static void UseVirtual();
    static bool IsVirtual();
    // Moves the virtual clock on by ms (nothing on the system's clock), calling idle after each
    // idle period and after the rest of ms.
    template <class TIdle> static void Pass(int ms, TIdle idle)
    {
        for (int step = 0; IsVirtual() && ms > 0; ms -= step) {
            step = ms < kIdlePeriodMs ? ms : kIdlePeriodMs;
            Advance(step);
            idle();
        }
    }

private:
    static void Advance(int ms);
};
