/*
 * Lists the sequencer's ports once, on the first count or info query, and from then on addresses
 * devices by their index in those lists. Output is encoded and sent straight to the port on the
 * caller's thread. Input goes through a second sequencer handle, opened with the first input and
 * read by a thread that looks up the sink by the event's source address. m_lock guards the port
 * lists and the output handle; the reader takes it for the lookup but not while it delivers.
 */
#include "platform/midi/AlsaMidiBackend.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <poll.h>

namespace {

constexpr int kMaxMessage = 4096; // the longest system-exclusive block passed through

// Stands in for the library's default handler, which prints to stderr.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The hardware bit wins: a port marked both synthesizer and hardware is not reported as software.
bool IsSoftware(unsigned type)
{
    return (type & (SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_SOFTWARE |
                    SND_SEQ_PORT_TYPE_SYNTHESIZER)) != 0 &&
           (type & SND_SEQ_PORT_TYPE_HARDWARE) == 0;
}

} // namespace

CAlsaMidiBackend::CAlsaMidiBackend() = default;

// The reader uses m_in without the lock, so it has to be joined before the handle is closed. While
// idle it notices m_quit within about 100 ms. After StopInputThread there is nothing left to join.
CAlsaMidiBackend::~CAlsaMidiBackend()
{
    m_quit = true;
    if (m_reader.joinable())
        m_reader.join();
    if (m_encoder)
        snd_midi_event_free(m_encoder);
    if (m_in)
        snd_seq_close(m_in);
    if (m_out)
        snd_seq_close(m_out);
}

// Runs with m_lock held. The flag is set before the attempt, so a failure is not retried, and the
// lists are filled only once, which keeps device indexes valid for the life of the object.
void CAlsaMidiBackend::Connect()
{
    if (m_connected)
        return;
    m_connected = true;
    // a machine without sound hardware has no sequencer: say nothing, list nothing
    snd_lib_error_set_handler(IgnoreAlsaError);
    if (snd_seq_open(&m_out, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
        m_out = nullptr;
        return;
    }
    snd_seq_set_client_name(m_out, "Zinfonia");
    m_outPort = snd_seq_create_simple_port(
        m_out, "Zinfonia Out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // Closing the handle also removes the port created on it. A null m_out is what later calls
    // test to see that there is no sequencer.
    if (m_outPort < 0 || snd_midi_event_new(kMaxMessage, &m_encoder) < 0) {
        snd_seq_close(m_out);
        m_out = nullptr;
        m_encoder = nullptr;
        return;
    }
    const int self = snd_seq_client_id(m_out);

    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The query looks for the next id above the one stored, so -1 makes it start with client 0;
    // the ports below work the same way.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(m_out, client) >= 0) {
        const int clientId = snd_seq_client_info_get_client(client);
        // Skips this program's own client and the sequencer's system client, neither of which is a
        // device.
        if (clientId == self || clientId == SND_SEQ_CLIENT_SYSTEM)
            continue;
        snd_seq_port_info_set_client(port, clientId);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_out, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            const unsigned type = snd_seq_port_info_get_type(port);
            if ((caps & SND_SEQ_PORT_CAP_NO_EXPORT) || !(type & SND_SEQ_PORT_TYPE_MIDI_GENERIC))
                continue;
            TMidiDeviceInfo info{};
            const char* name = snd_seq_port_info_get_name(port);
            // A port without a name is listed under its client's name.
            SetMidiDeviceName(info, name && *name ? name : snd_seq_client_info_get_name(client));
            info.software = IsSoftware(type);
            const int portId = snd_seq_port_info_get_port(port);
            // Both bits are required: direct access and permission to subscribe. A port that
            // passes both tests is entered in both lists, with an index of its own in each.
            const unsigned writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            const unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            if ((caps & writable) == writable)
                m_outputs.emplace_back(info, clientId, portId);
            if ((caps & readable) == readable)
                m_inputs.emplace_back(info, clientId, portId);
        }
    }
}

int CAlsaMidiBackend::GetOutputCount()
{
    std::lock_guard lock(m_lock);
    Connect();
    return int(m_outputs.size());
}

int CAlsaMidiBackend::GetInputCount()
{
    std::lock_guard lock(m_lock);
    Connect();
    return int(m_inputs.size());
}

