/*
 * Holds the instrument list and turns its entries into what the rest of the program uses: names
 * for a menu, a plain instrument description, or settings applied directly to a track. When the
 * opened library has no entries, a default set is made from the preset strings. Percussion entries
 * take their notes from the drum library, at creation or when an entry without notes is first
 * needed. Both ways out treat an entry with the tablature clef as a tablature instrument, whatever
 * kind it stores.
 */
#include "libraries/InstLib.h"

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "libraries/DrumLib.h"
#include "model/ChunkStream.h"
#include "model/InstrumentEntry.h"
#include "model/PopupMenu.h"
#include "model/StdArray.h"
#include "model/Track.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPresetFields = 13;
constexpr int kTablatureClef = 13;
constexpr int kChooserMenu = 133; // the pop-up menu that lists are built into
constexpr uint16_t kPitchedLines = 1984;
constexpr uint16_t kTablatureLines = 2016;
constexpr uint8_t kTablatureSize = 125; // percent

// A missing field and a text that is not a number both read as 0, so "no program" has to be
// written as -1 in the preset.
int PresetNumber(int preset, int field)
{
    char text[64];
    if (!GetPresetField(preset, field, text))
        return 0;
    return std::atoi(text);
}

// Stores the program in the last of four data bytes with the others at 255: program 5 gives 255,
// 255, 255, 5. For -1 all four stay 255, which PatchWordOf reads as -1.
void SetPatchWord(TPatchRecord& patch, int program)
{
    patch.patch = int16_t(program);
    patch.selection = int16_t(program);
    patch.dataLength = 4;
    std::memset(patch.data, 255, 4);
    if (program != -1)
        patch.data[3] = uint8_t(program);
}

// The first byte becomes the lowest, whatever the machine's byte order. The casts to unsigned come
// before the shifts, so the top byte cannot overflow a signed int.
int32_t PatchWordOf(const TPatchRecord& patch)
{
    return int32_t(uint32_t(patch.data[0]) | uint32_t(patch.data[1]) << 8 |
                   uint32_t(patch.data[2]) << 16 | uint32_t(patch.data[3]) << 24);
}

} // namespace

CInstLib::CInstLib()
{
    SetTag(ChunkTag("ZNIL"));
    SetEntrySize(kEntrySize);
}

std::unique_ptr<CLibrary> CInstLib::NewEmpty() const
{
    return std::make_unique<CInstLib>();
}

void CInstLib::CopyFieldsTo(CLibrary& other) const
{
    CLibrary::CopyFieldsTo(other);
    auto& target = static_cast<CInstLib&>(other);
    // The copy uses the same drum library as the original; the drum maps themselves are not
    // duplicated.
    target.m_drums = m_drums;
    target.m_defaultPort = m_defaultPort;
}

void CInstLib::CheckEntries()
{
    // The entry size matters only when there are entries, so an empty library passes with any
    // size.
    if (GetCount() > 0 && GetEntrySize() != kEntrySize)
        RaiseError(kErrBadFormat);
}

TInstrument* CInstLib::GetInstrumentEntry(int index) const
{
    return static_cast<TInstrument*>(GetEntry(index));
}

void CInstLib::LoadInitial(TLibraryFile& file, const char* name)
{
    OpenByName(file, name);
    if (GetCount() == 0)
        BuildDefaultSet();
}

// A negative n gives a blank instrument: one voice, the full range 0 to 127 and no program.
// Otherwise the fields come from preset n, and the blank's voices and high note are cleared before
// they are read.
void CInstLib::MakeEntry(TInstrument& entry, int n) const
{
    std::memset(&entry, 0, sizeof entry);
    entry.voices = 1;
    entry.high = 127;
    entry.port = m_defaultPort;
    entry.program = -1;
    SetPatchWord(entry.patch, -1);
    if (n < 0)
        return;
    entry.voices = 0;
    entry.high = 0;
    const int preset = n; // strings 5300 + n
    char text[64];
    entry.kind = uint8_t(PresetNumber(preset, 1));
    if (GetPresetField(preset, 2, text))
        std::snprintf(entry.name, sizeof entry.name, "%.31s", text);
    if (GetPresetField(preset, 3, text))
        std::snprintf(entry.abbreviation, sizeof entry.abbreviation, "%.15s", text);
    entry.high = int16_t(PresetNumber(preset, 4));
    entry.low = int16_t(PresetNumber(preset, 5));
    entry.steps = int16_t(PresetNumber(preset, 6));
    entry.clef = int16_t(PresetNumber(preset, 8));
    entry.transposedClef = int16_t(PresetNumber(preset, 9));
    entry.voices = int16_t(PresetNumber(preset, 10));
    entry.playTranspose = int16_t(PresetNumber(preset, 11));
    const int program = PresetNumber(preset, 12);
    if (program != -1) {
        entry.program = int16_t(program);
        SetPatchWord(entry.patch, program);
    }
    // The kind has to be known by now. The drum voices are left at zero for a preset.
    if (entry.kind == kTrackPercussion)
        FillFromMap(entry, false);
}

