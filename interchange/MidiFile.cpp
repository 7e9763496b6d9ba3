/*
 * Reads a Standard MIDI File into the score in passes, each walking one track chunk event by
 * event. Attach comes first and takes the header; FindTrack then puts the cursor on a chunk, and
 * ReadEvent turns delta times into score time. WalkBars brings each event to its bar, appending
 * bars as needed, before a handler turns it into tempo, meter, key, text, lyrics or notes. The
 * conductor pass sets the meters by which the track passes count bars, so it has to run before
 * them.
 */
#include "interchange/MidiFile.h"

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "interchange/MidiImportHost.h"
#include "model/Bar.h"
#include "model/DeferredBarLayout.h"
#include "model/Devices.h"
#include "model/KindRegistry.h"
#include "model/LyricArray.h"
#include "model/PatchNames.h"
#include "model/RoutingPreferences.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/PerformedNote.h"
#include "notation/Artist.h"
#include "notation/Data.h"
#include "notation/DrawingState.h"
#include "notation/Expression.h"
#include "notation/FontChoices.h"
#include "notation/FontMetrics.h"
#include "notation/LyricLine.h"
#include "notation/Tempo.h"
#include "notation/Text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int kTextLyricsName = 6040;
// The conductor pass marks a tempo mark that changes the tempo after the start with this bit of
// its flags byte.
constexpr uint8_t kTempoChangeMark = 0x10;
// A bar whose meter is new: it is shown there and counts as a change.
constexpr uint8_t kBarNewMeter = kBarMeterChange | kBarShowMeter;
constexpr int kTrackTextMax = 31;
constexpr int kItemTextMax = 255;
constexpr int kTextWorkArea = 2048;
constexpr int kDoubleBarline = 1;
// The text item's y offset: 24 points above its staff, in twentieths of a point.
constexpr int32_t kTextYOffset = -480;
// Item units (1/20 point on a full-size staff) from the staff's middle to its top line, and the
// room left between a text's box and that line or the text below it.
constexpr int32_t kStaffTopLine = -240;
constexpr int32_t kTextGap = 40;

// The event's text: its data bytes up to a zero byte, at most `limit` characters.
std::string MidiFileText(const TSmfEvent& event, int limit)
{
    std::string text;
    for (int32_t i = 0; i < event.length && int(text.size()) < limit; ++i) {
        const char c = char(event.data[i]);
        if (c == '\0')
            break;
        text.push_back(c);
    }
    return text;
}

// A bar without a positive length counts as 1920 units, four quarters of 480. WalkBars relies on
// this: with a length of 0 its loop would never move on.
int16_t BarLengthOf(const CBar& bar)
{
    const int16_t length = bar.GetLength();
    return length > 0 ? length : int16_t(1920);
}

} // namespace

// ---- reading the bytes -------------------------------------------------------------------------

void CMidiFile::Attach(const void* bytes, std::size_t size)
{
    m_bytes = CMidiBytes(static_cast<const unsigned char*>(bytes), size);
    // Until FindTrack narrows it to one chunk, the limit for events is the end of the file.
    m_trackEnd = size;
    m_header = TMidiHeader{};
    // The header is read through a copy of the reader, so m_bytes itself stays at the start.
    CMidiBytes header = m_bytes;
    if (header.Remaining() < 14)
        return;
    std::memcpy(m_header.tag, header.Here(), 4);
    header.Skip(4);
    uint16_t format = 0, count = 0, division = 0;
    header.ReadBig32(m_header.length);
    header.ReadBig16(format);
    header.ReadBig16(count);
    header.ReadBig16(division);
    m_header.format = int16_t(format);
    m_header.trackCount = int16_t(count);
    // A division with its top bit set counts frames instead of ticks to the quarter. It turns
    // negative here, and ReadEvent then gives no events.
    m_header.division = int16_t(division);
}

bool CMidiFile::FindTrack(int n)
{
    // The usual header is 4 bytes of tag, 4 of length and 6 of data. A longer one pushes the first
    // track on: a length of 8 puts it at 16.
    std::size_t offset = 14;
    if (m_header.length > 6)
        offset += std::size_t(m_header.length) - 6;
    if (offset > m_bytes.GetSize())
        return false;
    m_bytes.Seek(offset);
    // The chunks have to stand one behind the other. The first spot without the track tag ends the
    // search, which is also how a number past the last track fails.
    for (int i = 0;; ++i) {
        if (!m_bytes.HasTag("MTrk"))
            return false;
        const std::size_t chunkStart = m_bytes.GetOffset();
        m_bytes.Skip(4);
        uint32_t length = 0;
        if (!m_bytes.ReadBig32(length))
            return false;
        // The sum is made in 64 bits, so a huge length cannot wrap round and pass the check.
        if (uint64_t(chunkStart) + 8 + length > m_bytes.GetSize())
            return false;
        if (i == n) {
            // The cursor now stands on the chunk's first event, and ReadEvent stops at this limit.
            m_trackEnd = chunkStart + 8 + length;
            return true;
        }
        m_bytes.Skip(length);
    }
}

