#pragma once
// A track: one instrument of the score, shown as one staff on every system. It keeps its names,
// its kind (pitched, percussion with a drum map, tablature with strings), clefs, key, written
// transposition and playable range, the display options of its staff, and the playback routing
// of its eight voices. The score keeps its tracks by value in its track array; a track's index
// there is its track number.
//
// What holds: the voice count is 1-8 and the kind 0-2; the strings byte's count is at most 8;
// every voice accessor reads voice 0 for a voice outside 0-7, and every setter takes -1 for all
// eight voices. Capo positions count once: a fret is measured from the capo, so the open string
// under the capo is fret 0.
#include "model/ArrayItem.h"

#include <cstddef>
#include <cstdint>

class CChunkStream;
class CTrkBarArray;

constexpr int kTrackVoices = 8;
constexpr int kTrackStrings = 8;
constexpr int kDrumEntries = 16;
constexpr int kTrackNameSize = 32;

// One voice's routing (14 bytes).
struct __attribute__((packed, may_alias)) TTrackVoiceRec
{
    int16_t reserved; // 0
    int16_t port;     // output port id
    uint8_t muted;    // the track list's mute mark of the voice; not saved
    int8_t channel;   // MIDI channel 0-15
    uint8_t gap2;     // not used
    int8_t volume;    // 0-127, -1 none (not sent)
    int8_t transpose; // semitones added to every played note
    int8_t pan;       // -64..63, sent as value + 64
    int32_t patch;    // low byte the program, upper three bytes the bank; -1 no patch
};
static_assert(sizeof(TTrackVoiceRec) == 14);
static_assert(offsetof(TTrackVoiceRec, channel) == 5);
static_assert(offsetof(TTrackVoiceRec, volume) == 7);
static_assert(offsetof(TTrackVoiceRec, patch) == 10);

// The track record (kind 3, 304 bytes).
struct __attribute__((packed, may_alias)) TTrackRec
{
    TArrayItemRec element;             // index: the track number; kArrayLast: the last track
    char name[kTrackNameSize];         // full name, zero-ended; lines separated by ","
    char abbreviation[kTrackNameSize]; // abbreviated name, same rules
    uint8_t pad;                       // not used
    int16_t nameX;                     // full name's centre offset, page units (1/20 point)
    int16_t nameY;                     // page units
    int16_t abbreviationX;             // page units
    int16_t abbreviationY;             // page units
    uint8_t reserved1;                 // kept, not used
    uint8_t programByte;               // program of the instrument last applied
    uint8_t trackFlags;                // kTrack* bits
    uint8_t kindByte;                  // bit 0 hide keys; bits 1-4 voice count; bits 5-7 kind
    uint8_t reserved2;                 // kept, not used
    int8_t transposition;              // semitones; written pitch = sounding + transposition
    uint8_t highNote;                  // highest playable MIDI note
    uint8_t lowNote;                   // lowest playable MIDI note
    uint8_t clef;                      // concert clef 0-13
    uint8_t transposedClef;            // clef of the transposed display 0-13
    int8_t key;                        // key signature 0-14
    uint8_t staffSize;                 // percent
    uint8_t staffFlags;                // kStaff* bits
    uint8_t strings;                   // low 4 bits capo (semitones), high 4 bits string count
    uint16_t lineMask;                 // bit 15 - i: a line at staff step 14 - 2i
    uint8_t tuning[kTrackStrings];     // open-string MIDI pitch, string 0 the top line
    TTrackVoiceRec voices[kTrackVoices];
    uint8_t stemDirections[kTrackVoices]; // 0 automatic, 1 up, 2 down
    int8_t drumPositions[kDrumEntries];   // staff step
    uint8_t drumHeads[kDrumEntries];      // note-head type
    uint8_t drumPitches[kDrumEntries];    // MIDI pitch
    uint8_t drumVoices[kDrumEntries];     // voice 0-7 of recorded notes
    uint8_t expanded;                     // the track list shows the voices' rows; not saved
    uint8_t unused[11];                   // completes the record
};
static_assert(sizeof(TTrackRec) == 304);
static_assert(offsetof(TTrackRec, name) == 11);
static_assert(offsetof(TTrackRec, nameX) == 76);
static_assert(offsetof(TTrackRec, trackFlags) == 86);
static_assert(offsetof(TTrackRec, kindByte) == 87);
static_assert(offsetof(TTrackRec, staffFlags) == 96);
static_assert(offsetof(TTrackRec, lineMask) == 98);
static_assert(offsetof(TTrackRec, tuning) == 100);
static_assert(offsetof(TTrackRec, voices) == 108);
static_assert(offsetof(TTrackRec, stemDirections) == 220);
static_assert(offsetof(TTrackRec, drumPositions) == 228);
static_assert(offsetof(TTrackRec, drumVoices) == 276);

