#include "interchange/MidiFile.h"

#include <algorithm>

void CMidiFile::BeginTrack()
{
    m_trackData.clear();
    m_now = 0;
    m_last = 0;
}

void CMidiFile::WriteDelta()
{
    uint32_t delta = uint32_t(std::max<int32_t>(m_now - m_last, 0)) & 0x0FFFFFFF;
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = uint8_t(delta & 0x7F);
        delta >>= 7;
    } while (delta != 0);
    while (n > 1)
        m_trackData.push_back(uint8_t(groups[--n] | 0x80));
    m_trackData.push_back(groups[0]);
    m_last = m_now;
}

void CMidiFile::Append(const uint8_t* bytes, std::size_t count)
{
    WriteDelta();
    m_trackData.insert(m_trackData.end(), bytes, bytes + count);
}

void CMidiFile::WriteTimeSignature(int numerator, int denominator, int beatLength)
{
    int power = 0;
    while ((1 << (power + 1)) <= denominator && power < 7)
        ++power;
    const uint8_t bytes[] = {
        0xFF, 0x58, 0x04, uint8_t(numerator), uint8_t(power), uint8_t(beatLength / 20), 0x08};
    Append(bytes, sizeof bytes);
}

void CMidiFile::WriteTempo(int bpm)
{
    const uint32_t microseconds = 60000000u / uint32_t(std::clamp(bpm, 1, 1000));
    const uint8_t bytes[] = {0xFF,
                             0x51,
                             0x03,
                             uint8_t(microseconds >> 16),
                             uint8_t(microseconds >> 8),
                             uint8_t(microseconds)};
    Append(bytes, sizeof bytes);
}

void CMidiFile::WriteKeySignature(int code)
{
    int sf = 0;
    if (code >= 1 && code <= 7)
        sf = -code;
    else if (code >= 8 && code <= 14)
        sf = code - 7;
    const uint8_t bytes[] = {0xFF, 0x59, 0x02, uint8_t(int8_t(sf)), 0x00};
    Append(bytes, sizeof bytes);
}

void CMidiFile::EndTrack(std::vector<uint8_t>& out)
{
    const uint8_t end[] = {0xFF, 0x2F, 0x00};
    Append(end, sizeof end);
    const uint32_t n = uint32_t(m_trackData.size());
    const uint8_t header[] = {
        'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    out.insert(out.end(), header, header + sizeof header);
    out.insert(out.end(), m_trackData.begin(), m_trackData.end());
}