bool CMidiFile::ReadEvent(TSmfEvent& event)
{
    // Every failure looks like the end-of-track event, so a caller's loop ends the same way for a
    // damaged track as for a complete one.
    const auto end = [&event] {
        event.metaType = 0x2F;
        return false;
    };
    if (m_bytes.GetOffset() >= m_trackEnd || m_header.division <= 0)
        return end();
    uint32_t delta = 0;
    if (!m_bytes.ReadVarLen(delta))
        return end();
    // The multiplier is the number of score units in a quarter. The part of a unit left by the
    // division is carried to the next event, so that rounding does not add up. With 480 units and
    // a division of 384, each one-tick delta gives 1 unit and 96 over; the fourth brings the carry
    // to 384 and adds the missing unit, 5 in all.
    const int64_t ticks = int64_t(delta) * event.multiplier;
    const int64_t division = m_header.division;
    int64_t time = int64_t(event.time) + ticks / division;
    int64_t remainder = int64_t(event.remainder) + ticks % division;
    // Both parts are smaller than the division, so one carry is enough.
    if (remainder >= division) {
        ++time;
        remainder -= division;
    }
    // A time beyond 32 bits stays at the largest value instead of turning negative.
    event.time = int32_t(std::min<int64_t>(time, std::numeric_limits<int32_t>::max()));
    event.remainder = int32_t(remainder);

    uint8_t byte = 0;
    if (!m_bytes.Peek(byte))
        return end();
    // A byte without the top bit is already data: the status of the event before stays in force.
    // The byte was only peeked at, so it is still there to be read as data below.
    if (byte & 0x80) {
        event.status = byte;
        m_bytes.Skip(1);
    } else if (event.status == 0) {
        return end(); // data with no status in force
    }
    event.metaType = 0;
    const int status = event.status;
    uint32_t length = 0;
    if (status == 0xFF) {
        uint8_t type = 0;
        if (!m_bytes.ReadByte(type) || !m_bytes.ReadVarLen(length))
            return end();
        event.metaType = type;
    } else if (status == 0xF0 || status == 0xF7) {
        if (!m_bytes.ReadVarLen(length))
            return end();
    } else {
        length = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
    }
    // Nothing is read past the track's own chunk, even when the chunk lacks its end event.
    if (uint64_t(m_bytes.GetOffset()) + length > m_trackEnd)
        return end();
    event.length = int32_t(length);
    // The data is not copied: it points into the bytes given to Attach, which must outlive the
    // event. It may be null when the length is 0, so handlers check the length before they read.
    event.data = m_bytes.Here();
    m_bytes.Skip(length);
    return event.metaType != 0x2F;
}

// Maps the file's signed count of sharps or flats to the score's key code: 0 for none, 1 to 7 for
// flats, 8 to 14 for sharps. Three flats (-3) give 3 and two sharps give 9; -1 marks a count out
// of range.
int CMidiFile::KeyCodeOf(int8_t sf)
{
    if (sf < -7 || sf > 7)
        return -1;
    if (sf == 0)
        return 0;
    return sf < 0 ? -sf : sf + 7;
}

int16_t CMidiFile::TempoOf(uint32_t microseconds)
{
    if (microseconds == 0)
        return CTempo::kMaxTempo;
    // To the nearest beat: 714,286 microseconds a quarter is 84 beats a minute, not 83.
    const uint32_t bpm = (60000000u + microseconds / 2) / microseconds;
    // The slowest tempo three bytes can hold, 16,777,215 microseconds, rounds to 4 beats and is
    // raised to 10.
    return int16_t(std::clamp<uint32_t>(bpm, 10, 500));
}

// A note-on with velocity 0 is a release as well. ReadTrack sends such events to OnNoteOff by the
// same rule, so the two have to agree.
bool CMidiFile::IsNoteOff(const TSmfEvent& event)
{
    const int kind = event.status & 0xF0;
    return event.status < 0xF0 &&
           (kind == 0x80 || (kind == 0x90 && event.length > 1 && (event.data[1] & 0x7F) == 0));
}

// ---- the bar walk ------------------------------------------------------------------------------

