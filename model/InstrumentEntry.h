#pragma once
// An instrument library entry as the score applies it to a track: names, kind, clefs, range,
// voices, the transposition of the display and of playback, the General MIDI program, the output
// port, channel and patch word, and for percussion up to 16 drum notes. The instrument library
// fills it from its own record (IInstrumentHost::GetInstrument).
#include <cstdint>

constexpr int kInstrumentDrumNotes = 16;

struct TInstrumentDrumNote
{
    int8_t position = 0; // staff step
    uint8_t head = 0;    // note-head type
    uint8_t pitch = 0;   // MIDI note; 0 an empty slot
    uint8_t voice = 0;   // 0-7
};

struct TInstrumentEntry
{
    char name[32] = {};         // zero-ended
    char abbreviation[16] = {}; // zero-ended
    int kind = 0;               // 0 pitched, 1 percussion, 2 tablature
    int program = -1;           // General MIDI program 0-127; -1: the patch word says it all
    int32_t patch = -1;         // the patch word (bank bytes and program); -1 none
    int16_t port = 0;           // output port id
    int channel = 0;            // MIDI channel 0-15
    int playTranspose = 0;      // semitones added on playback
    int transposition = 0;      // semitones of the transposed display
    int clef = 0;               // concert clef
    int transposedClef = 0;     // clef of the transposed display
    int highNote = 127;         // MIDI
    int lowNote = 0;            // MIDI
    int voices = 1;             // 1-8
    TInstrumentDrumNote drums[kInstrumentDrumNotes];
};
