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
    int8_t position; // staff step, middle line 0
    uint8_t head;    // head type
    uint8_t voice;
};
// The shipped General MIDI kit as drummers read it: bass drums in the lower spaces and the pedal
// hi-hat below the staff, in voice 2; every drum with a normal head on a line or space of its own,
// toms rising with their pitch around the snare's space; cymbals and hi-hats above with cross
// heads (the open hi-hat circled), the ride on the high tom's line. Side Stick (a cross) and
// Electric Snare (a diamond) share the snare's space, each told apart by its head; a click on a
// step enters the drum with the normal head there (CTrack::StepToPitch).
constexpr uint8_t kNormalHead = 0;
constexpr uint8_t kCrossHead = 4;
constexpr uint8_t kCircledCrossHead = 5;
constexpr uint8_t kDiamondHead = 12;
constexpr TKitRow kKitRows[] = {
    {35, -4, kNormalHead, 1},      {36, -3, kNormalHead, 1},  {37, 1, kCrossHead, 0},
    {38, 1, kNormalHead, 0},       {40, 1, kDiamondHead, 0},  {41, -2, kNormalHead, 0},
    {42, 5, kCrossHead, 0},        {43, -1, kNormalHead, 0},  {44, -5, kCrossHead, 1},
    {45, 0, kNormalHead, 0},       {46, 5, kCircledCrossHead, 0}, {47, 2, kNormalHead, 0},
    {48, 3, kNormalHead, 0},       {49, 6, kCrossHead, 0},    {50, 4, kNormalHead, 0},
    {51, 4, kCrossHead, 0},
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