int16_t CMidiFile::WalkBars(TSmfEvent& event, bool conductor, bool noteOff)
{
    CBar* bar = m_score->GetBar(event.barIndex);
    if (!bar)
        return kErrBadFormat;
    // An event that the bars of this length could not reach within the most bars a score holds
    // refuses the file before any bar is added for it.
    if (int64_t(event.time) - event.barStart >=
        int64_t(kMaxBars - event.barIndex) * BarLengthOf(*bar))
        return kErrBadFormat;
    // Bars added for the event are numbered and laid out once it is reached.
    std::optional<CDeferredBarLayout> run;
    // A time equal to the bar's end belongs to the next bar: with 1920 units, time 1920 is the
    // start of bar 1.
    while (int64_t(event.time) >= int64_t(event.barStart) + BarLengthOf(*bar)) {
        // A release exactly at the end of the last bar stays there, since it would otherwise
        // append an empty bar just to end a note.
        if (noteOff && event.barIndex + 1 >= m_score->GetBarCount() &&
            int64_t(event.time) == int64_t(event.barStart) + BarLengthOf(*bar))
            break;
        const CBar& previous = *bar;
        event.barStart += BarLengthOf(previous);
        if (event.barIndex + 1 >= kMaxBars)
            return kErrBadFormat;
        ++event.barIndex;
        if (event.barIndex >= m_score->GetBarCount()) {
            if (!run)
                run.emplace(*m_score);
            if (!m_score->InsertBar(m_score->GetBarCount()))
                return kErrOutOfMemory;
        }
        // The bar is fetched again for the new index, and the one before it is looked up only
        // after the insertion.
        bar = m_score->GetBar(event.barIndex);
        const CBar* before = m_score->GetBar(int16_t(event.barIndex - 1));
        // Only the conductor pass carries meter and tempo forward; a track pass leaves the bars it
        // meets as they are.
        if (conductor && before) {
            TMeter meter = before->Rec().meter;
            meter.displayFlags &= uint8_t(~(kMeterShowMain | kMeterShowComposite));
            // This has to be compared before the meter is overwritten, or the two would always
            // match and the beat chart would never be rebuilt.
            const bool sameLength = meter.barLength == bar->Rec().meter.barLength &&
                                    meter.pulses == bar->Rec().meter.pulses;
            bar->Rec().meter = meter;
            bar->Rec().tempo = before->Rec().tempo;
            bar->Rec().barFlags &= uint8_t(~kBarNewMeter);
            if (!sameLength)
                bar->SetBeatChart(meter.pulses, true);
        }
        if (!GetMidiImportHost().StepProgress())
            return kErrCancelled;
    }
    return kErrNone;
}

// ---- the conductor pass ------------------------------------------------------------------------

int16_t CMidiFile::ReadConductorTrack(std::string& title, std::string& copyright)
{
    if (!m_score || m_score->GetBarCount() == 0 || !FindTrack(0))
        return kErrBadFormat;
    // One event object serves the whole pass: it carries the running status, the time with its
    // remainder, the multiplier and the bar position from one ReadEvent to the next.
    TSmfEvent event;
    int previousKey = -1;
    int16_t tempo = 120;
    // 120 holds until the file gives a tempo; a tempo event at time 0 replaces it.
    m_score->GetBar(0)->Rec().tempo = tempo;
    while (ReadEvent(event)) {
        // Channel events are walked too, though they are skipped below, so the score gets bars as
        // far as this chunk's events reach.
        if (const int16_t code = WalkBars(event, true))
            return code;
        if (event.status != 0xFF)
            continue;
        if (const int16_t code = OnConductorMeta(event, title, copyright, previousKey, tempo))
            return code;
    }
    return kErrNone;
}

// Takes the meter from the event's first three data bytes, whose ranges the caller has already
// checked, and spreads it over the bars that follow.
void CMidiFile::SetMeterFromEvent(const TSmfEvent& event)
{
    CBar& bar = *m_score->GetBar(event.barIndex);
    TMeter meter = bar.Rec().meter;
    meter.numerator = event.data[0];
    // The file gives the denominator as a power of two: 3 means 8. The caller's limit of 7 gives
    // 128, which still fits the byte.
    meter.denominator = uint8_t(1u << event.data[1]);
    // The byte counts MIDI clocks, 24 to the quarter, so 24 clocks give 480 units.
    meter.pulseLength = int16_t(event.data[2] * 20);
    meter.displayFlags |= kMeterShowMain;
    meter.symbolFlags &= uint8_t(~(kMeterCommonTime | kMeterCutTime));
    meter.pulses = 0;
    meter.Calculate();
    meter.SetDefaultBeams();
    bar.Rec().meter = meter;
    bar.SetBeatChart(meter.pulses, true);
    bar.Rec().barFlags |= kBarNewMeter;
    // Later bars take the meter without showing it and lose any change mark of their own. A meter
    // event further on replaces it from its own bar.
    TMeter later = meter;
    later.displayFlags &= uint8_t(~kMeterShowMain);
    for (int16_t b = int16_t(event.barIndex + 1); b < m_score->GetBarCount(); ++b) {
        CBar& next = *m_score->GetBar(b);
        next.Rec().meter = later;
        next.Rec().barFlags &= uint8_t(~kBarNewMeter);
        next.SetBeatChart(later.pulses, true);
    }
}

