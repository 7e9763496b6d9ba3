#pragma once
// CInstLib: the instrument library ("ZNIL"): the user's instrument presets (TInstrument, 358
// bytes each) that tracks take their names, clefs, range, voices, transpositions, program, output
// and drum notes from. It is also the program's instrument host: the score applies, finds,
// chooses and reads entries through it.
#include "libraries/Library.h"
#include "model/InstrumentHost.h"
#include "model/PatchArray.h"

#include <cstddef>
#include <cstdint>

class CDrumLib;

#pragma pack(push, 1)
struct TDrumNote
{
    int8_t position; // staff steps from the middle line
    uint8_t head;    // note-head shape
    uint8_t note;    // MIDI note; 0 an empty slot
    uint8_t voice;   // 0-7
    uint8_t reserved[4];
};
struct TInstrument
{
    static constexpr int kDrumNotes = 16;
    uint8_t kind; // 0 pitched, 1 percussion, 2 tablature
    uint8_t reserved1;
    int16_t program;       // General MIDI program 0-127; -1 none
    char name[32];         // zero-terminated
    char abbreviation[16]; // zero-terminated
    int16_t clef;          // clef code
    int16_t port;          // output port id
    int16_t channel;       // 0-15
    int16_t playTranspose; // semitones added on playback
    int16_t reserved60;
    TPatchRecord patch;     // patch number -1 when the bank bytes hold the patch word
    int16_t high;           // highest playable MIDI note
    int16_t low;            // lowest playable MIDI note
    int16_t voices;         // 1-8
    int16_t transposedClef; // clef of the transposed display
    int16_t steps;          // semitones of the transposed display
    int16_t reserved212;
    TDrumNote drums[kDrumNotes];
    uint8_t reserved342[16];
};
#pragma pack(pop)
static_assert(sizeof(TDrumNote) == 8);
static_assert(sizeof(TInstrument) == 358);
static_assert(offsetof(TInstrument, name) == 4);
static_assert(offsetof(TInstrument, clef) == 52);
static_assert(offsetof(TInstrument, patch) == 62);
static_assert(offsetof(TInstrument, high) == 202);
static_assert(offsetof(TInstrument, drums) == 214);

class CInstLib : public CLibrary, public IInstrumentHost
{
public:
    static constexpr int16_t kEntrySize = sizeof(TInstrument);
    static constexpr int kPresets = 65;

    CInstLib();

    // Opens the named library; without entries afterwards, the 65 presets.
    void LoadInitial(TLibraryFile& file, const char* name) override;

    // The drum map the presets and FillDrumNotes read (null: none); the output port new entries
    // get.
    void SetDrumLib(const CDrumLib* drums) { m_drums = drums; }
    void SetDefaultPort(int16_t port) { m_defaultPort = port; }

    // Replaces the entries by the 65 presets; false (and no entries) when one cannot be added.
    bool BuildDefaultSet();
    // n < 0: the blank entry; else the blank entry with preset n (0-64) over it.
    void MakeEntry(TInstrument& entry, int n) const;
    // Fills the drum notes of an entry whose slots are all empty from the drum map's rows in use.
    void FillDrumNotes(int index);
    TInstrument* GetInstrumentEntry(int index) const;

    // The instrument host.
    bool SetTrackInstrument(int entry, CTrack& track, int flags) override;
    int GetInstrumentCount() const override;
    bool GetInstrumentName(int entry, char* buffer, int size) const override;
    int FindInstrument(const char* name) override;
    int ChooseInstrument(int x, int y, int preselected) override;
    bool GetInstrument(int entry, TInstrumentEntry& instrument) override;

    // Copies an entry into a track (tablature for clef 13; percussion with its drum notes).
    static void ApplyToTrack(const TInstrument& entry, CTrack& track);

protected:
    std::unique_ptr<CLibrary> NewEmpty() const override;
    void CheckEntries() override;
    void CopyFieldsTo(CLibrary& other) const override;

private:
    void FillFromMap(TInstrument& entry, bool withVoices) const;

    const CDrumLib* m_drums = nullptr;
    int16_t m_defaultPort = 0;
};
