/*
 * Plays time-stamped events against sync clocks and collects input for polling, all on top of the
 * device services. PutMidiOut turns an event's delta into an absolute tick and either sends the
 * event or queues it; while a clock runs, the gDispatcher timer calls Dispatch to play what has
 * fallen due. OnInput works the other way, stamping messages with ticks for GetMidiIn and echoing
 * them to a thru output. Outputs and inputs refer to their clock by handle, looked up when needed,
 * and gLock guards the shared maps.
 */
#include "platform/midi/MidiDriverLib.h"

#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiServices.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace {

constexpr size_t kMaxPendingInput = 4096; // events held for polling; more are dropped

// A clock is a point (baseMicros, baseTicks) plus a pace, and positions are worked out from it on
// demand. At the defaults one second is 1000000 * 480 / 500000 = 960 ticks.
struct TSync
{
    bool running = false;
    uint32_t microsPerQuarter = 500000;
    uint32_t resolution = 480;
    int64_t baseMicros = 0; // clock time of baseTicks
    double baseTicks = 0;
};

struct TQueued
{
    int64_t due; // sync tick
    TMaxMidiEvent event;
};

struct TOutput
{
    int32_t device = 0; // handle of the device services
    uint32_t sync = 0;
    int64_t lastTick = 0; // sync tick of the previous timed event
    // Keyed by due tick; a multimap keeps events of equal ticks in the order they were put.
    std::multimap<int64_t, TMaxMidiEvent> queue;
};

struct TInput
{
    int32_t device = 0;
    uint32_t sync = 0;
    std::deque<TMaxMidiEvent> pending;
    int64_t lastTick = 0;
    uint32_t thruOutput = 0;
    uint32_t thruFlags = 0;
    int thruChannel = 0;
    int thruTranspose = 0;
};

// Recursive, because PutMidiOut calls Dispatch while holding it.
std::recursive_mutex gLock;
// One counter numbers clocks, outputs and inputs alike, so a handle of one kind is not found in
// the map of another. The first handed out is kMaxMidiFirstHandle.
uint32_t gLastHandle = kMaxMidiFirstHandle - 1;
std::map<uint32_t, TSync> gSyncs;
std::map<uint32_t, TOutput> gOutputs;
std::map<uint32_t, TInput> gInputs;
CMidiTimer gDispatcher;

double TicksAt(const TSync& sync, int64_t micros)
{
    if (!sync.running)
        return sync.baseTicks;
    return sync.baseTicks +
           double(micros - sync.baseMicros) * sync.resolution / double(sync.microsPerQuarter);
}

// Moves the base to the present at the old pace. Without this a change of tempo would also rescale
// the time already passed: 960 ticks after one second at 500000 would jump to 1920 at 250000.
void Rebase(TSync& sync)
{
    const int64_t now = CMidiClock::Micros();
    sync.baseTicks = TicksAt(sync, now);
    sync.baseMicros = now;
}

bool Send(int32_t device, const TMaxMidiEvent& event)
{
    const uint8_t bytes[3] = {event.status, event.data1, event.data2};
    const int length = MidiMessageLength(event.status);
    return length > 0 && MidiOutSendLong(device, bytes, length);
}

// Plays what is due on every output of a running sync clock.
void Dispatch(void*)
{
    std::lock_guard lock(gLock);
    const int64_t now = CMidiClock::Micros();
    for (auto& [handle, output] : gOutputs) {
        const auto sync = gSyncs.find(output.sync);
        if (sync == gSyncs.end() || !sync->second.running)
            continue;
        while (!output.queue.empty()) {
            const auto first = output.queue.begin();
            // The position is worked out anew for each event, since a tempo change just played
            // alters what is due.
            if (double(first->first) > TicksAt(sync->second, now))
                break;
            const TMaxMidiEvent event = first->second;
            output.queue.erase(first);
            // Status 0 marks a tempo change, applied to the clock and not sent to the device. Its
            // 24 bits come high byte first: 0x07, 0xA1, 0x20 is 500000 microseconds per quarter.
            if (event.status == 0) {
                Rebase(sync->second);
                const uint32_t micros =
                    uint32_t(event.data1) << 16 | uint32_t(event.data2) << 8 | event.data3;
                if (micros > 0)
                    sync->second.microsPerQuarter = micros;
            } else {
                Send(output.device, event);
            }
        }
    }
}

void UpdateDispatcher()
{
    bool anyRunning = false;
    for (auto& [handle, sync] : gSyncs)
        anyRunning |= sync.running;
    if (anyRunning && !gDispatcher.IsRunning())
        gDispatcher.Start(1, Dispatch, nullptr);
    else if (!anyRunning && gDispatcher.IsRunning())
        gDispatcher.Stop();
}