int16_t CMidiFile::OnConductorMeta(TSmfEvent& event, std::string& title, std::string& copyright,
                                   int& previousKey, int16_t& tempo)
{
    CBar& bar = *m_score->GetBar(event.barIndex);
    // WalkBars has already brought the event into its bar, so the difference lies within one bar's
    // length.
    const int16_t timeInBar = int16_t(event.time - event.barStart);
    switch (event.metaType) {
    case 0x02:
        copyright = MidiFileText(event, kItemTextMax);
        break;
    case 0x03:
        title = MidiFileText(event, kItemTextMax);
        break;
    case 0x06:
    case 0x07:
        // Markers and cue points go to the top track, as the conductor pass belongs to no single
        // staff.
        if (CTrkBar* trkBar = m_score->GetTrkBar(0, event.barIndex))
            return AddTextItem(event, *trkBar, timeInBar);
        break;
    case 0x51: {
        if (event.length < 3)
            break;
        const uint32_t microseconds =
            (uint32_t(event.data[0]) << 16) | (uint32_t(event.data[1]) << 8) | event.data[2];
        if (microseconds == 0)
            break;
        const int16_t bpm = TempoOf(microseconds);
        tempo = bpm;
        alignas(8) unsigned char memory[CTempo::kLength] = {};
        CTempo* mark = CTempo::MakeDefault(memory, bpm);
        const int denominator = std::max<int>(bar.Rec().meter.denominator, 1);
        // Counts the halvings down to 1, plus one: a denominator of 4 gives 3 and 8 gives 4. The
        // result goes into the high four bits of the mark and is held at 7, which 128 would
        // exceed.
        int value = 1;
        for (int d = denominator; d > 1; d >>= 1)
            ++value;
        mark->Rec().mark = uint8_t((mark->Rec().mark & 0x0F) | (std::min(value, 7) << 4));
        // The file counts quarters, while the mark counts the meter's own beat. At 120 quarters a
        // minute in an eighth meter the mark reads 120 * 8 / 4 = 240, and quarterTempo keeps 120.
        mark->Rec().tempo = int16_t(std::clamp(bpm * denominator / 4, 10, 500));
        mark->Rec().quarterTempo = bpm;
        mark->Rec().item.time = timeInBar;
        mark->Rec().item.position = int16_t(bar.TimeToPosLinear(timeInBar));
        if (event.barIndex == 0 && timeInBar == 0) {
            bar.Rec().tempo = bpm;
            mark->Rec().item.flags &= uint8_t(~kTempoChangeMark);
        } else {
            mark->Rec().item.flags |= kTempoChangeMark;
        }
        if (timeInBar == 0)
            bar.Rec().tempo = bpm;
        if (!bar.InsertItem(*mark))
            return kErrOutOfMemory;
        for (int16_t b = int16_t(event.barIndex + 1); b < m_score->GetBarCount(); ++b)
            m_score->GetBar(b)->Rec().tempo = bpm;
        break;
    }
    case 0x58:
        // A numerator of 0, a denominator beyond 128 or no thirty-seconds to the quarter would
        // leave the bars without a length: such an event is ignored.
        if (event.length < 4 || event.data[0] == 0 || event.data[1] > 7 || event.data[3] == 0)
            break;
        SetMeterFromEvent(event);
        // The last byte is the number of thirty-seconds in a quarter. The usual 8 gives 480 units,
        // which ReadEvent uses for the following events of this pass.
        event.multiplier = 3840 / event.data[3];
        break;
    case 0x59: {
        if (event.length < 1)
            break;
        const int code = KeyCodeOf(int8_t(event.data[0]));
        if (code < 0)
            break;
        // The key of bar 0 is only remembered here, to tell whether a later one differs. Repeating
        // the key in force makes no change and so no double barline.
        if (timeInBar == 0 && event.barIndex != 0 && code != previousKey)
            if (const int16_t result = SetKeyChange(event.barIndex, code, true))
                return result;
        previousKey = code;
        break;
    }
    default:
        break;
    }
    return kErrNone;
}

