#pragma once
// A Standard MIDI File (format 0 or 1) read into a score: the conductor pass lays down the bars'
// meters, tempo marks, key changes, markers, the title and the copyright from the first track
// chunk; the track pass reads one track chunk (or one MIDI channel of it) into one score track as
// performed notes (kind 112), MIDI data items, texts, patch changes and a lyric line. All times
// become the score's 480 ticks to the quarter note; bars are walked forward by their meters and
// appended when the file runs past the score's end.
//
// What holds: every byte of the file is read through one bounded reader (CMidiBytes), so a short
// or damaged file ends a track early and never reads past its end; every divisor taken from the
// file (division, tempo, meter) is checked before use, and an event that would push the score past
// kMaxBars bars refuses the file (101).
#include "interchange/MidiBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBar;
class CFile;
class CMidiRedirect;
class CScore;
class CTrack;
class CTrkBar;

// The header chunk with its numbers in host order.
struct TMidiHeader
{
    char tag[4] = {};       // "MThd"
    uint32_t length = 0;    // bytes of the chunk after its length
    int16_t format = 0;     // 0 one track chunk, 1 several
    int16_t trackCount = 0; // track chunks
    int16_t division = 0;   // ticks per quarter note; negative: a time-code division
};

// One event as a pass reads it, and where the bar walk has got to.
struct TSmfEvent
{
    int16_t barIndex = 0;
    int32_t barStart = 0;     // ticks from the score's start
    int32_t time = 0;         // ticks (480 to the quarter) of the event just read
    int32_t multiplier = 480; // score ticks per file quarter note
    int16_t status = 0;       // the status in force (running status)
    int16_t metaType = 0;     // meta type, 0 for other events, 0x2F at the end of the track
    int32_t length = 0;       // data bytes of a meta or system-exclusive event
    int32_t remainder = 0;    // carry of the division scaling
    const unsigned char* data = nullptr; // the event's first data byte
};

// A note-on waiting for its note-off.
struct TRecNote
{
    int32_t start = 0;    // ticks from the score's start
    int16_t barIndex = 0; // the bar at the note-on
    int16_t time = 0;     // ticks in that bar
    bool inUse = false;
    uint8_t key = 0;
    uint8_t velocity = 0;
    uint8_t voice = 0;
    uint8_t channel = 0;
};

class CMidiFile
{
public:
    // The most bars a file may make; an event beyond them refuses the file.
    static constexpr int kMaxBars = 32767;
    static constexpr int kPendingNotes = 32;
    static constexpr int32_t kTicks = 480;

    CMidiFile() = default;

    // The file's bytes (kept by the caller for the reader's life); the header copy is read from
    // the first 14 bytes (zeros when the file is shorter).
    void Attach(const void* bytes, std::size_t size);
    const TMidiHeader& GetHeader() const { return m_header; }
    void SetScore(CScore* score) { m_score = score; }

    // Leaves the cursor on the first data byte of track chunk n (from 0); false when a chunk on
    // the way is not "MTrk" or runs past the end of the data.
    bool FindTrack(int n);
    // Reads the next event into the record (times scaled by the header's division); false at the
    // end of the track (meta type 0x2F), at the end of the track's chunk, or where an event's
    // bytes run past it.
    bool ReadEvent(TSmfEvent& event);

    // The passes; 0, 1 (cancelled), 100 (memory) or 101 (a missing chunk, too many bars).
    int16_t ReadConductorTrack(std::string& title, std::string& copyright);
    int16_t ReadTrack(int chunk, int16_t track, int16_t channel, int16_t splitKey);

    // ---- writing ----
    // The score as a format-1 file at 480 ticks to the quarter: a conductor track (the title,
    // the meters and tempos in play order) and one track for every track that plays (not muted,
    // and soloed when any track is), each replayed through the performer with a CMidiRedirect
    // as gMidi, so that the file holds what playback sounds. 0, 1 (cancelled) or 100 (memory).
    // A failed file write raises its CFileException for the caller to report. The engine is
    // restored whatever happens; the score is not changed.
    int16_t Write(CFile& file, CScore& score);
    // Whether the track plays: not muted, and soloed when any track is.
    static bool TrackPlays(const CScore& score, int track);

