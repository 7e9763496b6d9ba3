#pragma once
// What the scan of a MIDI file found and what the "Import File" dialog proposes: one row per
// staff to make (per track chunk, or per track chunk and MIDI channel with "Map Channels to
// Staves" on), each with its name, clef, voices, split, quantize value and transcription, and
// per MIDI channel the statistics the staff guess works from.
//
// What holds: at most kMaxRows rows, scanned or shown; GuessStaves rebuilds the shown rows from
// the scanned ones and never makes more than kMaxRows.
#include <cstdint>
#include <string>

// One MIDI channel of a track chunk.
struct TChannelStats
{
    int16_t used = 0;
    uint8_t highest = 0;       // highest key of a note-on
    uint8_t lowest = 127;      // lowest key of a note-on
    int32_t above55 = 0;       // note-ons above key 55
    int32_t below67 = 0;       // note-ons below key 67
    int32_t notes = 0;         // note-ons
    int16_t firstProgram = -1; // program change in bar 0 before the first note-on; -1 none
};

// Clefs of a row.
constexpr uint8_t kImportTreble = 0;
constexpr uint8_t kImportBass = 1;
constexpr uint8_t kImportAlto = 2;
constexpr uint8_t kImportTenor = 3;
constexpr uint8_t kImportPercussion = 4;

struct TImportRow
{
    char name[32] = {};    // zero-ended staff name
    int16_t splitKey = -1; // -1 none; notes below it go to a second staff
    int16_t voices = 0;    // 0 one voice ("Single"), 1 several ("Multiple")
    int16_t quantize = 5;  // note value of the grid: 0 breve ... 5 sixteenth ... 7 64th
    int16_t quantizeDots = 0;
    int16_t chunk = 0;      // the track chunk the row reads
    int16_t key = 0;        // key code at time 0
    uint8_t transcribe = 1; // transcribe ("Auto") or leave performed notes ("Manual")
    uint8_t include = 1;    // make this staff
    uint8_t named = 0;      // the track's own name was read
    uint8_t clef = kImportTreble;
    uint8_t channel = 0; // 0-15
    TChannelStats stats[16];
};

struct TImportTable
{
    static constexpr int kMaxRows = 64;

    std::string fileName;
    int16_t barCount = 0;
    int16_t format = 0;
    bool mapChannels = false; // "&Map Channels to Staves"
    bool optimize = false;    // "&Optimize Staves"
    int16_t scannedCount = 0;
    TImportRow scanned[kMaxRows];
    int16_t rowCount = 0;
    TImportRow rows[kMaxRows];

    // The shown rows from the scanned ones: per row, or per used channel with channels mapped;
    // then which are included, the percussion clef for channel 10, splits and bass clefs.
    void GuessStaves();
    int CountIncluded() const;
};

// Name of the clef code (strings 3200-3204), of the voices field (3212, 3213), of transcription
// (3210, 3211), for the dialog and the tool.
constexpr int kTextImportClefBase = 3200;
constexpr int kTextImportAuto = 3210;
constexpr int kTextImportSingle = 3212;
constexpr int kTextImportTrack = 3214;