// Track flag bits.
constexpr uint8_t kTrackShowName = 0x01;         // full name on the first system ("Sho&w Main")
constexpr uint8_t kTrackShowAbbreviation = 0x02; // abbreviation on the others
constexpr uint8_t kTrackPerVoice = 0x04;         // a chosen port or channel applies to one voice
constexpr uint8_t kTrackTransposed = 0x08;       // shown transposed
constexpr uint8_t kTrackPlays = 0x10;            // computed from mute and solo
constexpr uint8_t kTrackMuted = 0x20;
constexpr uint8_t kTrackSolo = 0x40;
constexpr uint8_t kTrackKeepMuted = 0x80; // the performer is not told to unmute it
// Staff flag bits.
constexpr uint8_t kStaffLedgerLines = 0x01;
constexpr uint8_t kStaffClef = 0x02;
constexpr uint8_t kStaffTimeSignature = 0x04;
constexpr uint8_t kStaffKeySignature = 0x08;
constexpr uint8_t kStaffBarlines = 0x10;
constexpr uint8_t kStaffFilledRests = 0x20;
constexpr uint8_t kStaffFlatBeams = 0x40;
constexpr uint8_t kStaffHideClefs = 0x80;
// Kinds of track.
constexpr int kTrackPitched = 0;
constexpr int kTrackPercussion = 1;
constexpr int kTrackTablature = 2;
// Bytes of a track in the native file's track list.
constexpr int kTrackStoredSize = 314;

class CTrack : public CArrayItem
{
public:
    TTrackRec& Rec() { return *reinterpret_cast<TTrackRec*>(this); }
    const TTrackRec& Rec() const { return *reinterpret_cast<const TTrackRec*>(this); }

    // Identity and names.
    void Init(int kind, int clef, uint16_t lineMask);
    // The name into a buffer of at least 48 bytes; an empty name gives "Track", a blank and the
    // track number from 1, unless raw is set.
    char* GetName(char* buffer, bool raw) const;
    void SetName(const char* text);
    void SetAbbreviation(const char* text);
    const char* GetNameText(bool firstSystem) const;
    int16_t GetNameX(bool firstSystem) const;
    int16_t GetNameY(bool firstSystem) const;
    // Copies the text into the buffer (at least as long) with every "," made a line end; the
    // line count.
    static int SplitLines(char* buffer, const char* text);
    void SetProgramByte(uint8_t program) { Rec().programByte = program; }

    // Kind, clefs, key, transposition, range.
    int GetKind() const { return Rec().kindByte >> 5; }
    bool IsPitched() const { return GetKind() == kTrackPitched; }
    bool IsPercussion() const { return GetKind() == kTrackPercussion; }
    bool IsTablature() const { return GetKind() == kTrackTablature; }
    void SetKind(int kind);
    int GetClef() const { return Rec().clef; }
    void SetClef(int clef);
    int GetTransposedClef() const;
    void SetTransposedClef(int clef);
    int GetDisplayClef() const;
    int GetKey() const { return Rec().key; }
    void SetKey(int key) { Rec().key = static_cast<int8_t>(key); }
    int GetTransposedKey() const;
    int GetTransposition() const;
    void SetTransposition(int semitones) { Rec().transposition = static_cast<int8_t>(semitones); }
    int GetWrittenOffset() const;
    int GetHighNote() const;
    int GetLowNote() const;
    void SetHighNote(int note) { Rec().highNote = static_cast<uint8_t>(note); }
    void SetLowNote(int note) { Rec().lowNote = static_cast<uint8_t>(note); }
    bool HasFlatBeams() const { return (Rec().staffFlags & kStaffFlatBeams) != 0; }
    bool IsTransposedDisplay() const { return (Rec().trackFlags & kTrackTransposed) != 0; }

    // Voices.
    int GetVoiceCount() const { return (Rec().kindByte >> 1) & 0x0F; }
    void SetVoiceCount(int count);
    bool CheckVoice(int voice) const;
    int GetStemDirection(int voice) const;
    bool IsStemAuto(int voice) const { return GetStemDirection(voice) == 0; }
    void SetStemDirection(int voice, int direction);
    int16_t GetPort(int voice) const;
    int GetChannel(int voice) const;
    int GetVolume(int voice) const;
    int GetTranspose(int voice) const;
    int GetPan(int voice) const;
    int32_t GetPatch(int voice) const;
    int GetProgram(int voice) const;
    int16_t GetBankNumber(int voice) const;
    void SetPort(int voice, int16_t port);
    void SetChannel(int voice, int channel);
    void SetTranspose(int voice, int semitones);
    void SetVolume(int voice, int value, bool send);
    void SetPan(int voice, int value, bool send);
    void SetPatch(int voice, int32_t patch, bool send);
    void SetProgram(int voice, int program, bool send);
    void SetBankNumber(int voice, int16_t bank, bool send);
    void SendPatches() const;
    void PlayNote(int pitch, int velocity, int voice, bool withNoteOff) const;
    bool CopyToThru(int voice) const;
    bool CopyFromThru(int voice);
    // The track list's marks, kept in memory only: its voices' rows shown, a voice muted.
    bool IsExpanded() const { return Rec().expanded != 0; }
    void SetExpanded(bool on) { Rec().expanded = on ? 1 : 0; }
    bool IsVoiceMuted(int voice) const { return Voice(voice).muted != 0; }
    void SetVoiceMuted(int voice, bool on) { Voice(voice).muted = on ? 1 : 0; }