    // ---- writing a track (the buffer grows as needed) ----
    // The track under construction starts empty, at tick 0.
    void BeginTrack();
    void SetNow(int32_t tick) { m_now = tick; }
    int32_t GetNow() const { return m_now; }
    // The delta time since the last event (a variable-length quantity), then the bytes.
    void Append(const uint8_t* bytes, std::size_t count);
    void WriteDelta();
    // FF 58 04 nn dd cc 08: the denominator as its base-2 logarithm, the beat length (ticks) in
    // MIDI clocks of 20 ticks.
    void WriteTimeSignature(int numerator, int denominator, int beatLength);
    // FF 51 03 and 60 000 000 / bpm as 24 bits.
    void WriteTempo(int bpm);
    // FF 59 02 sf 00 for a key code (0, 1-7 flats, 8-14 sharps).
    void WriteKeySignature(int code);
    // FF 2F 00, then the chunk ("MTrk", length, data) appended to the output.
    void EndTrack(std::vector<uint8_t>& out);
    // A meta event FF type, the length and the text (at most 127 bytes).
    void WriteMetaText(uint8_t type, const std::string& text);
    // A variable-length quantity: 7-bit groups, the most significant first, the top bit set on
    // all but the last.
    static void AppendVarLen(std::vector<uint8_t>& out, uint32_t value);
    const std::vector<uint8_t>& GetTrackData() const { return m_trackData; }

    // The key code of a key signature's sf byte (0, 1-7 flats, 8-14 sharps); -1 outside -7..7.
    static int KeyCodeOf(int8_t sf);
    // The quarter-note tempo of a tempo event's microseconds per quarter, within 10-500.
    static int16_t TempoOf(uint32_t microseconds);
    // Whether the event is a note-off (or a note-on of velocity 0).
    static bool IsNoteOff(const TSmfEvent& event);

private:
    // Steps the bar walk until the event's time lies in the current bar, appending bars as
    // needed; 0 or an error code. A note-off lying on the line after the score's last bar opens
    // no bar: it ends what sounds before it.
    int16_t WalkBars(TSmfEvent& event, bool conductor, bool noteOff = false);
    int16_t OnConductorMeta(TSmfEvent& event, std::string& title, std::string& copyright,
                            int& previousKey, int16_t& tempo);
    int16_t OnTrackMeta(TSmfEvent& event);
    int16_t OnNoteOn(const TSmfEvent& event, uint8_t key, uint8_t velocity);
    int16_t OnNoteOff(const TSmfEvent& event, uint8_t key, uint8_t velocity);
    int16_t OnController(const TSmfEvent& event, uint8_t number, uint8_t value);
    int16_t OnChannelData(const TSmfEvent& event, uint8_t first, uint8_t second);
    int16_t OnProgramChange(const TSmfEvent& event, uint8_t program);
    int16_t AddTextItem(const TSmfEvent& event, CTrkBar& trkBar, int16_t timeInBar);
    void AddLyric(const TSmfEvent& event);
    int16_t FinishLyrics();
    int16_t SetKeyChange(int16_t barIndex, int code, bool allTracks);
    void SetMeterFromEvent(const TSmfEvent& event);
    int16_t EndTrackPass();
    void WriteHeader(CFile& file, int trackCount);
    void WriteConductorTrack(CFile& file);
    void WriteTrack(CFile& file, int track, CMidiRedirect& redirect);

    CMidiBytes m_bytes;
    std::size_t m_trackEnd = 0; // the offset after the chunk FindTrack found
    TMidiHeader m_header;
    CScore* m_score = nullptr;

    // Track-pass state.
    int16_t m_timeInBar = 0;
    int16_t m_channelFilter = -1;
    int16_t m_track = 0;
    int m_previousKey = -1;
    int16_t m_splitKey = -1;
    int16_t m_channel = -1;
    int m_noteOns = 0;
    uint8_t m_voiceOfChannel[8] = {};
    TRecNote m_pending[kPendingNotes] = {};
    std::string m_lyrics;
    int16_t m_lyricBar = -1;

    // Writing.
    std::vector<uint8_t> m_trackData;
    int32_t m_now = 0;
    int32_t m_last = 0;
    bool m_replaying = false; // the performer replays a track through the redirect engine
};