bool CAlsaMidiBackend::GetOutputInfo(int output, TMidiDeviceInfo& info)
{
    std::lock_guard lock(m_lock);
    Connect();
    if (output < 0 || output >= int(m_outputs.size()))
        return false;
    info = m_outputs[output].info;
    return true;
}

bool CAlsaMidiBackend::GetInputInfo(int input, TMidiDeviceInfo& info)
{
    std::lock_guard lock(m_lock);
    Connect();
    if (input < 0 || input >= int(m_inputs.size()))
        return false;
    info = m_inputs[input].info;
    return true;
}

// Does not connect by itself: m_out is null until a count or info query has run, and the call then
// fails.
bool CAlsaMidiBackend::OpenOutput(int output)
{
    std::lock_guard lock(m_lock);
    if (!m_out || output < 0 || output >= int(m_outputs.size()))
        return false;
    // events are addressed to the port directly; opening checks the port is still there
    snd_seq_port_info_t* port;
    // Allocated on the stack, so there is nothing to free on either return.
    snd_seq_port_info_alloca(&port);
    if (snd_seq_get_any_port_info(m_out, m_outputs[output].client, m_outputs[output].port, port) <
        0)
        return false;
    m_outputs[output].open = true;
    return true;
}

void CAlsaMidiBackend::CloseOutput(int output)
{
    std::lock_guard lock(m_lock);
    // No subscription was made for an output, so clearing the flag is all it takes; SendOutput
    // then refuses the index.
    if (output >= 0 && output < int(m_outputs.size()))
        m_outputs[output].open = false;
}

bool CAlsaMidiBackend::SendOutput(int output, const uint8_t* bytes, int length)
{
    std::lock_guard lock(m_lock);
    if (!m_out || output < 0 || output >= int(m_outputs.size()) || !m_outputs[output].open ||
        !bytes || length <= 0 || length > kMaxMessage)
        return false;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    // Drops any unfinished message or running status from an earlier call, so each call must begin
    // with a status byte.
    snd_midi_event_reset_encode(m_encoder);
    // Encoding stops at the first complete event and only that one is sent, so the bytes should
    // hold a single message. An incomplete one leaves the type at NONE and fails.
    if (snd_midi_event_encode(m_encoder, bytes, length, &ev) <= 0 || ev.type == SND_SEQ_EVENT_NONE)
        return false;
    snd_seq_ev_set_source(&ev, m_outPort);
    snd_seq_ev_set_dest(&ev, m_outputs[output].client, m_outputs[output].port);
    // Delivered at once, not scheduled on a queue.
    snd_seq_ev_set_direct(&ev);
    return snd_seq_event_output_direct(m_out, &ev) >= 0;
}

