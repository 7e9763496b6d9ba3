#include "libraries/DrumLib.h"

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/ChunkStream.h"
#include "model/StdArray.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kStrPercussionNames = 5200; // + note, for the notes 35-81
constexpr int kFirstNamedNote = 35;
constexpr int kLastNamedNote = 81;

struct TKitRow
{
    uint8_t note;
    int8_t position;
    uint8_t head;
    uint8_t voice;
};
// The shipped General MIDI kit: bass drums and the pedal hi-hat below the staff in voice 2, the
// snares, toms and cymbals above in voice 1; cymbals and hi-hats with cross heads.
constexpr uint8_t kCrossHead = 4;
constexpr TKitRow kKitRows[] = {
    {35, -4, 3, 1},          {36, -3, 3, 1},         {37, 1, kCrossHead, 0}, {38, 1, 3, 0},
    {40, 1, 3, 0},           {41, -2, 3, 0},         {42, 5, kCrossHead, 0}, {43, -1, 3, 0},
    {44, -5, kCrossHead, 1}, {45, 2, 3, 0},          {46, 5, 5, 0},          {47, 3, 3, 0},
    {48, 3, 3, 0},           {49, 6, kCrossHead, 0}, {50, 4, 3, 0},          {51, 4, kCrossHead, 0},
};
static_assert(std::size(kKitRows) <= TDrumMap::kMaxInUse);

} // namespace

CDrumLib::CDrumLib()
{
    SetTag(ChunkTag("ZDML"));
    SetEntrySize(kEntrySize);
    TDrumMap map;
    MakeDefaultMap(map);
    InsertEntry(0, &map);
}

std::unique_ptr<CLibrary> CDrumLib::NewEmpty() const
{
    return std::make_unique<CDrumLib>();
}

void CDrumLib::CheckEntries()
{
    if (GetCount() > 0 && GetEntrySize() != kEntrySize)
        RaiseError(kErrBadFormat);
}

void CDrumLib::MakeDefaultMap(TDrumMap& map)
{
    std::memset(&map, 0, sizeof map);
    constexpr uint8_t kNotes[] = {60, 62, 64, 65, 67, 69, 71, 72};
    constexpr int8_t kPositions[] = {-6, -5, -4, -3, -2, -1, 0, 0};
    for (std::size_t i = 0; i < std::size(kNotes); ++i) {
        map.rows[kNotes[i]].inUse = 1;
        map.rows[kNotes[i]].position = kPositions[i];
    }
}

void CDrumLib::NameGeneralMidiNotes(TDrumMap& map)
{
    for (int note = 0; note < TDrumMap::kNotes; ++note) {
        TDrumRow& row = map.rows[note];
        row.head = kDefaultHead;
        if (note >= kFirstNamedNote && note <= kLastNamedNote)
            std::snprintf(row.name, sizeof row.name, "%s",
                          GetResString(kStrPercussionNames + note).c_str());
    }
}

void CDrumLib::MakeGeneralMidiKit(TDrumMap& map)
{
    std::memset(&map, 0, sizeof map);
    NameGeneralMidiNotes(map);
    for (const TKitRow& kit : kKitRows) {
        TDrumRow& row = map.rows[kit.note];
        row.inUse = 1;
        row.position = kit.position;
        row.head = kit.head;
        row.voice = kit.voice;
    }
}

void CDrumLib::LoadInitial(TLibraryFile& file, const char* name)
{
    if (TDrumMap* map = GetMap())
        NameGeneralMidiNotes(*map);
    OpenByName(file, name);
}

TDrumMap* CDrumLib::GetMap() const
{
    return static_cast<TDrumMap*>(GetEntry(0));
}

TDrumRow* CDrumLib::GetRow(int note) const
{
    TDrumMap* map = GetMap();
    if (!map || note < 0 || note >= TDrumMap::kNotes)
        return nullptr;
    return &map->rows[note];
}

const uint8_t* CDrumLib::GetNoteRow(int note) const
{
    return reinterpret_cast<const uint8_t*>(GetRow(note));
}

int CDrumLib::CountRowsInUse() const
{
    int count = 0;
    for (int note = 0; note < TDrumMap::kNotes; ++note)
        if (const TDrumRow* row = GetRow(note); row && row->inUse)
            ++count;
    return count;
}
