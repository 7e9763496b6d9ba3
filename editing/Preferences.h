#pragma once
// The program's one settings record. It is stored byte for byte in the settings store ("General"
// under "Preferences"), so its layout is a stored format: every offset is fixed, the reserved
// bytes included, little-endian. The engraver settings that new scores receive lie at 8436,
// followed by the 14 text-style fonts; the face names of those fonts are stored beside the
// record, because font indexes only mean something on the machine that made them.
#include "notation/EngraverSettings.h"
#include "notation/FontSpec.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One metronome click (42 bytes).
struct TMetronomeClick
{
    int16_t note;     // MIDI pitch
    int16_t velocity; // 1-127
    int16_t duration; // milliseconds, 5-250
    int16_t port;     // output port id
    int16_t channel;  // 0-15
    uint8_t reserved[32];
};
static_assert(sizeof(TMetronomeClick) == 42);

struct TPreferences
{
    static constexpr int16_t kSize = 8660;
    static constexpr int16_t kVersion = 256;
    static constexpr int kTextStyles = 14;
    static constexpr int kLibraries = 6;

    int16_t size;                // record size in bytes
    int16_t version;             // layout version of the writer
    int16_t oldestReader;        // oldest layout version that can read this record
    uint8_t autoBeam;            // flag, command 36100
    uint8_t autoPosition;        // flag, command 36101
    uint8_t autoTranscribe;      // flag, command 36102
    uint8_t autoSaveLibraries;   // flag
    uint8_t autoWrapSystems;     // flag
    uint8_t skipTiedInLyrics;    // flag
    uint8_t doubleBarForKeys;    // flag
    uint8_t newScoreAtStartup;   // flag
    uint8_t noteNames;           // 0 standard, 1 B=H, 2 solfege
    uint8_t metricUnits;         // flag: centimetres instead of inches
    uint8_t dragChromatic;       // flag
    uint8_t tempoShowsMetronome; // flag
    uint8_t tempoShowsText;      // flag
    uint8_t rawDataAsHeads;      // flag
    uint8_t tabNoBlanking;       // flag
    uint8_t chordPaletteFrames;  // flag
    uint8_t middleC;             // octave number of pitch 60 is 3 + this (0-2)
    uint8_t playWhileEditing;    // flag
    uint8_t playDynamics;        // flag
    uint8_t playTrills;          // flag
    uint8_t spaceFromCursor;     // flag
    uint8_t noMidiInputAnswered; // flag
    uint8_t reserved28[2];
    uint8_t showMidiActivity; // flag
    uint8_t background;       // page background 0-13
    uint8_t reserved32[6];
    uint8_t recordSplit;      // flag
    uint8_t oneVoicePerStaff; // flag
    uint8_t recordFilterMode; // 0 all, 1 only, 2 all except
    uint8_t splitPoint;       // MIDI pitch 1-127
    uint8_t reserved42[4];
    uint8_t recordFilter[14]; // flags
    uint8_t reserved60[3];
    uint8_t clickInRecord;     // flag, command 36201
    uint8_t clickInPlay;       // flag, command 36202
    uint8_t clickCountOffOnly; // flag, command 36203
    int16_t countOffBars;      // bars, at least 1
    TMetronomeClick accentClick;
    TMetronomeClick normalClick;
    uint8_t keyboardThru;      // flag, command 36103
    uint8_t thruFollowsTracks; // flag
    int16_t thruChannel;       // 0-15
    int16_t thruPort;          // output port id
    int32_t thruPatch;         // patch word, -1 none
    int16_t thruTranspose;     // semitones
    char thruLabel[32];        // zero-terminated
    int16_t quantizeGrid;      // note-value index 0 breve .. 7 sixty-fourth
    int16_t remapUnknown;      // flag
    int16_t remapPort;         // output port id
    int16_t remapChannel;      // 0-15
    uint8_t reserved204[8];
    int16_t dynamicLevels[16]; // MIDI levels 1-127 of dynamic mark types 1-16
    char libraryNames[kLibraries]
                     [256]; // allotments, chords, drum map, expressions, instruments, guitar
    uint8_t reserved1780[2560];
    char documentFolder[4096];         // zero-terminated, at most 259 characters used
    TEngraverSettings engraver;        // engraver settings of new scores
    TFontSpec textStyles[kTextStyles]; // fonts of the text styles, in kStyleNames order
    uint8_t reserved8620[40];

    // The defaults.
    TPreferences();

    // Start-up: replaces the record with the stored one when that is sound.
    void Load();
    // Exit: stores the record and the text styles' face names.
    void Save() const;

    // True when every value that is used as an index, a divisor or a text is usable.
    bool IsSound() const;

    // New scores take the bar-number style, the track-name style (twice) and the guitar frames'
    // name font from here on.
    void CopyTextStylesToNewScores() const;

    // The value names of the text styles' face names.
    static const char* const kStyleNames[kTextStyles];
};

#pragma pack(pop)

static_assert(sizeof(TPreferences) == 8660);
static_assert(offsetof(TPreferences, countOffBars) == 66);
static_assert(offsetof(TPreferences, accentClick) == 68);
static_assert(offsetof(TPreferences, normalClick) == 110);
static_assert(offsetof(TPreferences, keyboardThru) == 152);
static_assert(offsetof(TPreferences, thruPatch) == 158);
static_assert(offsetof(TPreferences, thruLabel) == 164);
static_assert(offsetof(TPreferences, quantizeGrid) == 196);
static_assert(offsetof(TPreferences, dynamicLevels) == 212);
static_assert(offsetof(TPreferences, libraryNames) == 244);
static_assert(offsetof(TPreferences, reserved1780) == 1780);
static_assert(offsetof(TPreferences, documentFolder) == 4340);
static_assert(offsetof(TPreferences, engraver) == 8436);
static_assert(offsetof(TPreferences, textStyles) == 8536);
static_assert(offsetof(TPreferences, reserved8620) == 8620);

// The program's preferences. Linking them in installs them as the source of the note-name
// settings (German names when noteNames is 1, the middle-C octave) of the pitch speller.
extern TPreferences gPreferences;

// Makes the preferences' engraver settings the ones in force (gEngraver): at start-up and
// whenever no document is current.
void UsePreferencesEngraver();
