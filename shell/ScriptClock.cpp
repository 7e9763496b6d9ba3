/*
 * Passes the script's clock calls to CMidiClock; Pass gives Advance 1 to 50 ms, so the unsigned
 * cast loses nothing.
 */
#include "shell/ScriptClock.h"

#include "platform/midi/MidiClock.h"

#include <cstdint>

void CScriptClock::UseVirtual()
{
    CMidiClock::UseVirtual(true);
}

bool CScriptClock::IsVirtual()
{
    return CMidiClock::IsVirtual();
}

void CScriptClock::Advance(int ms)
{
    CMidiClock::Advance(uint32_t(ms));
}
