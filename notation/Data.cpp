/*
 * Turns an item's kind and two data bytes into a MIDI message and decides whether playback may
 * send it. PerformNeutral borrows the item's own data bytes for a reset value, so the item is
 * briefly changed while it is sent.
 */
#include "notation/Data.h"

namespace {

constexpr int kHeaderBytes = 6;
constexpr uint8_t kStatusHighMask = 0xE0;
constexpr uint8_t kOneDataByteStatus = 0xC0; // program change and channel pressure: 110x xxxx
constexpr uint8_t kDataMask = 0x7F;

constexpr uint8_t kModulation = 1;
constexpr uint8_t kBreath = 2;
constexpr uint8_t kPan = 10;
constexpr uint8_t kSustain = 64;
constexpr int16_t kPanCentre = 64;

} // namespace

// A channel outside 0-15 would change the message's kind: only its low four bits count.
uint8_t CData::GetStatus(int channel) const
{
    // Kind 171 on channel 3 gives 2739, whose low byte is B3.
    return static_cast<uint8_t>((16u * Header().kind + (static_cast<unsigned>(channel) & 0x0Fu)) &
                                0xFFu);
}

bool CData::IsChannelMessage() const
{
    return Header().kind >= kKeyPressure && Header().kind <= kPitchBend;
}

// Data bytes keep their low seven bits, so a damaged value never reads as a status byte.
int CData::BuildMessage(int channel, uint8_t (&message)[kMaxMessage]) const
{
    const uint8_t status = GetStatus(channel);
    // C0 and D0 share the top three bits 110, so one mask finds both kinds with a single data
    // byte.
    const int length = (status & kStatusHighMask) == kOneDataByteStatus ? 8 : 9;
    for (uint8_t& b : message)
        b = 0;
    message[1] = static_cast<uint8_t>(length);
    message[kHeaderBytes] = status;
    message[kHeaderBytes + 1] = GetData1() & kDataMask;
    if (length == 9)
        message[kHeaderBytes + 2] = GetData2() & kDataMask;
    return length;
}

bool CData::IsPlaybackEnabled() const
{
    return (Rec().workFlags & kWorkNoPlayback) == 0 && (Rec().flags & kItemDeleted) == 0;
}

bool CData::HasNeutralValue() const
{
    switch (Header().kind) {
    case kController: {
        const uint8_t controller = GetData1();
        return controller == kModulation || controller == kBreath || controller == kSustain ||
               controller == kPan;
    }
    case kChannelPressure:
    case kPitchBend:
        return true;
    default:
        return false;
    }
}

bool CData::PerformNeutral(int16_t port, int16_t channel)
{
    if (!HasNeutralValue())
        return false;
    const uint8_t first = GetData1();
    const uint8_t second = GetData2();
    // Data bytes 0 and 64 make 64 x 128 = 8192, the bend centre.
    if (Header().kind == kPitchBend)
        SetBytes(0, 64);
    else
        SetValue(Header().kind == kController && first == kPan ? kPanCentre : 0);
    const bool sent = Perform(port, channel);
    // Restored whether or not sending worked, so the neutral value never stays in the score; an
    // early return before this would lose the event's data.
    SetBytes(first, second);
    return sent;
}
