/*
 * Builds a Standard MIDI File in memory track by track and writes it to a CFile chunk by chunk.
 * The small writers append events to m_trackData, taking each delta time from m_now and m_last, so
 * the clock must be set before an event is appended. BeginTrack resets this shared state and
 * EndTrack wraps the data in a chunk. Write drives it all: the header, then the conductor track
 * computed from the bars in play order, then one replay per playing track, in which gMidi points
 * to a redirect while the performer is ticked.
 */
#include "interchange/MidiFile.h"

#include "foundation/Errors.h"
#include "interchange/MidiImportHost.h"
#include "interchange/MidiRedirect.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreItem.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/ZinDoc.h"
#include "notation/Expression.h"
#include "notation/JumpPlayback.h"
#include "notation/PitchSpeller.h"
#include "notation/Tempo.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "sequencer/Performer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

void CMidiFile::BeginTrack()
{
    m_trackData.clear();
    m_now = 0;
    m_last = 0;
}

// Splits off the lowest 7 bits first, then emits the groups in reverse. 480 gives the groups 0x60
// and 0x03 and comes out as 0x83 0x60. The do-while makes a value of 0 still yield one zero byte.
void CMidiFile::AppendVarLen(std::vector<uint8_t>& out, uint32_t value)
{
    value &= 0x0FFFFFFF; // four groups at most
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

// A clock lying before the last event gives a delta of 0, since the negative difference would
// otherwise become a huge unsigned value.
void CMidiFile::WriteDelta()
{
    AppendVarLen(m_trackData, uint32_t(std::max<int32_t>(m_now - m_last, 0)));
    m_last = m_now;
}

void CMidiFile::Append(const uint8_t* bytes, std::size_t count)
{
    WriteDelta();
    m_trackData.insert(m_trackData.end(), bytes, bytes + count);
}

void CMidiFile::WriteTimeSignature(int numerator, int denominator, int beatLength)
{
    // Finds the largest power of two not above the denominator: 8 gives 3, and 1 or less gives 0.
    // The limit of 7 stands for 128.
    int power = 0;
    while ((1 << (power + 1)) <= denominator && power < 7)
        ++power;
    const uint8_t bytes[] = {
        0xFF, 0x58, 0x04, uint8_t(numerator), uint8_t(power), uint8_t(beatLength / 20), 0x08};
    Append(bytes, sizeof bytes);
}

void CMidiFile::WriteTempo(int bpm)
{
    // The lower bound keeps the divisor from being zero. 120 beats per minute give 500000
    // microseconds, written as 07 A1 20.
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
    // Flats are negative in the file: code 3 becomes -3 (byte 0xFD) and code 10 becomes 3. A code
    // outside 1 to 14 is written as no accidentals, and the last byte is always 0, for major.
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
    // The end event takes its delta from m_now like any other, so the caller's last clock value
    // sets the length of the track. It is appended before the size is taken because the chunk
    // length has to include it.
    const uint8_t end[] = {0xFF, 0x2F, 0x00};
    Append(end, sizeof end);
    const uint32_t n = uint32_t(m_trackData.size());
    const uint8_t header[] = {
        'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    out.insert(out.end(), header, header + sizeof header);
    out.insert(out.end(), m_trackData.begin(), m_trackData.end());
}

// ---- the whole file ----------------------------------------------------------------------------

namespace {

constexpr uint8_t kMidiKindTempo = 28;
constexpr uint8_t kMidiKindExpression = 37;
constexpr int kFillStep = 240; // ticks between two refills of the performer
// A bar held longer than this (ticks, fermatas included) ends the track: the replay is stuck.
constexpr int32_t kLongestBarTicks = 1 << 21;
constexpr uint8_t kMetaSequenceName = 0x03;
constexpr uint8_t kMetaInstrumentName = 0x04;

void WriteChunk(CFile& file, const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
}

} // namespace

// Needs a first pass over the tracks, as one solo silences those without it. Mute wins over solo,
// yet a muted solo track still counts as a solo: with one such track and one plain track, neither
// plays.
bool CMidiFile::TrackPlays(const CScore& score, int track)
{
    bool anySolo = false;
    for (int16_t t = 0; t < score.GetTrackCount(); ++t)
        anySolo = anySolo || (score.GetTrack(t)->Rec().trackFlags & kTrackSolo) != 0;
    const uint8_t flags = score.GetTrack(int16_t(track))->Rec().trackFlags;
    return (flags & kTrackMuted) == 0 && (!anySolo || (flags & kTrackSolo) != 0);
}

int16_t CMidiFile::Write(CFile& file, CScore& score)
{
    m_score = &score;
    gErrorCode = kErrNone;
    CMidi* const engine = gMidi;
    // Declared outside the try block so that it outlives the replay and restore can still use it.
    // It stays null when its construction fails, which restore checks.
    std::unique_ptr<CMidiRedirect> redirect;
    // The engine, the performer and the progress display go back whatever ends the writing.
    auto restore = [&] {
        // Stop has to run while gMidi is still the redirect, so the engine pointer is put back
        // after it.
        if (redirect && m_replaying) {
            // Clears the repeat marks' pass counts of a replay cut short; writes nothing.
            redirect->SetQuiet(true);
            gPerformer.Stop();
        }
        m_replaying = false;
        gMidi = engine;
        GetMidiImportHost().EndProgress();
    };
    try {
        redirect = std::make_unique<CMidiRedirect>(*this, engine);
        // Collected before anything is written, because the header at the start of the file holds
        // the track count.
        std::vector<int> playing;
        for (int t = 0; t < score.GetTrackCount() && t < CPerformer::kMaxTracks; ++t)
            if (TrackPlays(score, t))
                playing.push_back(t);
        GetMidiImportHost().BeginWriteProgress(int(playing.size()));
        WriteHeader(file, int(playing.size()) + 1);
        WriteConductorTrack(file);
        gMidi = redirect.get();
        for (int t : playing)
            WriteTrack(file, t, *redirect);
    } catch (const std::bad_alloc&) {
        restore();
        gErrorCode = kErrOutOfMemory;
        // File errors are rethrown for the caller, while other CExceptions become a return code,
        // with kResultFailed standing in when no code was set.
        return gErrorCode;
    } catch (const CFileException&) {
        restore();
        throw;
    } catch (const CException&) {
        restore();
        return gErrorCode != kErrNone ? gErrorCode : CZinDoc::kResultFailed;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return gErrorCode;
}

void CMidiFile::WriteHeader(CFile& file, int trackCount)
{
    std::memcpy(m_header.tag, "MThd", 4);
    m_header.length = 6;
    m_header.format = 1;
    m_header.trackCount = int16_t(trackCount);
    m_header.division = int16_t(kTicks);
    // Numbers in the file are big-endian, so they are put together byte by byte: the division 480
    // becomes 01 E0. The copy in m_header keeps host order.
    const uint8_t bytes[] = {'M',
                             'T',
                             'h',
                             'd',
                             0,
                             0,
                             0,
                             6,
                             0,
                             1,
                             uint8_t(trackCount >> 8),
                             uint8_t(trackCount),
                             uint8_t(kTicks >> 8),
                             uint8_t(kTicks)};
    file.Write(bytes, sizeof bytes);
}

void CMidiFile::WriteMetaText(uint8_t type, const std::string& text)
{
    // With at most 127 bytes the length fits one variable-length group, so a single byte can hold
    // it.
    const std::size_t length = std::min<std::size_t>(text.size(), 127);
    std::vector<uint8_t> bytes{0xFF, type, uint8_t(length)};
    bytes.insert(bytes.end(), text.begin(), text.begin() + std::ptrdiff_t(length));
    Append(bytes.data(), bytes.size());
}

void CMidiFile::WriteConductorTrack(CFile& file)
{
    CScore& score = *m_score;
    BeginTrack();
    std::string title;
    if (CZinDoc* document = score.GetDocument())
        title = document->GetTitleText(TTitleText::kTitle).lines[0].text;
    WriteMetaText(kMetaSequenceName, title);
    // Start values chosen to differ from a real tempo or meter, so that the first bar's values get
    // written.
    int tempo = -1;
    int numerator = 255;
    int denominator = 0;
    // The play order without the performer: the conductor pass sends nothing anywhere.
    TPlayOrderState order;
    // A score without bars starts at -1 and skips the loop. Repeated bars are visited again, so a
    // 4/4 bar and a 3/4 bar played twice write four meter events.
    for (int b = score.GetBarCount() > 0 ? 0 : -1; b >= 0; b = NextBarToPlay(score, b, order)) {
        CBar* bar = score.GetBar(int16_t(b));
        if (!bar)
            break;
        const TMeter& meter = bar->Rec().meter;
        if (meter.numerator != numerator || meter.denominator != denominator) {
            numerator = meter.numerator;
            denominator = meter.denominator;
            WriteTimeSignature(numerator, denominator, meter.pulseLength);
        }
        if (bar->Rec().tempo > 0 && bar->Rec().tempo != tempo) {
            tempo = bar->Rec().tempo;
            WriteTempo(tempo);
        }
        // Kept because a tempo item below moves m_now into the bar; the next bar's start is
        // counted from here.
        const int32_t barStart = m_now;
        if (CItemArray* items = bar->GetItems()) {
            for (int16_t i = 0; i < items->GetCount(); ++i) {
                CScoreItem* record = items->GetItem(i);
                if (!record)
                    continue;
                CBarItem& item = *static_cast<CBarItem*>(record);
                if (item.IsDeleted())
                    continue;
                int itemTempo = -1;
                if (record->Header().kind == kMidiKindTempo)
                    itemTempo = item.As<CTempo>().Rec().quarterTempo;
                else if (record->Header().kind == kMidiKindExpression &&
                         item.As<CExpression>().GetPlaybackKind() == kExprPlayTempo)
                    itemTempo = item.As<CExpression>().GetTempo();
                if (itemTempo > 0 && itemTempo != tempo) {
                    tempo = itemTempo;
                    // An item at time 240 in a bar starting at 1920 is written at 2160. Items need
                    // not be in time order, so one lying before the last event is moved up to it.
                    m_now = std::max(barStart + item.Rec().time, m_last);
                    WriteTempo(tempo);
                }
            }
        }
        m_now = barStart + bar->GetDuration();
    }
    std::vector<uint8_t> chunk;
    EndTrack(chunk);
    WriteChunk(file, chunk);
}

void CMidiFile::WriteTrack(CFile& file, int track, CMidiRedirect& redirect)
{
    CScore& score = *m_score;
    CTrack& record = *score.GetTrack(int16_t(track));
    const int barCount = score.GetBarCount();
    char name[64] = {};
    record.GetName(name, false);
    IMidiImportHost& host = GetMidiImportHost();
    host.SetWriteProgress(name, barCount);
    BeginTrack();
    redirect.SetQuiet(false);
    WriteMetaText(kMetaSequenceName, name);
    const int16_t port = record.GetPort(0);
    if (port >= 0) {
        char portName[256] = {};
        score.GetPortName(port, -1, portName);
        WriteMetaText(kMetaInstrumentName, portName);
    }
    CBar* firstBar = score.GetBar(0);
    CLine* firstLine = firstBar ? firstBar->GetLine() : nullptr;
    CStaff* staff = firstLine ? firstLine->GetStaff(int16_t(track)) : nullptr;
    if (staff && staff->GetKey() != 0) {
        // The staff's key is the displayed one; for a track shown transposed it is shifted by the
        // negated transposition. Key 0 sends no event.
        int16_t key = int16_t(staff->GetKey());
        if (record.IsTransposedDisplay())
            key = CPitchSpeller::TransposeKey(key, int16_t(-record.GetTransposition()));
        redirect.SetKeySignature(0, uint8_t(key));
    }

    // This track alone: the others neither sound nor fill the performer's pool.
    TPunchRange range;
    range.firstTrack = int16_t(track);
    range.lastTrack = int16_t(track);
    // A pickup bar plays from its first beat, as the conductor track counts it.
    gPerformer.Start(score, range, 0, firstBar ? firstBar->GetPickupOffset() : 0, false);
    // Set after Start has returned, so that restore in Write stops the performer only when a
    // replay is under way.
    m_replaying = true;
    for (int t = 0; t < gPerformer.m_trackCount; ++t) {
        if (t == track)
            continue;
        gPerformer.MuteTrack(t);
        gPerformer.m_tracks[t].notTab = 0;
    }
    int16_t playBar = gPerformer.GetPlayBar();
    // Ticks since the play bar last changed. The loop limit, 2097152 ticks or about 4369 quarter
    // notes, ends a replay that no longer moves on.
    int32_t barSince = 0;
    while (gPerformer.GetPlayBar() < barCount && barSince < kLongestBarTicks) {
        // Refilled by the elapsed ticks: the play axis jumps over a pickup's missing beats.
        if (m_now % kFillStep == 0)
            gPerformer.FillAhead();
        gPerformer.Tick();
        // The clock advances after Tick, so what the first Tick sends is stamped 0. The refill
        // test above runs before the Tick, at 0, 240, 480 and so on.
        ++m_now;
        ++barSince;
        if (gPerformer.GetPlayBar() != playBar) {
            playBar = gPerformer.GetPlayBar();
            barSince = 0;
            if (!host.StepProgress())
                RaiseError(kErrCancelled);
        }
    }
    // The loop has counted one tick beyond its last Tick, which is taken back here, though never
    // to before the last event written.
    m_now = std::max(m_now - 1, m_last);
    // The order matters: notes still sounding are ended while the redirect writes, and it is made
    // quiet before Stop so that stopping adds nothing to the track.
    gPerformer.AllNotesOff(false);
    redirect.SetQuiet(true);
    gPerformer.Stop();
    m_replaying = false;
    std::vector<uint8_t> chunk;
    EndTrack(chunk);
    WriteChunk(file, chunk);
}
