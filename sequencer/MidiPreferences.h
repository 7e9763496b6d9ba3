#pragma once
// The preferences the MIDI engine and the port lists read and write: MIDI thru, the metronome's
// click switches and the default output port. The application keeps them in step with its saved
// preferences record.
#include <cstdint>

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
};

extern TMidiPreferences gMidiPreferences;