// Sets the key on every pitched track, or on the track of the current pass alone. In the second
// case m_track must already be set.
int16_t CMidiFile::SetKeyChange(int16_t barIndex, int code, bool allTracks)
{
    // The double barline closes the bar before the change, so bar 0 never asks for one.
    if (barIndex > 0 && GetMidiImportHost().DoubleBarForKeyChanges())
        m_score->GetBar(int16_t(barIndex - 1))->SetEndBarline(kDoubleBarline);
    const int16_t first = allTracks ? int16_t(0) : m_track;
    const int16_t last = allTracks ? int16_t(m_score->GetTrackCount() - 1) : m_track;
    for (int16_t t = first; t <= last; ++t) {
        const CTrack* track = m_score->GetTrack(t);
        CTrkBar* trkBar = m_score->GetTrkBar(t, barIndex);
        if (!track || !trkBar || !track->IsPitched())
            continue;
        if (!trkBar->SetKeySignature(0, code, 0, false, 1, true))
            return kErrOutOfMemory;
    }
    return kErrNone;
}

// ---- items -------------------------------------------------------------------------------------

int16_t CMidiFile::AddTextItem(const TSmfEvent& event, CTrkBar& trkBar, int16_t timeInBar)
{
    // The record has a variable length, so it is built in a zeroed work area with room for the
    // longest text. That area is gone on return; the score has to hold its own copy.
    std::vector<unsigned char> work(kTextWorkArea, 0);
    auto& text = *reinterpret_cast<CText*>(work.data());
    ConstructItemOfKind(CText::kKind, work.data());
    TTextRec& rec = text.Rec();
    rec.item.item.length = CText::kFixedLength;
    rec.style |= kTextSingleStyle;
    rec.item.time = timeInBar;
    rec.item.position = int16_t(trkBar.TimeToBarFraction(timeInBar));
    const std::string chars = MidiFileText(event, kItemTextMax);
    rec.x = 0;
    rec.y = kTextYOffset;
    if (CArtist* artist = gCurrentArtist) {
        artist->PushFont();
        artist->SetFontSpec(gTextFont);
        const SIZE extent = artist->GetTextExtent(chars.c_str());
        TFontMetrics metrics{};
        artist->GetFontMetrics(metrics);
        artist->PopFont();
        // The extents are scaled by 20 to match the twentieths of a point used for y.
        rec.width = int32_t(extent.cx) * 20;
        rec.height = (int32_t(metrics.ascent) + metrics.descent + metrics.leading) * 20;
    }
    // The text stands above the staff clear of its top line, and above the texts placed at the
    // same time before it (a file may give several at one spot).
    int32_t below = kStaffTopLine;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd() && item->Header().length > 0;
         item = item->GetNext())
        if (!item->IsDeleted() && item->IsText() && item->Rec().time == timeInBar)
            below = std::min(below, item->As<CText>().Rec().y);
    // Up is negative. A text 240 high goes to -240 - 40 - 240 = -520, as that is above the default
    // -480. A second one of that height at the same time starts from -520 and goes to -800.
    rec.y = std::min(kTextYOffset, below - kTextGap - rec.height);
    // Room for the characters and a zero byte, rounded up to an even size: 4 characters take 6
    // bytes, and so do 5.
    const int16_t stored = int16_t((chars.size() + 2) & ~std::size_t(1));
    std::memcpy(text.GetString(), chars.c_str(), chars.size() + 1);
    rec.textLength = stored;
    rec.item.item.length = int16_t(CText::kFixedLength + stored + 6);
    text.SetFontSpec(gTextFont);
    if (!trkBar.InsertItemCopy(text))
        return kErrOutOfMemory;
    return kErrNone;
}

// Gathers the syllables into one line of text that FinishLyrics cuts up again, so the blanks and
// hyphens put in here are its only separators.
void CMidiFile::AddLyric(const TSmfEvent& event)
{
    std::string syllable = MidiFileText(event, kItemTextMax);
    if (syllable.empty())
        return;
    // A bar of -1 means that no lyric has come yet, which is how FinishLyrics knows there is
    // nothing to store.
    if (m_lyricBar < 0)
        m_lyricBar = event.barIndex;
    // A leading blank or control character starts a new word and becomes a plain blank. Otherwise
    // a syllable without a closing blank gets a hyphen: "Glo", "ri", "a " become "Glo-ri-a ".
    if (uint8_t(syllable.front()) <= ' ')
        syllable.front() = ' ';
    else if (syllable.back() != ' ')
        syllable.push_back('-');
    m_lyrics += syllable;
}