    // Choosers: true when something changed.
    bool ChoosePort(int x, int y, int voice);
    bool ChooseChannel(int x, int y, int voice);
    bool ChooseBank(int x, int y, int voice);
    bool ChoosePatch(int x, int y, int voice);
    bool ChoosePan(int x, int y, int voice);
    bool ChooseVolume(int x, int y, int voice);

    // Texts for the track window (buffers of at least 80 bytes unless a size is given).
    bool FormatPort(int voice, char* buffer) const;
    bool FormatPortChannel(int voice, char* buffer, std::size_t size) const;
    bool FormatBank(int voice, char* buffer, std::size_t size) const;
    bool FormatPatchName(int voice, char* buffer) const;
    void FormatVolume(int voice, char* buffer) const;
    void FormatPan(int voice, char* buffer) const;
    void FormatTranspose(int voice, char* buffer) const;

    // Strings and tablature.
    // The staff step of each string into a buffer of 8, top string first; the string count,
    // which is also stored.
    int GetStringLines(int8_t* steps);
    // The staff's lines; the stored string count follows them at once, so that a later
    // GetStringLines (drawing a tablature note) finds it already right and changes nothing
    // outside what an edit keeps for undo.
    void SetLineMask(uint16_t mask);
    int GetStringCount() const { return Rec().strings >> 4; }
    int GetCapo() const { return Rec().strings & 0x0F; }
    void SetDefaultTuning();
    int GetStringTuning(int string) const;
    void SetStringTuning(int string, int pitch);
    int GetStringPitch(int string) const;
    int FindString(int step) const;
    int PitchToStep(int pitch, int clef, int key) const;
    int StepToPitch(int step, int clefOrFret, int key) const;
    int GetHeadForPitch(int pitch, int string) const;

    // Drum map.
    int GetDrumPosition(int entry) const;
    int GetDrumHead(int entry) const;
    int GetDrumPitch(int entry) const;
    int FindDrumPitch(int pitch) const;
    int FindDrumPosition(int step) const;
    // The drum map from the pitches the track's notes use (its bar array, one track-bar per
    // bar): the entry count; 0, and the map unchanged, when there are no notes. Of more than 16
    // pitches, those the drum library defines are kept first.
    int BuildDrumMap(CTrkBarArray& bars);
    // Gives every live performed chord (kind 112) the drum voice of its first head whose pitch
    // has a drum entry.
    void ApplyDrumVoices(CTrkBarArray& bars) const;
    // Puts every head whose pitch has a drum entry on the entry's staff step with its head type
    // and without an accidental, and lays out again the beams of the notes it moved.
    void ApplyDrumMap(CTrkBarArray& bars) const;

    // Name on the staff at a system's start (TrackName.cpp), on the current system and page.
    // The upper staff of a piano pair: on the score's first system a brace in its staff's first
    // bracket slot, not the last track, treble clef over the next track's bass clef.
    bool IsBracedPairTop() const;
    // Whether the track shows a name of the kind of the system (the full name on the first
    // system, the abbreviation on the others).
    bool ShowsName(bool firstSystem) const;
    // Points: the rectangle of the name on the current system, centred on its place; empty
    // unless the track's staff there is visible and the track shows that kind of name.
    RECT GetNameRect(bool firstSystem) const;
    // Draws the name centred on (x, y) moved by its offsets (points), one line under the other.
    void DrawName(int x, int y, bool firstSystem) const;
    // Whether the point lies on the name shown on the current system.
    bool HitTestName(int x, int y) const;
    // Dragging the name on the current system (the drag steps of the track's item operations):
    // the step (page units) is added to the offsets of the kind of name shown there and to the
    // drag's running totals (gItemDragOffsets).
    void DragNameBy(int dx, int dy);
    // Draws the name where the drag has put it on the current system, and keeps its rectangle
    // for the page's next redraw.
    void DrawDraggedName() const;
    // The drop: with Alt held after a move every other track's names of the same kind move by
    // the drag's totals too; the names that moved are redrawn on every system.
    void EndNameDrag(bool moved);

    // The chunk form: the bare 314 bytes of the native file's track list. Reading refuses values
    // that later code uses as indexes or bounds (error 101) and leaves the track as it was.
    void ReadFields(CChunkStream& stream);
    void WriteFields(CChunkStream& stream) const;
    // True when the fields that index tables or bound loops are in range.
    bool HasSoundFields() const;

private:
    TTrackVoiceRec& Voice(int voice);
    const TTrackVoiceRec& Voice(int voice) const;
    // Calls the function for the voice, or every voice for -1; nothing for other voices.
    template <class TFunction> void ForVoices(int voice, TFunction function);
    // The string count from the line mask (at most 8), without storing it.
    int CountStrings(int8_t* steps) const;
};
