#pragma once
// CDrumLib: the drum-map library ("ZDML"). Its first entry is the drum map in force: for each of
// the 128 MIDI notes whether it is in use (at most 16 are), its name, note head, staff position
// and voice. Percussion instruments and tracks take their drum notes from it.
#include "libraries/Library.h"
#include "model/DrumLib.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TDrumRow
{
    char name[32];   // zero-terminated
    uint8_t head;    // note-head shape 0-15
    int8_t position; // staff steps from the middle line, -10..10, up positive
    uint8_t inUse;   // 1 when the note belongs to the map
    uint8_t voice;   // 0-7
    uint8_t reserved[4];
};
struct TDrumMap
{
    static constexpr int kNotes = 128;
    static constexpr int kMaxInUse = 16;
    uint8_t header[16]; // zero; nothing reads it
    TDrumRow rows[kNotes];
};
#pragma pack(pop)
static_assert(sizeof(TDrumRow) == kDrumRowSize);
static_assert(offsetof(TDrumRow, head) == kDrumRowHead);
static_assert(offsetof(TDrumRow, position) == kDrumRowPosition);
static_assert(offsetof(TDrumRow, inUse) == kDrumRowInUse);
static_assert(offsetof(TDrumRow, voice) == kDrumRowVoice);
static_assert(sizeof(TDrumMap) == 5136);

class CDrumLib : public CLibrary, public IDrumLib
{
public:
    static constexpr int16_t kEntrySize = sizeof(TDrumMap);
    static constexpr uint8_t kDefaultHead = 3;

    // The white keys 60-72 in use.
    CDrumLib();

    // Gives every row the default head and the notes 35-81 their General MIDI names, then opens
    // the named library (which replaces the map when found).
    void LoadInitial(TLibraryFile& file, const char* name) override;

    // The row of a note in the first map; null for a note outside 0-127 or without a map.
    const uint8_t* GetNoteRow(int note) const override;
    TDrumRow* GetRow(int note) const;
    TDrumMap* GetMap() const;
    int CountRowsInUse() const;

    // The built-in map a fresh start has, and the General MIDI drum kit the program ships.
    static void MakeDefaultMap(TDrumMap& map);
    static void MakeGeneralMidiKit(TDrumMap& map);
    // Sets every row's head and names the General MIDI percussion notes 35-81.
    static void NameGeneralMidiNotes(TDrumMap& map);

protected:
    std::unique_ptr<CLibrary> NewEmpty() const override;
    void CheckEntries() override;
};