int16_t CMidiFile::FinishLyrics()
{
    if (m_lyricBar < 0)
        return kErrNone;
    std::vector<TLyricSyllable> syllables;
    const int n = int(m_lyrics.size());
    int start = 0;
    // Each entry gives a start and a length in the text. "Glo-ri-a " yields five: Glo at 0, a
    // hyphen at 3, ri at 4, a hyphen at 6 and a at 7. A blank stays at the front of the entry
    // after it, while a hyphen is an entry of its own, marked 2.
    for (int i = 0; i < n; ++i) {
        const char c = m_lyrics[std::size_t(i)];
        if (c != ' ' && c != '-')
            continue;
        if (i > start)
            syllables.push_back({int16_t(start), 0, uint8_t(std::min(i - start, 255)), 0});
        start = i;
        if (c == '-') {
            syllables.push_back({int16_t(i), 0, 1, 2});
            start = i + 1;
        }
    }
    // A line whose last word starts with a blank and ends without one keeps that word.
    if (start < n && !(n - start == 1 && m_lyrics.back() == ' '))
        syllables.push_back({int16_t(start), 0, uint8_t(std::min(n - start, 255)), 0});
    // Leaves room for a zero byte and keeps the size even: 9 characters take 10 bytes, 10 take 12.
    const int textBlock = (n + 2) & ~1;
    const int32_t length = CLyricLine::GetLengthFor(textBlock, 1, int(syllables.size()));
    // The length and the starts are stored in 16 bits, so a line too long for them is refused
    // before the record is built.
    if (length > 32000 || syllables.size() > 5000)
        return kErrOutOfMemory;
    std::vector<unsigned char> record(std::size_t(length) + 2, 0);
    ConstructItemOfKind(CLyricLine::kKind, record.data());
    auto& line = *reinterpret_cast<CLyricLine*>(record.data());
    line.Rec().item.length = int16_t(length);
    const std::string name = GetResString(kTextLyricsName) + " 1";
    line.SetName(name.c_str());
    line.Rec().textLength = int16_t(textBlock);
    line.Rec().syllableCount = int16_t(syllables.size());
    // The parts follow the fixed fields in this order: text block, font count, the one font,
    // syllables. The sizes passed to GetLengthFor have to match what is written here, or the
    // copies would run past the record.
    unsigned char* p = record.data() + CLyricLine::kFixedLength;
    std::memcpy(p, m_lyrics.data(), std::size_t(n));
    p += textBlock;
    const int16_t fontCount = 1;
    std::memcpy(p, &fontCount, 2);
    p += 2;
    TLyricFont font{0, gTextFont};
    std::memcpy(p, &font, sizeof font);
    p += sizeof font;
    std::memcpy(p, syllables.data(), syllables.size() * sizeof(TLyricSyllable));
    if (!m_score->GetLyricArray()->Add(record.data()))
        return kErrOutOfMemory;
    return kErrNone;
}

// ---- the track pass ----------------------------------------------------------------------------

int16_t CMidiFile::ReadTrack(int chunk, int16_t track, int16_t channel, int16_t splitKey)
{
    if (!m_score || m_score->GetBarCount() == 0 || !m_score->GetTrack(track))
        return kErrBadFormat;
    // These members outlive a pass, so they all start afresh; otherwise a note still held or a
    // lyric from the last track would turn up in this one.
    m_timeInBar = 0;
    m_channelFilter = channel;
    m_channel = channel;
    m_track = track;
    m_previousKey = -1;
    m_splitKey = splitKey;
    m_noteOns = 0;
    std::fill(std::begin(m_voiceOfChannel), std::end(m_voiceOfChannel), uint8_t(0xFF));
    std::fill(std::begin(m_pending), std::end(m_pending), TRecNote{});
    m_lyrics.clear();
    m_lyricBar = -1;
    m_score->GetTrkBar(track, 0)->MakeCurrent();
    if (!FindTrack(chunk))
        return kErrBadFormat;

    TSmfEvent event;
    while (ReadEvent(event)) {
        if (const int16_t code = WalkBars(event, false, IsNoteOff(event)))
            return code;
        m_timeInBar = int16_t(event.time - event.barStart);
        int16_t code = kErrNone;
        const int status = event.status;
        if (status == 0xFF) {
            code = OnTrackMeta(event);
        } else if (status >= 0x80 && status <= 0xEF) {
            // This is set before the filter, so it follows the channel events that are then
            // dropped as well; OnTrackMeta compares it with the filter for a text at time 0.
            m_channel = int16_t(status & 0x0F);
            // The bars have been walked by now, so the events of other channels still lengthen the
            // score.
            if (m_channelFilter != -1 && m_channelFilter != m_channel)
                continue;
            const uint8_t first = event.data[0] & 0x7F;
            // Programs and channel pressure have a single data byte; the second then counts as 0.
            const uint8_t second = event.length > 1 ? uint8_t(event.data[1] & 0x7F) : 0;
            switch (status & 0xF0) {
            case 0x80:
                code = OnNoteOff(event, first, second);
                break;
            case 0x90:
                code = second == 0 ? OnNoteOff(event, first, 0) : OnNoteOn(event, first, second);
                break;
            case 0xB0:
                code = OnController(event, first, second);
                break;
            case 0xC0:
                code = OnProgramChange(event, first);
                break;
            default:
                code = OnChannelData(event, first, second);
                break;
            }
        }
        if (code != kErrNone)
            return code;
    }
    return EndTrackPass();
}