void OnInput(int32_t device, const uint8_t* bytes, int length, void*)
{
    std::lock_guard lock(gLock);
    for (auto& [handle, input] : gInputs) {
        if (input.device != device)
            continue;
        TMaxMidiEvent event{0, bytes[0], uint8_t(length > 1 ? bytes[1] : 0),
                            uint8_t(length > 2 ? bytes[2] : 0), 0};
        const auto sync = gSyncs.find(input.sync);
        const int64_t tick =
            sync == gSyncs.end() ? 0 : int64_t(TicksAt(sync->second, CMidiClock::Micros()));
        if (input.pending.size() < kMaxPendingInput && event.status >= 0x80) {
            // Times are deltas from the last event kept: ticks 100 and 130 are read as 100 and 30.
            // lastTick stays put when an event is dropped, so the next one kept carries the whole
            // gap.
            event.time = int32_t(tick - input.lastTick);
            input.lastTick = tick;
            input.pending.push_back(event);
        }
        const auto thru = gOutputs.find(input.thruOutput);
        // Only channel messages are echoed, straight to the device and past the queue. With
        // thruChannel 1 and thruTranspose 12, status 0x93 with key 60 goes out as 0x91 with key
        // 72.
        if ((input.thruFlags & kThruOn) && thru != gOutputs.end() && event.status >= 0x80 &&
            event.status < 0xF0) {
            TMaxMidiEvent echo = event;
            echo.status = uint8_t((event.status & 0xF0) | (input.thruChannel & 0x0F));
            const uint8_t kind = event.status & 0xF0;
            if (kind == 0x80 || kind == 0x90) {
                const int key = event.data1 + input.thruTranspose;
                if (key < 0 || key > 127)
                    return; // the echo would not be a note
                echo.data1 = uint8_t(key);
            }
            Send(thru->second.device, echo);
        }
        return;
    }
}

int Describe(bool output, uint32_t device, char* name)
{
    TMidiDeviceInfo info{};
    const bool found =
        output ? MidiOutGetInfo(int(device), &info) : MidiInGetInfo(int(device), &info);
    if (!found)
        return 0;
    if (name)
        std::memcpy(name, info.name, kMidiNameSize);
    return 1;
}

} // namespace

uint32_t GetMaxMidiVersion()
{
    return 0x0100;
}

uint32_t GetNumInDevices()
{
    return uint32_t(MidiInGetCount());
}

uint32_t GetNumOutDevices()
{
    return uint32_t(MidiOutGetCount());
}

int GetMidiInDescription(uint32_t device, char* name)
{
    return Describe(false, device, name);
}

int GetMidiOutDescription(uint32_t device, char* name)
{
    return Describe(true, device, name);
}

uint32_t OpenMidiIn(uint32_t device, uint32_t sync, uint32_t)
{
    // The lock is held until the entry is filled in, so that a message arriving on another thread
    // waits in OnInput and then finds its input.
    std::lock_guard lock(gLock);
    const int32_t handle = MidiInOpen(int(device), OnInput, nullptr);
    if (handle == 0)
        return 0;
    const uint32_t id = ++gLastHandle;
    TInput& opened = gInputs[id];
    opened.device = handle;
    opened.sync = sync;
    return id;
}

void StartMidiIn(uint32_t input)
{
    std::lock_guard lock(gLock);
    const auto it = gInputs.find(input);
    if (it != gInputs.end())
        MidiInStart(it->second.device);
}

void StopMidiIn(uint32_t input)
{
    std::lock_guard lock(gLock);
    const auto it = gInputs.find(input);
    if (it != gInputs.end())
        MidiInStop(it->second.device);
}

void CloseMidiIn(uint32_t input)
{
    std::lock_guard lock(gLock);
    const auto it = gInputs.find(input);
    if (it == gInputs.end())
        return;
    MidiInClose(it->second.device);
    gInputs.erase(it);
}

bool GetMidiIn(uint32_t input, TMaxMidiEvent* event)
{
    std::lock_guard lock(gLock);
    const auto it = gInputs.find(input);
    if (it == gInputs.end() || it->second.pending.empty() || !event)
        return false;
    *event = it->second.pending.front();
    it->second.pending.pop_front();
    return true;
}

uint32_t OpenMidiOut(uint32_t device, uint32_t sync, uint32_t)
{
    std::lock_guard lock(gLock);
    const int32_t handle = MidiOutOpen(int(device));
    if (handle == 0)
        return 0;
    const uint32_t id = ++gLastHandle;
    TOutput& opened = gOutputs[id];
    opened.device = handle;
    opened.sync = sync;
    return id;
}

