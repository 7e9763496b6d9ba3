/*
 * Plays raw MIDI event items and exposes one editable number per item, through a single shared
 * handler without state. Perform fills a local buffer and hands it to the MIDI engine, while
 * GetValue and SetValue pick data bytes by the item's kind and must stay mirror images.
 */
#include "notation/DataHandler.h"

#include "model/Midi.h"
#include "notation/Data.h"

const CDataHandler& DataHandler()
{
    static const CDataHandler handler;
    return handler;
}

// An item that makes no channel message has nothing to send, which is no failure.
bool CDataHandler::Perform(CScoreItem& item, int16_t port, int16_t channel) const
{
    const CData& data = item.As<CData>();
    if (!data.IsChannelMessage())
        return true;
    uint8_t message[CData::kMaxMessage];
    data.BuildMessage(channel, message);
    return GetMidi().SendLongMessage(static_cast<uint16_t>(port), message);
}

int16_t CDataHandler::GetValue(const CBarItem& item) const
{
    const CData& data = item.As<CData>();
    switch (item.Header().kind) {
    case CData::kPitchBend:
        // The second byte holds the upper seven bits: bytes 1 and 65 give 65 * 128 + 1 = 8321
        // before the centre is subtracted.
        return static_cast<int16_t>(data.GetData2() * 128 + data.GetData1() - CData::kBendCentre);
    case CData::kController:
        return data.GetData2();
    default:
        return data.GetData1();
    }
}

void CDataHandler::SetValue(CBarItem& item, int16_t value) const
{
    CData& data = item.As<CData>();
    switch (item.Header().kind) {
    case CData::kPitchBend: {
        // Adding the centre back makes the bend unsigned, and the masks keep both bytes within
        // MIDI's seven data bits.
        const auto u = static_cast<uint16_t>(value + CData::kBendCentre);
        data.SetBytes(static_cast<uint8_t>(u & 127), static_cast<uint8_t>((u >> 7) & 127));
        break;
    }
    case CData::kController:
        // The first byte goes back unchanged, so the item still addresses the same controller.
        data.SetBytes(data.GetData1(), static_cast<uint8_t>(value));
        break;
    default:
        data.SetData1(static_cast<uint8_t>(value));
        break;
    }
}

void CDataHandler::SetVoice(CBarItem& item, int) const
{
    // Data items belong to no voice.
    item.Rec().flags &= static_cast<uint8_t>((1u << kVoiceShift) - 1);
}