// Packs the drum rows in use into the entry's slots in rising note order and stops when the slots
// are full. With only notes 36 and 38 in use, they land in slots 0 and 1 and the other slots are
// not touched. Without a drum library nothing happens.
void CInstLib::FillFromMap(TInstrument& entry, bool withVoices) const
{
    if (!m_drums)
        return;
    int slot = 0;
    for (int note = 0; note < TDrumMap::kNotes && slot < TInstrument::kDrumNotes; ++note) {
        const TDrumRow* row = m_drums->GetRow(note);
        if (!row || !row->inUse)
            continue;
        TDrumNote& drum = entry.drums[slot++];
        drum.position = row->position;
        drum.head = row->head;
        drum.note = uint8_t(note);
        if (withVoices)
            drum.voice = row->voice;
    }
}

// All or nothing: when an entry cannot be added, the list is emptied again and the result is
// false.
bool CInstLib::BuildDefaultSet()
{
    m_entries->RemoveAll();
    for (int n = 0; n < kPresets; ++n) {
        TInstrument entry;
        MakeEntry(entry, n);
        if (!AppendEntry(&entry)) {
            m_entries->RemoveAll();
            return false;
        }
    }
    return true;
}

// A single note other than zero means the entry has its own drum notes, and they are kept.
// Otherwise the notes and voices are written into the library's entry itself, not into a copy.
void CInstLib::FillDrumNotes(int index)
{
    TInstrument* entry = GetInstrumentEntry(index);
    if (!entry)
        return;
    for (const TDrumNote& drum : entry->drums)
        if (drum.note != 0)
            return;
    FillFromMap(*entry, true);
}

// ---- the instrument host -----------------------------------------------------------------------

int CInstLib::GetInstrumentCount() const
{
    return GetCount();
}

bool CInstLib::GetInstrumentName(int index, char* buffer, int size) const
{
    const TInstrument* entry = GetInstrumentEntry(index);
    if (!entry || !buffer || size <= 0)
        return false;
    // The precision bounds the read as well, so a name that fills its field without a terminator
    // is not read past its end.
    std::snprintf(buffer, std::size_t(size), "%.*s", int(sizeof entry->name) - 1, entry->name);
    return true;
}

// The comparison is exact, including case, and the first of several equal names wins. The result
// is -1 when there is none.
int CInstLib::FindInstrument(const char* name)
{
    if (!name)
        return -1;
    for (int n = 0; n < GetCount(); ++n)
        if (std::strncmp(GetInstrumentEntry(n)->name, name, sizeof(TInstrument::name)) == 0)
            return n;
    return -1;
}

int CInstLib::ChooseInstrument(int x, int y, int preselected)
{
    std::unique_ptr<IPopupMenu> menu = CreatePopupMenu();
    if (GetCount() == 0 || !menu->LoadPopup(kChooserMenu))
        return -1;
    // The item the loaded menu comes with is removed first, so that menu positions equal library
    // indexes and the choice can be returned as it is.
    menu->DeleteItem(0);
    char name[sizeof(TInstrument::name)];
    for (int n = 0; n < GetCount(); ++n) {
        GetInstrumentName(n, name, int(sizeof name));
        menu->InsertItem(n, name);
    }
    if (preselected >= 0 && preselected < GetCount())
        menu->CheckItem(preselected, true);
    const int chosen = menu->Track(x, y);
    return chosen >= 0 && chosen < GetCount() ? chosen : -1;
}

