#pragma once
// What the score model asks of the drum-map library: the 40-byte row of a MIDI note in the
// library's first drum map. Rows are consecutive (note n + 1 follows note n). The library
// installs itself with SetDrumLib; the built-in default has no map, so no note is defined or in
// use.
#include <cstdint>

// Bytes of a drum-map row that the score reads.
constexpr int kDrumRowSize = 40;
constexpr int kDrumRowDefined = 0;   // not 0 when the note is defined
constexpr int kDrumRowHead = 32;     // note-head type
constexpr int kDrumRowPosition = 33; // staff step (signed)
constexpr int kDrumRowInUse = 34;    // not 0 when the note is in use
constexpr int kDrumRowVoice = 35;    // voice 0-7

class IDrumLib
{
public:
    virtual ~IDrumLib() = default;

    // The row of the note (0-127); null when there is no drum map or no such note.
    virtual const uint8_t* GetNoteRow(int note) const;
};

// The drum-map library (the built-in default when none was installed).
IDrumLib& GetDrumLib();
// Installs the library; null puts the default back.
void SetDrumLib(IDrumLib* library);
