#pragma once
// The preferences the MIDI engine and the port lists read and write: MIDI thru, the metronome's
// click switches and sounds, the default output port, what playback plays and how recording
// records. The application keeps them in step with its saved
// preferences record.
#include <cstdint>

// One metronome click.
struct TMidiClick
{
    int16_t note = 0;     // MIDI pitch
    int16_t velocity = 0; // 1-127
    int16_t length = 0;   // 5-250: ticks while playing, milliseconds in the dialog's test
    int16_t port = 0;     // output port id
    int16_t channel = 0;  // 0-15
};

// Record modes and the filters' order.
constexpr uint8_t kRecordAll = 0;
constexpr uint8_t kRecordOnly = 1;
constexpr uint8_t kRecordAllExcept = 2;
enum ERecordFilter : int
{
    kFilterNotes,
    kFilterProgram,
    kFilterPitchBend,
    kFilterAfterTouch,
    kFilterPolyAfterTouch,
    kFilterDX7AfterTouch,
    kFilterModWheel,
    kFilterBreath,
    kFilterFoot,
    kFilterPortamentoTime,
    kFilterVolume,
    kFilterPan,
    kFilterSustain,
    kFilterPortamentoPedal,
    kRecordFilterCount
};

struct TMidiPreferences
{
    bool thruOn = false;             // "&Keyboard Thru"
    bool thruSecond = true;          // the second thru option, passed to the driver library
    uint8_t thruChannel = 0;         // 0-15
    uint16_t thruPort = 0;           // port id the thru echo goes to
    int32_t thruPatch = -1;          // patch word, -1 none
    int16_t thruTranspose = 0;       // semitones added to echoed notes
    bool clickInRecord = false;      // click while recording
    bool clickInPlay = false;        // click while playing
    uint16_t defaultOutputPort = 0;  // port id new tracks get
    uint16_t defaultOutputExtra = 0; // the value kept beside it (0)
    uint16_t defaultChannel = 0;     // channel of new tracks, 0 = channel 1
    bool clickCountOffOnly = false;  // the click sounds in the count-off alone
    int16_t countOffBars = 1;        // bars of count-off before a take
    TMidiClick accentClick{76, 127, 30, 0, 9}; // the first beat of a bar
    TMidiClick normalClick{77, 100, 30, 0, 9}; // the other beats
    bool playDynamics = true;                  // dynamics and hairpins are played
    bool playTrills = true;                    // trills and tremolos are played
    uint8_t pianoLevel = 60;                   // the level a forte-piano falls to
    int16_t quantizeTicks = 120;               // the recording grid in ticks
    uint8_t recordMode = kRecordAll;
    uint8_t recordFilters[kRecordFilterCount] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    bool splitOn = false;          // recording splits to the track below at the split key
    uint8_t splitKey = 60;         // 1-127
    bool autoTranscribe = false;   // a take is turned into notation at Stop
    bool oneVoicePerStaff = false; // the transcription's one voice per staff
};

extern TMidiPreferences gMidiPreferences;