int16_t CMidiFile::EndTrackPass()
{
    CTrack* track = m_score->GetTrack(m_track);
    // The notes below the split need a track after this one, so the last track is left whole.
    const bool split = m_splitKey >= 0 && m_track < m_score->GetTrackCount() - 1;
    for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
        CTrkBar* trkBar = m_score->GetTrkBar(m_track, b);
        if (split && !trkBar->SplitRawNotes(*track, m_splitKey))
            return kErrOutOfMemory;
        trkBar->SortItems();
    }
    // Words can only be cut once the whole line is gathered, so the lyrics come last.
    return FinishLyrics();
}

int16_t CMidiFile::OnTrackMeta(TSmfEvent& event)
{
    CTrack& track = *m_score->GetTrack(m_track);
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, event.barIndex);
    const bool formatOne = m_header.format == 1;
    switch (event.metaType) {
    case 0x01:
        if (event.time == 0 && (formatOne || m_channel == m_channelFilter))
            return AddTextItem(event, trkBar, m_timeInBar);
        break;
    case 0x03:
        // In format 1 each chunk is a track of its own, so its name belongs to the staff. In other
        // formats one chunk may feed several staves, and its name is not used for them.
        if (formatOne) {
            const std::string name = MidiFileText(event, kTrackTextMax);
            track.SetName(name.c_str());
            track.SetAbbreviation(name.c_str());
        }
        break;
    case 0x04: {
        const std::string name = MidiFileText(event, kTrackTextMax);
        int16_t port = GetDeviceList().FindByName(name.c_str());
        // A device that is not found gives the remap port if the preferences ask for it, and
        // otherwise port 0.
        if (port < 0)
            port = GetRoutingPreferences().GetRemapUnknown()
                       ? GetRoutingPreferences().GetRemapPort()
                       : int16_t(0);
        track.SetPort(-1, port);
        break;
    }
    case 0x05:
        // Outside format 1, repeated passes over one chunk would each gather the same lyrics; only
        // the pass with channel filter 3 does so.
        if (formatOne || m_channelFilter == 3)
            AddLyric(event);
        break;
    case 0x06:
    case 0x07:
        // For the same reason markers and cue points go to track 0 alone outside format 1.
        if (m_track == 0 || formatOne)
            return AddTextItem(event, trkBar, m_timeInBar);
        break;
    case 0x20:
        // A channel prefix beyond the sixteen channels names none: ignored.
        if (event.time == 0 && m_channelFilter == -1 && event.length >= 1 && event.data[0] <= 15)
            track.SetChannel(-1, event.data[0]);
        break;
    case 0x59: {
        if (event.length < 1)
            break;
        const int code = KeyCodeOf(int8_t(event.data[0]));
        if (code < 0)
            break;
        // The previous key starts at -1, so the first key of a pass differs from it even when its
        // code is 0. The key goes to this track only, as the other chunks carry theirs.
        if (track.IsPitched() && m_timeInBar == 0 && code != m_previousKey)
            if (const int16_t result = SetKeyChange(event.barIndex, code, false))
                return result;
        m_previousKey = code;
        break;
    }
    default:
        break;
    }
    return kErrNone;
}

int16_t CMidiFile::OnNoteOn(const TSmfEvent& event, uint8_t key, uint8_t velocity)
{
    ++m_noteOns;
    uint8_t voice = 0;
    // With all channels on one staff, each channel takes the first free voice, and from the eighth
    // channel on they share voice 7. Notes on channels 4, 9 and 4 get voices 0, 1 and 0. With a
    // filter everything stays in voice 0.
    if (m_channelFilter == -1) {
        voice = 7;
        for (uint8_t v = 0; v < 7; ++v) {
            if (m_voiceOfChannel[v] == m_channel) {
                voice = v;
                break;
            }
            if (m_voiceOfChannel[v] == 0xFF) {
                m_voiceOfChannel[v] = uint8_t(m_channel);
                voice = v;
                break;
            }
        }
    }
    // The note waits in the first free slot until its release, because its duration is not known
    // yet. If no slot is free, the note is not kept.
    for (TRecNote& slot : m_pending) {
        if (slot.inUse)
            continue;
        slot.inUse = true;
        slot.start = event.time;
        slot.barIndex = event.barIndex;
        slot.time = m_timeInBar;
        slot.key = key;
        slot.velocity = velocity;
        slot.voice = voice;
        slot.channel = uint8_t(m_channel);
        break;
    }
    return kErrNone;
}

