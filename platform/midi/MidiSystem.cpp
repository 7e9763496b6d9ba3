/*
 * Routes calls by device number or handle to the backend that holds the device. Opening turns a
 * device number into a backend and an index within it, stored under a new handle; later calls look
 * the handle up and pass the index on. Input runs the other way: a backend reports to its sink,
 * which adds the backend's number, and Deliver finds the open input and calls its receiver. One
 * recursive lock guards the tables and is held during most backend calls, but it is released
 * before receivers run and before input threads are stopped.
 */
#include "platform/midi/MidiSystem.h"

#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/FluidSynthBackend.h"

CMidiSystem& CMidiSystem::Get()
{
    static CMidiSystem system;
    return system;
}

void CMidiSystem::Install(std::vector<std::unique_ptr<IMidiBackend>> backends)
{
    // The lock has to be recursive, because EnsureInstalled comes here from methods that already
    // hold it.
    std::lock_guard lock(m_lock);
    // Open entries refer to backends by position, so they must be closed while the old list is
    // still in place.
    CloseAll();
    m_backends.clear();
    m_sinks.clear();
    if (backends.empty()) {
        backends.push_back(std::make_unique<CFluidSynthBackend>());
        backends.push_back(std::make_unique<CAlsaMidiBackend>());
    }
    m_backends = std::move(backends);
    for (int i = 0; i < int(m_backends.size()); ++i) {
        // Each sink is allocated on its own, so the pointer a backend receives in OpenInput stays
        // good while the vector grows.
        auto sink = std::make_unique<TSink>();
        sink->system = this;
        sink->backend = i;
        m_sinks.push_back(std::move(sink));
    }
    m_installed = true;
}

void CMidiSystem::InstallDefault()
{
    Install({});
}

void CMidiSystem::EnsureInstalled()
{
    if (!m_installed)
        Install({});
}

// The caller holds m_lock. The handle counter is not reset, so handles from before an Install are
// not matched by devices opened soon after it.
void CMidiSystem::CloseAll()
{
    for (auto& [handle, input] : m_inputs) {
        m_backends[input.backend]->StopInput(input.index);
        m_backends[input.backend]->CloseInput(input.index);
    }
    for (auto& [handle, output] : m_outputs)
        m_backends[output.backend]->CloseOutput(output.index);
    m_inputs.clear();
    m_outputs.clear();
}

// Walks the backends, taking each one's device count off the number until the rest falls inside
// one. With 1 and 3 outputs, device 2 is not below 1, becomes 1, and is found as backend 1, index
// 1. The counts are asked afresh each time, so a number means a device only as long as the counts
// before it stay the same. The caller holds m_lock.
bool CMidiSystem::Locate(bool output, int device, int& backend, int& index)
{
    if (device < 0)
        return false;
    for (int b = 0; b < int(m_backends.size()); ++b) {
        const int count = output ? m_backends[b]->GetOutputCount() : m_backends[b]->GetInputCount();
        if (device < count) {
            backend = b;
            index = device;
            return true;
        }
        device -= count;
    }
    return false;
}

int CMidiSystem::GetOutputCount()
{
    std::lock_guard lock(m_lock);
    EnsureInstalled();
    int count = 0;
    for (auto& backend : m_backends)
        count += backend->GetOutputCount();
    return count;
}

int CMidiSystem::GetInputCount()
{
    std::lock_guard lock(m_lock);
    EnsureInstalled();
    int count = 0;
    for (auto& backend : m_backends)
        count += backend->GetInputCount();
    return count;
}

bool CMidiSystem::GetOutputInfo(int device, TMidiDeviceInfo& info)
{
    std::lock_guard lock(m_lock);
    EnsureInstalled();
    int backend = 0, index = 0;
    return Locate(true, device, backend, index) && m_backends[backend]->GetOutputInfo(index, info);
}

bool CMidiSystem::GetInputInfo(int device, TMidiDeviceInfo& info)
{
    std::lock_guard lock(m_lock);
    EnsureInstalled();
    int backend = 0, index = 0;
    return Locate(false, device, backend, index) && m_backends[backend]->GetInputInfo(index, info);
}

int32_t CMidiSystem::OpenOutput(int device)
{
    std::lock_guard lock(m_lock);
    EnsureInstalled();
    int backend = 0, index = 0;
    if (!Locate(true, device, backend, index))
        return 0;
    for (auto& [handle, output] : m_outputs)
        if (output.backend == backend && output.index == index)
            return 0; // one owner at a time
    if (!m_backends[backend]->OpenOutput(index))
        return 0;
    // Inputs and outputs draw from the same counter, so an input's handle passed to an output call
    // is not found. Counting starts at 1, which leaves 0 for failure.
    const int32_t handle = ++m_lastHandle;
    m_outputs[handle] = TOpenOutput{backend, index};
    return handle;
}

