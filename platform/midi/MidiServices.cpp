/*
 * Plain functions over the one CMidiSystem: device and handle calls pass straight through, while a
 * short message is first unpacked into bytes and cut to the length its status byte implies.
 * Periodic timers are kept here instead, owned by a table under its own lock, and the id is the
 * key to stop one. That lock covers changes to the table, not the starting or stopping of a timer.
 */
#include "platform/midi/MidiServices.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex gTimerLock;
std::map<uint32_t, std::unique_ptr<CMidiTimer>> gTimers;
uint32_t gLastTimerId = 0;

} // namespace

int MidiOutGetCount()
{
    return CMidiSystem::Get().GetOutputCount();
}

int MidiInGetCount()
{
    return CMidiSystem::Get().GetInputCount();
}

bool MidiOutGetInfo(int device, TMidiDeviceInfo* info)
{
    return info && CMidiSystem::Get().GetOutputInfo(device, *info);
}

bool MidiInGetInfo(int device, TMidiDeviceInfo* info)
{
    return info && CMidiSystem::Get().GetInputInfo(device, *info);
}

int32_t MidiOutOpen(int device)
{
    return CMidiSystem::Get().OpenOutput(device);
}

// Channel messages are sized by the high nibble alone: 0x95 gives 0x90 and so 3 bytes, 0xC2 gives
// 0xC0 and so 2.
int MidiMessageLength(uint8_t status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xF0) {
        const uint8_t kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

bool MidiOutSendShort(int32_t handle, uint32_t message)
{
    // The lowest byte goes first: 0x7F3C90 becomes 90 3C 7F, all three sent; 0x05C1 becomes C1 05
    // 00, of which two are sent.
    const uint8_t bytes[3] = {uint8_t(message), uint8_t(message >> 8), uint8_t(message >> 16)};
    const int length = MidiMessageLength(bytes[0]);
    // A message must carry its own status byte; one that begins with a data byte is refused.
    if (length == 0)
        return false;
    return CMidiSystem::Get().SendOutput(handle, bytes, length);
}

bool MidiOutSendLong(int32_t handle, const uint8_t* bytes, int length)
{
    return CMidiSystem::Get().SendOutput(handle, bytes, length);
}

bool MidiOutReset(int32_t handle)
{
    return CMidiSystem::Get().ResetOutput(handle);
}

bool MidiOutClose(int32_t handle)
{
    return CMidiSystem::Get().CloseOutput(handle);
}

int32_t MidiInOpen(int device, TMidiInputCallback callback, void* user)
{
    return CMidiSystem::Get().OpenInput(device, callback, user);
}

bool MidiInStart(int32_t handle)
{
    return CMidiSystem::Get().StartInput(handle);
}

bool MidiInStop(int32_t handle)
{
    return CMidiSystem::Get().StopInput(handle);
}

bool MidiInClose(int32_t handle)
{
    return CMidiSystem::Get().CloseInput(handle);
}

void MidiInStopAll()
{
    CMidiSystem::Get().StopInputs();
}

uint32_t MidiTimerGetMinPeriod()
{
    return 1;
}

// Nothing is reserved here, so MidiTimerEndPeriod has nothing to undo. A period of 0 is refused.
bool MidiTimerBeginPeriod(uint32_t periodMs)
{
    return periodMs >= MidiTimerGetMinPeriod();
}

void MidiTimerEndPeriod(uint32_t) {}

uint32_t MidiTimerSetEvent(uint32_t periodMs, CMidiTimer::Callback callback, void* user)
{
    auto timer = std::make_unique<CMidiTimer>();
    // The timer runs before it has an id, so its first callback can come before the caller has
    // received the id.
    if (!timer->Start(periodMs, callback, user))
        return 0;
    std::lock_guard lock(gTimerLock);
    const uint32_t id = ++gLastTimerId;
    gTimers[id] = std::move(timer);
    return id;
}

void MidiTimerKillEvent(uint32_t id)
{
    std::unique_ptr<CMidiTimer> timer;
    {
        std::lock_guard lock(gTimerLock);
        const auto it = gTimers.find(id);
        if (it == gTimers.end())
            return;
        // Once the entry has left the table, a second kill of the same id finds nothing and
        // returns.
        timer = std::move(it->second);
        gTimers.erase(it);
    }
    // Must be asked before Stop, which detaches the thread in this case; a detached thread object
    // no longer has an id to compare.
    const bool own = timer->IsTimerThread();
    timer->Stop(); // outside the lock: the callback may be waiting to run
    if (own)
        timer.release(); // killed from its own callback: the thread still runs on it
}
