#include "notation/EngraverSettings.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"

#include <cstring>

namespace {

// The record seen as its 50 values, in order; the chunk body is the first 42 of them.
constexpr int kValueCount = 50;
constexpr int kFirstScaled = 2; // values 2-31 (offsets 4-62) are stored divided by 5
constexpr int kScaledCount = 30;
constexpr int kPlainCount = 6;  // values 32-37 (offsets 64-74) as they are
constexpr int kLastScaled = 38; // values 38-41 (offsets 76-82) divided by 5
constexpr int kLastScaledCount = 4;

// The default record in force before any document or the preferences supply one. Constant
// initialised, so code running during start-up already reads the defaults.
// clang-format off
constinit TEngraverSettings gBuiltInDefaults = {
    3, 4, 720, 1080, 840, {}, 15, 30, 60, 12, 10, {}, 1440, 120, 120, 600, 420, 300, 180, 240,
    {}, 1, 0, 60, 65, 2, 16, {}, {}};
// clang-format on

} // namespace

TEngraverSettings* gEngraver = &gBuiltInDefaults;
TEngraverSettings* gDefaultEngraver = &gBuiltInDefaults;

void TEngraverSettings::SetDefaults()
{
    m_measuresPerSystem = 3;
    m_systemsPerPage = 4;
    m_staffSpace = 720;
    m_systemSpace = 1080;
    m_groupSpace = 840;
    std::memset(m_reserved10, 0, sizeof m_reserved10);
    m_barlineThickness = 15;
    m_beamGap = 30;
    m_beamThickness = 60;
    m_stemThickness = 12;
    m_staffLineThickness = 10;
    std::memset(m_reserved26, 0, sizeof m_reserved26);
    m_firstSystemIndent = 1440;
    m_barlineToClef = 120;
    m_barlineToChar = 120;
    m_clefToNote = 600;
    m_clefToOther = 420;
    m_reserved42 = 300;
    m_keyToOther = 180;
    m_meterToOther = 240;
    std::memset(m_reserved48, 0, sizeof m_reserved48);
    m_accidentalDistance = 1;
    m_reserved66 = 0;
    m_graceSize = 60;
    m_clefSize = 65;
    m_multiRestMinimum = 2;
    m_multiRestMaximum = 16;
    std::memset(m_reserved76, 0, sizeof m_reserved76);
}

void TEngraverSettings::CheckCounts() const
{
    // Bars are wrapped m_measuresPerSystem to a system and systems m_systemsPerPage to a page:
    // a count below 1 would divide by zero or never fill a page.
    if (m_measuresPerSystem < 1 || m_systemsPerPage < 1)
        RaiseError(kErrBadFormat);
}

void TEngraverSettings::Read(CChunkStream& stream, uint32_t tag)
{
    int16_t values[kValueCount];
    std::memcpy(values, this, sizeof values);
    stream.ReadChunk(tag);
    values[0] = stream.ReadShort();
    values[1] = stream.ReadShort();
    stream.ReadScaledShorts(values + kFirstScaled, kScaledCount);
    stream.ReadShorts(values + kFirstScaled + kScaledCount, kPlainCount);
    stream.ReadScaledShorts(values + kLastScaled, kLastScaledCount);
    stream.CloseChunk();

    TEngraverSettings read;
    std::memcpy(&read, values, sizeof read);
    read.CheckCounts();
    read.m_accidentalDistance = 1;
    *this = read;
}

void TEngraverSettings::Write(CChunkStream& stream, uint32_t tag) const
{
    int16_t values[kValueCount];
    std::memcpy(values, this, sizeof values);
    stream.BeginChunk(tag, CChunkStream::kNoVersion);
    stream.WriteShort(values[0]);
    stream.WriteShort(values[1]);
    stream.WriteScaledShorts(values + kFirstScaled, kScaledCount);
    stream.WriteShorts(values + kFirstScaled + kScaledCount, kPlainCount);
    stream.WriteScaledShorts(values + kLastScaled, kLastScaledCount);
    stream.EndChunk(CChunkStream::kNoVersion);
}