// Needs no EnsureInstalled: a handle can exist only after an open call has installed the backends.
bool CMidiSystem::SendOutput(int32_t handle, const uint8_t* bytes, int length)
{
    std::lock_guard lock(m_lock);
    const auto it = m_outputs.find(handle);
    if (it == m_outputs.end() || !bytes || length <= 0)
        return false;
    return m_backends[it->second.backend]->SendOutput(it->second.index, bytes, length);
}

bool CMidiSystem::ResetOutput(int32_t handle)
{
    std::lock_guard lock(m_lock);
    const auto it = m_outputs.find(handle);
    if (it == m_outputs.end())
        return false;
    m_backends[it->second.backend]->ResetOutput(it->second.index);
    return true;
}

bool CMidiSystem::CloseOutput(int32_t handle)
{
    std::lock_guard lock(m_lock);
    const auto it = m_outputs.find(handle);
    if (it == m_outputs.end())
        return false;
    m_backends[it->second.backend]->CloseOutput(it->second.index);
    m_outputs.erase(it);
    return true;
}

int32_t CMidiSystem::OpenInput(int device, TMidiInputCallback callback, void* user)
{
    std::lock_guard lock(m_lock);
    EnsureInstalled();
    int backend = 0, index = 0;
    if (!Locate(false, device, backend, index))
        return 0;
    // As with outputs, a device that is already open is refused, so Deliver has at most one
    // receiver for each backend and index.
    for (auto& [handle, input] : m_inputs)
        if (input.backend == backend && input.index == index)
            return 0;
    if (!m_backends[backend]->OpenInput(index, m_sinks[backend].get()))
        return 0;
    const int32_t handle = ++m_lastHandle;
    // The input begins stopped: until StartInput, Deliver drops whatever the backend reports for
    // it.
    m_inputs[handle] = TOpenInput{backend, index, callback, user, false};
    return handle;
}

bool CMidiSystem::StartInput(int32_t handle)
{
    std::lock_guard lock(m_lock);
    const auto it = m_inputs.find(handle);
    if (it == m_inputs.end())
        return false;
    // Deliver checks this flag, not the backend's own state, so both have to be set.
    it->second.started = true;
    m_backends[it->second.backend]->StartInput(it->second.index);
    return true;
}

bool CMidiSystem::StopInput(int32_t handle)
{
    std::lock_guard lock(m_lock);
    const auto it = m_inputs.find(handle);
    if (it == m_inputs.end())
        return false;
    it->second.started = false;
    m_backends[it->second.backend]->StopInput(it->second.index);
    return true;
}

bool CMidiSystem::CloseInput(int32_t handle)
{
    std::lock_guard lock(m_lock);
    const auto it = m_inputs.find(handle);
    if (it == m_inputs.end())
        return false;
    m_backends[it->second.backend]->StopInput(it->second.index);
    m_backends[it->second.backend]->CloseInput(it->second.index);
    m_inputs.erase(it);
    return true;
}

void CMidiSystem::StopInputs()
{
    // Plain pointers are collected for use after the lock is released, so the backends must not be
    // replaced until this method returns.
    std::vector<IMidiBackend*> backends;
    {
        std::lock_guard lock(m_lock);
        for (auto& [handle, input] : m_inputs) {
            m_backends[input.backend]->StopInput(input.index);
            m_backends[input.backend]->CloseInput(input.index);
        }
        // With the table empty, a message still on its way finds no receiver in Deliver and is
        // dropped.
        m_inputs.clear();
        for (auto& backend : m_backends)
            backends.push_back(backend.get());
    }
    // Without the lock: a thread that is delivering a message may be waiting for it.
    for (IMidiBackend* backend : backends)
        backend->StopInputThread();
}

void CMidiSystem::TSink::OnMidiInput(int input, const uint8_t* bytes, int length)
{
    system->Deliver(backend, input, bytes, length);
}

// Runs on the thread that reports the message. The receiver and its user pointer are copied under
// the lock, so the entry may be erased while the callback runs. The lock therefore does not hold
// StopInput or CloseInput back until a running callback ends; StopInputs stops the threads for
// that.
void CMidiSystem::Deliver(int backend, int input, const uint8_t* bytes, int length)
{
    TMidiInputCallback callback = nullptr;
    void* user = nullptr;
    int32_t handle = 0;
    {
        std::lock_guard lock(m_lock);
        for (auto& [h, open] : m_inputs)
            if (open.backend == backend && open.index == input && open.started) {
                callback = open.callback;
                user = open.user;
                handle = h;
                break;
            }
    }
    // called without the lock: the receiver may send (MIDI thru) from inside its callback
    if (callback && bytes && length > 0)
        callback(handle, bytes, length, user);
}
