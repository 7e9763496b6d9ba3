/*
 * A backend with no hardware behind it, made of named ports held in memory. What is sent to an
 * open output is stored with the clock's time until TakeSent collects it, and Play hands bytes to
 * a started input's sink as a device would. Switches make opening or sending fail on demand. One
 * lock guards the ports, the switches and the record, and Play releases it before calling the
 * sink.
 */
#include "platform/midi/RecordingMidiBackend.h"

#include "platform/midi/MidiClock.h"

CRecordingMidiBackend::CRecordingMidiBackend(std::vector<std::string> outputs,
                                             std::vector<std::string> inputs)
{
    for (std::string& name : outputs)
        m_outputs.push_back(TPort{std::move(name)});
    for (std::string& name : inputs)
        m_inputs.push_back(TPort{std::move(name)});
}

int CRecordingMidiBackend::GetOutputCount()
{
    std::lock_guard lock(m_lock);
    return int(m_outputs.size());
}

int CRecordingMidiBackend::GetInputCount()
{
    std::lock_guard lock(m_lock);
    return int(m_inputs.size());
}

bool CRecordingMidiBackend::GetOutputInfo(int output, TMidiDeviceInfo& info)
{
    std::lock_guard lock(m_lock);
    if (output < 0 || output >= int(m_outputs.size()))
        return false;
    SetMidiDeviceName(info, m_outputs[output].name.c_str());
    info.software = false;
    return true;
}

bool CRecordingMidiBackend::GetInputInfo(int input, TMidiDeviceInfo& info)
{
    std::lock_guard lock(m_lock);
    if (input < 0 || input >= int(m_inputs.size()))
        return false;
    SetMidiDeviceName(info, m_inputs[input].name.c_str());
    info.software = false;
    return true;
}

// Refusal is checked only here, so an output that is already open keeps working when it is set to
// refuse. Opening an open port again succeeds; it is CMidiSystem that turns down a second owner.
bool CRecordingMidiBackend::OpenOutput(int output)
{
    std::lock_guard lock(m_lock);
    if (output < 0 || output >= int(m_outputs.size()) || m_outputs[output].refused)
        return false;
    m_outputs[output].open = true;
    return true;
}

void CRecordingMidiBackend::CloseOutput(int output)
{
    std::lock_guard lock(m_lock);
    if (output >= 0 && output < int(m_outputs.size()))
        m_outputs[output].open = false;
}

bool CRecordingMidiBackend::SendOutput(int output, const uint8_t* bytes, int length)
{
    std::lock_guard lock(m_lock);
    if (output < 0 || output >= int(m_outputs.size()) || !m_outputs[output].open || m_sendFails ||
        length <= 0)
        return false;
    // The bytes are copied, so the caller may reuse its buffer. A failed send leaves no record.
    m_sent.push_back(
        TRecordedMidi{CMidiClock::Millis(), output, std::vector<uint8_t>(bytes, bytes + length)});
    return true;
}

void CRecordingMidiBackend::ResetOutput(int output)
{
    // recorded as one marker message so tests can see the reset without 32 controllers
    const uint8_t reset = 0xFF;
    // Takes no lock here because SendOutput does. The marker follows the same rules as a message:
    // a closed output or failing sends leave none.
    SendOutput(output, &reset, 1);
}

bool CRecordingMidiBackend::OpenInput(int input, IMidiInputSink* sink)
{
    std::lock_guard lock(m_lock);
    if (input < 0 || input >= int(m_inputs.size()) || m_inputs[input].refused)
        return false;
    m_inputs[input].open = true;
    // An opened input must be started before Play will deliver to it.
    m_inputs[input].started = false;
    m_inputs[input].sink = sink;
    return true;
}

void CRecordingMidiBackend::StartInput(int input)
{
    std::lock_guard lock(m_lock);
    // A closed input cannot be started, so a started one has been through OpenInput.
    if (input >= 0 && input < int(m_inputs.size()) && m_inputs[input].open)
        m_inputs[input].started = true;
}

void CRecordingMidiBackend::StopInput(int input)
{
    std::lock_guard lock(m_lock);
    if (input >= 0 && input < int(m_inputs.size()))
        m_inputs[input].started = false;
}

void CRecordingMidiBackend::CloseInput(int input)
{
    std::lock_guard lock(m_lock);
    if (input >= 0 && input < int(m_inputs.size())) {
        m_inputs[input].open = false;
        m_inputs[input].started = false;
        m_inputs[input].sink = nullptr;
    }
}

// The sink runs on the calling thread and has finished when this returns. True means the sink was
// called, not that a receiver took the message: CMidiSystem may still drop it.
bool CRecordingMidiBackend::Play(int input, std::vector<uint8_t> bytes)
{
    IMidiInputSink* sink = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (input < 0 || input >= int(m_inputs.size()) || !m_inputs[input].started)
            return false;
        // Copied so the call can be made without the lock: a receiver that echoes the message to
        // an output here comes back through SendOutput, which takes the same lock.
        sink = m_inputs[input].sink;
    }
    if (!sink || bytes.empty())
        return false;
    sink->OnMidiInput(input, bytes.data(), int(bytes.size()));
    return true;
}

// An output of -1 sets every port; another number that matches no port changes nothing.
void CRecordingMidiBackend::SetOutputRefused(int output, bool refused)
{
    std::lock_guard lock(m_lock);
    for (int i = 0; i < int(m_outputs.size()); ++i)
        if (output == -1 || output == i)
            m_outputs[i].refused = refused;
}

void CRecordingMidiBackend::SetInputRefused(int input, bool refused)
{
    std::lock_guard lock(m_lock);
    for (int i = 0; i < int(m_inputs.size()); ++i)
        if (input == -1 || input == i)
            m_inputs[i].refused = refused;
}

// Applies to all outputs and to reset markers as well, and lasts until it is switched off.
void CRecordingMidiBackend::SetSendFails(bool fails)
{
    std::lock_guard lock(m_lock);
    m_sendFails = fails;
}

std::vector<TRecordedMidi> CRecordingMidiBackend::TakeSent()
{
    std::lock_guard lock(m_lock);
    std::vector<TRecordedMidi> sent;
    // The swap leaves the record empty, so each message is returned once and the next call gives
    // only what was sent since.
    sent.swap(m_sent);
    return sent;
}

bool CRecordingMidiBackend::IsOutputOpen(int output)
{
    std::lock_guard lock(m_lock);
    return output >= 0 && output < int(m_outputs.size()) && m_outputs[output].open;
}

// Reports the state set through the backend's own calls, whether or not a receiver exists.
bool CRecordingMidiBackend::IsInputStarted(int input)
{
    std::lock_guard lock(m_lock);
    return input >= 0 && input < int(m_inputs.size()) && m_inputs[input].started;
}