// Closes the first waiting note with this key and channel and adds it to the score. A release that
// matches none is ignored without an error.
int16_t CMidiFile::OnNoteOff(const TSmfEvent& event, uint8_t key, uint8_t velocity)
{
    for (TRecNote& slot : m_pending) {
        if (!slot.inUse || slot.key != key || slot.channel != m_channel)
            continue;
        slot.inUse = false;
        TPerformedNote played;
        // The duration runs across barlines, while the note is stored in the bar it began in: from
        // 1800 to 2040 it lasts 240 and belongs to bar 0.
        played.playedDuration = event.time - slot.start;
        played.time = slot.time;
        played.pitch = slot.key;
        played.velocity = slot.velocity;
        // A velocity of 0, as in a release sent as a note-on, is stored as the middle value 64.
        played.releaseVelocity = velocity != 0 ? velocity : 64;
        played.voice = slot.voice;
        CTrkBar* trkBar = m_score->GetTrkBar(m_track, slot.barIndex);
        if (!trkBar || !trkBar->AddRawNote(played))
            return kErrOutOfMemory;
        return kErrNone;
    }
    return kErrNone;
}

int16_t CMidiFile::OnController(const TSmfEvent& event, uint8_t number, uint8_t value)
{
    // Volume at time 0 is the track's own setting. Later volume changes become items in the bar
    // like the other controllers.
    if (number == 7 && event.time == 0) {
        m_score->GetTrack(m_track)->SetVolume(-1, value, false);
        return kErrNone;
    }
    return OnChannelData(event, number, value);
}

int16_t CMidiFile::OnChannelData(const TSmfEvent& event, uint8_t first, uint8_t second)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, event.barIndex);
    // The item kind follows the status: controllers (0xB0) give 160 + 11 = 171 and pitch bend
    // (0xE0) gives 174.
    const uint8_t kind = uint8_t(160 + ((event.status >> 4) & 0x0F));
    CBarItem* item = trkBar.InsertNewItem(kind, m_timeInBar);
    if (!item)
        return kErrOutOfMemory;
    item->SetPosition(int16_t(trkBar.TimeToBarFraction(m_timeInBar)));
    static_cast<CData*>(item)->SetBytes(first, second);
    return kErrNone;
}

int16_t CMidiFile::OnProgramChange(const TSmfEvent& event, uint8_t program)
{
    CTrack& track = *m_score->GetTrack(m_track);
    const int32_t patch = program;
    const int16_t port = track.GetPort(0);
    const int channel = track.GetChannel(0);
    // A track gathering several channels plays them all on its own: the programs of the others
    // (a staff's muted or tremolo sounds in another program's export) are not its sound.
    if (m_channelFilter == -1 && m_channel != channel)
        return kErrNone;
    // A program at time 0, or in bar 0 before this pass has counted a note, is the track's own
    // sound. Any later one becomes an expression in the bar, which switches the patch at that
    // point.
    if (event.time == 0 || (event.barIndex == 0 && m_noteOns == 0)) {
        track.SetProgram(-1, program, false);
    } else {
        CTrkBar& trkBar = *m_score->GetTrkBar(m_track, event.barIndex);
        CBarItem* item = trkBar.InsertNewItem(CExpression::kKind, m_timeInBar);
        if (!item)
            return kErrOutOfMemory;
        item->SetPosition(int16_t(trkBar.TimeToBarFraction(m_timeInBar)));
        auto* expression = static_cast<CExpression*>(item);
        expression->InitPlayback(kExprPlayPatch, patch);
        char name[64] = {};
        if (!GetPatchNames().GetPatchName(port, int16_t(channel), patch, name))
            name[0] = '\0';
        // The name is cut to 31 characters, the limit for track names too, before its length is
        // measured.
        name[kTrackTextMax] = '\0';
        if (name[0] != '\0') {
            const int16_t needed = CExpression::GetLengthForText(int(std::strlen(name)));
            const int16_t have = item->Rec().item.length;
            if (needed > have) {
                // Resizing may move the item, so the old pointers are dropped and the expression
                // is taken again from the result.
                item = trkBar.ResizeItem(item, needed - have);
                if (!item)
                    return kErrOutOfMemory;
                expression = static_cast<CExpression*>(item);
            }
            expression->SetText(name);
        }
    }
    // The patch is registered both for a track setting and for a change within the piece.
    m_score->RegisterPatch(port, int16_t(channel), patch);
    return kErrNone;
}
