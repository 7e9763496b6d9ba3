#pragma once
// Shared fixtures of the performance-mark tests (tempo marks, dynamics, hairpins, expressions,
// raw MIDI events): an engine that records what is sent to it, records built in zeroed buffers,
// and the chunk form written and read back through a memory file.
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/Midi.h"
#include "model/RecordTestSupport.h"
#include "model/ScoreItem.h"
#include "platform/MemFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Records every call the items make of the MIDI engine; installed for the object's lifetime.
class CRecordingMidi : public IMidi
{
public:
    struct TCall
    {
        std::string what; // "short", "long", "patch" or "tempo"
        uint16_t port = 0;
        std::vector<uint8_t> bytes; // short: status, data; long: the whole message; patch:
                                    // channel, force flag
        int32_t value = 0;          // patch word or tempo
    };

    CRecordingMidi() { SetMidi(this); }
    ~CRecordingMidi() override { SetMidi(nullptr); }

    bool SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2) override
    {
        calls.push_back({"short", port, {status, data1, data2}, 0});
        return result;
    }
    bool SendLongMessage(uint16_t port, const uint8_t* message) override
    {
        const int length = message[1];
        calls.push_back({"long", port, std::vector<uint8_t>(message, message + length), 0});
        return result;
    }
    bool SendPatch(uint16_t port, uint8_t channel, int32_t patch, uint8_t forceBank) override
    {
        calls.push_back({"patch", port, {channel, forceBank}, patch});
        return result;
    }
    bool SetTempo(int16_t quartersPerMinute) override
    {
        calls.push_back({"tempo", 0, {}, quartersPerMinute});
        return result;
    }

    std::vector<TCall> calls;
    bool result = true;
};

// Writes the item in chunk form and reads it back into a fresh place of 1024 bytes (as a bar's
// list reads it); the stream must be used up exactly. Returns the place.
inline std::vector<unsigned char> ChunkRoundTrip(const CScoreItem& item,
                                                 int32_t* bytesLeft = nullptr)
{
    auto bytes = WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(0);
        item.Write(stream);
        stream.EndChunk();
    });
    std::vector<unsigned char> place(1024, 0xEE);
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    reinterpret_cast<CScoreItem*>(place.data())->Read(stream);
    if (bytesLeft)
        *bytesLeft = stream.GetBytesLeft();
    return place;
}