// Called with m_lock held; does nothing when the input handle is already open.
bool CAlsaMidiBackend::StartReader()
{
    if (m_in)
        return true;
    // Non-blocking, so the reader can drain the waiting events and get back to its check of m_quit
    // instead of hanging in a read.
    if (snd_seq_open(&m_in, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        m_in = nullptr;
        return false;
    }
    snd_seq_set_client_name(m_in, "Zinfonia");
    m_inPort = snd_seq_create_simple_port(
        m_in, "Zinfonia In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (m_inPort < 0) {
        snd_seq_close(m_in);
        m_in = nullptr;
        return false;
    }
    // Cleared before the thread starts, since an earlier StopInputThread left it true and the new
    // reader would end at once.
    m_quit = false;
    m_reader = std::thread(&CAlsaMidiBackend::ReadInput, this);
    return true;
}

bool CAlsaMidiBackend::OpenInput(int input, IMidiInputSink* sink)
{
    std::lock_guard lock(m_lock);
    if (!m_out || input < 0 || input >= int(m_inputs.size()) || !StartReader())
        return false;
    TAlsaPort& port = m_inputs[input];
    // An input that is already open is not subscribed again; it only gets the new sink and goes
    // back to stopped.
    if (!port.open && snd_seq_connect_from(m_in, m_inPort, port.client, port.port) < 0)
        return false;
    port.open = true;
    port.started = false;
    port.sink = sink;
    return true;
}

// Only opens the gate the reader checks. The subscription exists since OpenInput, and events
// arriving before this call are read and dropped.
void CAlsaMidiBackend::StartInput(int input)
{
    std::lock_guard lock(m_lock);
    if (input >= 0 && input < int(m_inputs.size()) && m_inputs[input].open)
        m_inputs[input].started = true;
}

void CAlsaMidiBackend::StopInput(int input)
{
    std::lock_guard lock(m_lock);
    if (input >= 0 && input < int(m_inputs.size()))
        m_inputs[input].started = false;
}

// The reader thread keeps running for the other inputs. A delivery whose sink was already looked
// up may still finish after this returns; StopInputThread, called from another thread, waits for
// it.
void CAlsaMidiBackend::CloseInput(int input)
{
    std::lock_guard lock(m_lock);
    if (input < 0 || input >= int(m_inputs.size()) || !m_inputs[input].open)
        return;
    TAlsaPort& port = m_inputs[input];
    port.started = false;
    port.open = false;
    snd_seq_disconnect_from(m_in, m_inPort, port.client, port.port);
}

void CAlsaMidiBackend::StopInputThread()
{
    std::thread reader;
    {
        std::lock_guard lock(m_lock);
        for (TAlsaPort& port : m_inputs) {
            if (port.open && m_in)
                snd_seq_disconnect_from(m_in, m_inPort, port.client, port.port);
            port.started = false;
            port.open = false;
            port.sink = nullptr;
        }
        // Asked from a delivery, the reader cannot wait for itself: with every input closed it
        // delivers nothing more.
        if (!m_reader.joinable() || m_reader.get_id() == std::this_thread::get_id())
            return;
        m_quit = true;
        // Moving the thread out leaves m_reader not joinable, so a second call returns early
        // instead of joining twice.
        reader = std::move(m_reader);
    }
    // The reader takes the lock to find a port's sink: it is joined without it.
    reader.join();
    std::lock_guard lock(m_lock);
    // Closed only now that the reader has ended; the null handle makes the next OpenInput start a
    // new one.
    if (m_in) {
        snd_seq_close(m_in);
        m_in = nullptr;
    }
    m_inPort = -1;
}

void CAlsaMidiBackend::ReadInput()
{
    snd_midi_event_t* decoder = nullptr;
    if (snd_midi_event_new(kMaxMessage, &decoder) < 0)
        return;
    snd_midi_event_no_status(decoder, 1); // every message with its status byte
    std::vector<uint8_t> buffer(kMaxMessage);
    const int count = snd_seq_poll_descriptors_count(m_in, POLLIN);
    // Keeps at least one entry, so the array handed to poll is not empty.
    std::vector<pollfd> fds(count > 0 ? count : 1);
    snd_seq_poll_descriptors(m_in, fds.data(), unsigned(fds.size()), POLLIN);
    while (!m_quit) {
        if (poll(fds.data(), fds.size(), 100) <= 0)
            continue; // wake up now and then to see whether to quit
        snd_seq_event_t* ev = nullptr;
        // Takes everything that is waiting; on the non-blocking handle an empty queue returns an
        // error and ends the loop.
        while (snd_seq_event_input(m_in, &ev) >= 0 && ev) {
            snd_midi_event_reset_decode(decoder);
            const long length = snd_midi_event_decode(decoder, buffer.data(), kMaxMessage, ev);
            // Sequencer events with no MIDI form, such as subscription notices, decode to nothing
            // and are skipped.
            if (length <= 0)
                continue;
            IMidiInputSink* sink = nullptr;
            int input = -1;
            {
                std::lock_guard lock(m_lock);
                for (int i = 0; i < int(m_inputs.size()); ++i)
                    if (m_inputs[i].client == ev->source.client &&
                        m_inputs[i].port == ev->source.port && m_inputs[i].started) {
                        sink = m_inputs[i].sink;
                        input = i;
                        break;
                    }
            }
            // Called without the lock: a sink may call back into this object, say to stop its
            // input, and m_lock is not recursive. The buffer is reused for the next event, so its
            // bytes hold only during the call.
            if (sink)
                sink->OnMidiInput(input, buffer.data(), int(length));
        }
    }
    snd_midi_event_free(decoder);
}