int PutMidiOut(uint32_t output, const TMaxMidiEvent* event)
{
    std::lock_guard lock(gLock);
    const auto it = gOutputs.find(output);
    if (it == gOutputs.end() || !event)
        return 1;
    TOutput& out = it->second;
    const auto sync = gSyncs.find(out.sync);
    // A negative time, or a clock that is missing or stopped, means play at once; lastTick is then
    // not moved.
    const bool timed = event->time >= 0 && sync != gSyncs.end() && sync->second.running;
    if (!timed) {
        if (event->status == 0)
            return 0; // a tempo change without a running clock changes nothing
        return Send(out.device, *event) ? 0 : 1;
    }
    // Deltas add up to absolute ticks: times 480, 0 and 240 fall due at 480, 480 and 720.
    out.lastTick += event->time;
    // Events still queued must go first, so a due event takes this short cut only when the queue
    // is empty.
    if (out.queue.empty() && double(out.lastTick) <= TicksAt(sync->second, CMidiClock::Micros())) {
        // due already: play it now rather than at the next step of the dispatcher
        if (event->status == 0) {
            out.queue.emplace(out.lastTick, *event);
            Dispatch(nullptr);
            return 0;
        }
        return Send(out.device, *event) ? 0 : 1;
    }
    out.queue.emplace(out.lastTick, *event);
    return 0;
}

void ResetMidiOut(uint32_t output)
{
    std::lock_guard lock(gLock);
    const auto it = gOutputs.find(output);
    if (it == gOutputs.end())
        return;
    // Cleared before the reset, so that no queued note sounds after it.
    it->second.queue.clear();
    MidiOutReset(it->second.device);
}

void CloseMidiOut(uint32_t output)
{
    std::lock_guard lock(gLock);
    const auto it = gOutputs.find(output);
    if (it == gOutputs.end())
        return;
    MidiOutClose(it->second.device);
    gOutputs.erase(it);
    // An input must not go on naming a closed output; 0 turns its thru off, as no output has that
    // handle.
    for (auto& [handle, input] : gInputs)
        if (input.thruOutput == output)
            input.thruOutput = 0;
}

void UpdateMidiThru(uint32_t input, uint32_t output, uint32_t flags, int channel, int transpose)
{
    std::lock_guard lock(gLock);
    const auto it = gInputs.find(input);
    if (it == gInputs.end())
        return;
    it->second.thruOutput = output;
    it->second.thruFlags = output ? flags : 0;
    it->second.thruChannel = channel;
    it->second.thruTranspose = transpose;
}

uint32_t OpenSync(uint32_t, uint32_t)
{
    std::lock_guard lock(gLock);
    const uint32_t id = ++gLastHandle;
    gSyncs[id] = TSync{};
    return id;
}

void StartSync(uint32_t sync)
{
    std::lock_guard lock(gLock);
    const auto it = gSyncs.find(sync);
    if (it == gSyncs.end())
        return;
    it->second.running = true;
    it->second.baseTicks = 0;
    it->second.baseMicros = CMidiClock::Micros();
    // Deltas count from the new tick 0, so the previous run's last tick and leftover events must
    // go.
    for (auto& [handle, output] : gOutputs)
        if (output.sync == sync) {
            output.lastTick = 0;
            output.queue.clear();
        }
    UpdateDispatcher();
}

void StopSync(uint32_t sync)
{
    std::unique_lock lock(gLock);
    const auto it = gSyncs.find(sync);
    if (it == gSyncs.end() || !it->second.running)
        return;
    // While stopped, TicksAt answers baseTicks, so the position reached has to be stored before
    // running is cleared.
    Rebase(it->second);
    it->second.running = false;
    for (auto& [handle, output] : gOutputs)
        if (output.sync == sync)
            output.queue.clear();
    bool anyRunning = false;
    for (auto& [handle, other] : gSyncs)
        anyRunning |= other.running;
    lock.unlock();
    // stopping the dispatcher waits for its step, which takes the lock
    if (!anyRunning)
        gDispatcher.Stop();
}

void CloseSync(uint32_t sync)
{
    // Called before gLock is taken: the lock is recursive, and StopSync's unlock would not free it
    // while waiting for the dispatcher.
    StopSync(sync);
    std::lock_guard lock(gLock);
    gSyncs.erase(sync);
}

int SetTempo(uint32_t sync, uint32_t microsPerQuarter)
{
    std::lock_guard lock(gLock);
    const auto it = gSyncs.find(sync);
    // Zero is refused because TicksAt divides by the tempo.
    if (it == gSyncs.end() || microsPerQuarter == 0)
        return 1;
    Rebase(it->second);
    it->second.microsPerQuarter = microsPerQuarter;
    return 0;
}

void SetResolution(uint32_t sync, uint32_t ticksPerQuarter)
{
    std::lock_guard lock(gLock);
    const auto it = gSyncs.find(sync);
    if (it == gSyncs.end() || ticksPerQuarter == 0)
        return;
    Rebase(it->second);
    it->second.resolution = ticksPerQuarter;
}

int32_t GetPosition(uint32_t sync)
{
    std::lock_guard lock(gLock);
    const auto it = gSyncs.find(sync);
    if (it == gSyncs.end())
        return 0;
    // Fractions are cut off: at the defaults 1 ms is 0.96 of a tick and reads 0, while 250 ms
    // reads 240.
    return int32_t(TicksAt(it->second, CMidiClock::Micros()));
}