bool CInstLib::GetInstrument(int index, TInstrumentEntry& instrument)
{
    if (!GetInstrumentEntry(index))
        return false;
    // Drum notes are completed before the entry is copied, so the description includes them.
    FillDrumNotes(index);
    const TInstrument& entry = *GetInstrumentEntry(index);
    instrument = TInstrumentEntry{};
    std::snprintf(instrument.name, sizeof instrument.name, "%.*s", int(sizeof entry.name) - 1,
                  entry.name);
    std::snprintf(instrument.abbreviation, sizeof instrument.abbreviation, "%.*s",
                  int(sizeof entry.abbreviation) - 1, entry.abbreviation);
    instrument.kind = entry.clef == kTablatureClef ? kTrackTablature : entry.kind;
    instrument.program = entry.program;
    // Patch number 5 becomes 0xFFFFFF05. With -1 the four data bytes are used as they stand.
    instrument.patch = entry.patch.patch == -1 ? PatchWordOf(entry.patch)
                                               : int32_t(0xFFFFFF00u | uint8_t(entry.patch.patch));
    instrument.port = entry.port;
    instrument.channel = entry.channel;
    instrument.playTranspose = entry.playTranspose;
    instrument.transposition = entry.steps;
    instrument.clef = entry.clef;
    instrument.transposedClef = entry.transposedClef;
    instrument.highNote = entry.high;
    instrument.lowNote = entry.low;
    // A stored voice count of 0 becomes 1, and the upper limit is 8.
    instrument.voices = std::clamp<int>(entry.voices, 1, 8);
    for (int n = 0; n < TInstrument::kDrumNotes; ++n) {
        const TDrumNote& drum = entry.drums[n];
        instrument.drums[n] = TInstrumentDrumNote{drum.position, drum.head, drum.note, drum.voice};
    }
    return true;
}

// Sets what all kinds share first, then adjusts for the kind: tablature finishes early, and
// percussion changes some of the shared settings again. The order matters, as the later steps
// override the earlier ones.
void CInstLib::ApplyToTrack(const TInstrument& entry, CTrack& track)
{
    const int kind = entry.clef == kTablatureClef ? kTrackTablature : entry.kind;
    TTrackRec& rec = track.Rec();
    track.SetName(entry.name);
    track.SetAbbreviation(entry.abbreviation);
    rec.trackFlags = uint8_t((rec.trackFlags | kTrackShowName) & ~kTrackShowAbbreviation);
    // An entry without a program (-1) leaves the track's present one alone.
    if (entry.program >= 0 && entry.program <= 127) {
        track.SetProgram(-1, entry.program, false);
        track.SetProgramByte(uint8_t(entry.program));
    }
    track.SetHighNote(std::clamp<int>(entry.high, 0, 127));
    track.SetLowNote(std::clamp<int>(entry.low, 0, 127));
    track.SetTransposition(entry.steps);
    track.SetKind(kind);
    rec.clef = uint8_t(std::clamp<int>(entry.clef, 0, kTablatureClef));
    track.SetTransposedClef(std::clamp<int>(entry.transposedClef, 0, kTablatureClef));
    track.SetVoiceCount(std::clamp<int>(entry.voices, 1, 8));
    track.SetTranspose(-1, entry.playTranspose);
    rec.staffFlags = uint8_t((rec.staffFlags | kStaffKeySignature | kStaffTimeSignature |
                              kStaffClef | kStaffLedgerLines | kStaffBarlines) &
                             ~kStaffFlatBeams);
    if (kind == kTrackTablature) {
        track.SetLineMask(kTablatureLines);
        // Takes back two of the staff signs switched on just above, so it must come after them.
        rec.staffFlags = uint8_t((rec.staffFlags | kStaffHideClefs) &
                                 ~(kStaffKeySignature | kStaffTimeSignature | kStaffFilledRests));
        rec.staffSize = kTablatureSize;
        return;
    }
    track.SetLineMask(kPitchedLines);
    if (kind != kTrackPercussion)
        return;
    rec.staffFlags = uint8_t((rec.staffFlags | kStaffFlatBeams) & ~kStaffKeySignature);
    // Replaces the range taken from the entry, so that percussion covers all notes.
    track.SetHighNote(127);
    track.SetLowNote(0);
    for (int n = 0; n < TInstrument::kDrumNotes; ++n) {
        rec.drumPositions[n] = entry.drums[n].position;
        rec.drumHeads[n] = entry.drums[n].head;
        rec.drumPitches[n] = entry.drums[n].note;
        rec.drumVoices[n] = entry.drums[n].voice;
    }
}

bool CInstLib::SetTrackInstrument(int index, CTrack& track, int flags)
{
    if (!GetInstrumentEntry(index))
        return false;
    // Only percussion tracks receive drum notes in ApplyToTrack, so other entries need no filling.
    // It has to happen before the entry is applied.
    if (GetInstrumentEntry(index)->kind == kTrackPercussion)
        FillDrumNotes(index);
    ApplyToTrack(*GetInstrumentEntry(index), track);
    return true;
}
