/*
 * Takes the place of a CMidi output and appends the channel messages sent to it to a MIDI file as
 * bytes. Short messages pass through PutEvent and long ones are unpacked in SendLongMessage, while
 * clock, song position, system bytes and tempo are dropped. Nothing reaches the file while m_quiet
 * is set.
 */
#include "interchange/MidiRedirect.h"

#include "interchange/MidiFile.h"

#include <vector>

CMidiRedirect::CMidiRedirect(CMidiFile& file, const CMidi* replaced)
    : CMidi(TStandIn{}), m_file(file)
{
    if (replaced) {
        m_reserved[0] = replaced->m_reserved[0];
        m_reserved[1] = replaced->m_reserved[1];
    }
    m_open = 1;
}

bool CMidiRedirect::SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2)
{
    TMidiEvent event{-1, status, data1, data2, 0};
    return PutEvent(port, &event);
}

bool CMidiRedirect::PutEvent(uint16_t, TMidiEvent* event)
{
    if (!event || m_quiet || event->status < 0x80 || event->status >= 0xF0)
        return true;
    const uint8_t bytes[] = {event->status, event->data1, event->data2};
    // Program change (C0) and channel pressure (D0) carry one data byte: C0 05 is written as two
    // bytes, 90 3C 40 as three.
    const bool oneData = event->status >= 0xC0 && event->status <= 0xDF;
    m_file.Append(bytes, oneData ? 2 : 3);
    return true;
}

bool CMidiRedirect::ResetChannel(uint16_t, uint8_t)
{
    return true;
}

void CMidiRedirect::SendClock(uint16_t) {}

void CMidiRedirect::SendSongPosition(uint16_t, int16_t) {}

void CMidiRedirect::SendSystemByte(uint16_t, uint8_t) {}

bool CMidiRedirect::SetKeySignature(int16_t, uint8_t keyCode)
{
    if (!m_quiet)
        m_file.WriteKeySignature(keyCode);
    return true;
}

bool CMidiRedirect::SetTempo(int16_t)
{
    return true;
}

bool CMidiRedirect::SendLongMessage(uint16_t, const uint8_t* message)
{
    if (!message)
        return false;
    // The second byte counts the header too, so a count no larger than the header means no
    // payload.
    const int length = int(message[1]) - kLongMessageHeader;
    if (length <= 0)
        return false;
    if (m_quiet)
        return true;
    const uint8_t* bytes = message + kLongMessageHeader;
    if (bytes[0] >= 0x80 && bytes[0] < 0xF0) {
        m_file.Append(bytes, std::size_t(length));
    } else if (bytes[0] == 0xF0) {
        // A file keeps the bytes after F0 behind their count.
        std::vector<uint8_t> event{0xF0};
        // The count leaves out F0 itself: F0 7E 01 F7 is stored as F0 03 7E 01 F7.
        CMidiFile::AppendVarLen(event, uint32_t(length - 1));
        event.insert(event.end(), bytes + 1, bytes + length);
        m_file.Append(event.data(), event.size());
    }
    return true;
}
