/*
 * Track builders collect events as raw bytes through chained calls, and MakeMidiFile then wraps
 * each builder's bytes in a chunk behind one header. Nothing is added or checked on the way, so a
 * caller closes each track with End itself.
 */
#pragma once
// Standard MIDI Files built byte by byte for the reader's and the importer's tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using TMidiBytes = std::vector<unsigned char>;

// One track chunk's events: each Add puts a delta time and the event's bytes.
class CMidiTrackBuilder
{
public:
    CMidiTrackBuilder& Add(uint32_t delta, std::initializer_list<int> bytes)
    {
        PutVarLen(delta);
        for (int b : bytes)
            m_data.push_back(uint8_t(b));
        return *this;
    }
    CMidiTrackBuilder& Meta(uint32_t delta, int type, const std::string& text)
    {
        PutVarLen(delta);
        m_data.push_back(0xFF);
        m_data.push_back(uint8_t(type));
        PutVarLen(uint32_t(text.size()));
        m_data.insert(m_data.end(), text.begin(), text.end());
        return *this;
    }
    // The note-off comes length ticks after the note-on, so the next event's delta counts from the
    // note's end: after a 480-tick note at 0, a delta of 1440 lands on 1920.
    CMidiTrackBuilder& Note(uint32_t delta, int channel, int key, uint32_t length,
                            int velocity = 100)
    {
        Add(delta, {0x90 | channel, key, velocity});
        return Add(length, {0x80 | channel, key, 0});
    }
    CMidiTrackBuilder& End(uint32_t delta = 0) { return Add(delta, {0xFF, 0x2F, 0x00}); }
    const TMidiBytes& Data() const { return m_data; }

    void PutVarLen(uint32_t value)
    {
        // Five groups of seven bits hold any 32-bit value.
        unsigned char groups[5];
        int n = 0;
        // The loop body runs once even for 0, which must still give one byte.
        do {
            groups[n++] = uint8_t(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        // Groups were gathered lowest first and go out highest first, all but the last with the
        // top bit set: 480 becomes 0x83 0x60.
        while (n > 1)
            m_data.push_back(uint8_t(groups[--n] | 0x80));
        m_data.push_back(groups[0]);
    }

private:
    TMidiBytes m_data;
};

// A whole file: the header chunk and the track chunks.
inline TMidiBytes MakeMidiFile(int format, int division,
                               const std::vector<CMidiTrackBuilder>& tracks)
{
    TMidiBytes file = {'M',
                       'T',
                       'h',
                       'd',
                       0,
                       0,
                       0,
                       6,
                       0,
                       uint8_t(format),
                       uint8_t(tracks.size() >> 8),
                       uint8_t(tracks.size()),
                       uint8_t(division >> 8),
                       uint8_t(division)};
    for (const CMidiTrackBuilder& track : tracks) {
        const TMidiBytes& data = track.Data();
        // The chunk length counts the event bytes alone, without the eight bytes of tag and
        // length.
        const uint32_t n = uint32_t(data.size());
        file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16),
                                 uint8_t(n >> 8), uint8_t(n)});
        file.insert(file.end(), data.begin(), data.end());
    }
    return file;
}
