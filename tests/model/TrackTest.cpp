// The track record: defaults, names, kinds and clefs, strings and tablature, the drum map and
// both stored forms.
#include "RecordTestSupport.h"

#include "foundation/Errors.h"
#include "model/Devices.h"
#include "model/DrumLib.h"
#include "model/KindRegistry.h"
#include "model/Track.h"
#include "model/TrackHandler.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "notation/PitchSpeller.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A zeroed track record bound to its class, at index `index`.
struct TTrackBuffer
{
    // Kind 3 with 304 bytes is the track record. The index is set at once because unnamed tracks
    // are called by it and reading a track keeps it.
    explicit TTrackBuffer(int16_t index = 0) : record(3, 304) { Track().SetIndex(index); }
    CTrack& Track() { return reinterpret_cast<CTrack&>(record.Item()); }
    TRecordBuffer record;
};

// A drum library whose first map uses the notes given, each with its own position, head and
// voice.
class CFakeDrumLib : public IDrumLib
{
public:
    // One zeroed row for each of the 128 MIDI notes, so a note counts as undefined until Use is
    // called for it.
    CFakeDrumLib() : m_rows(128 * kDrumRowSize, 0) {}
    // Sets both the defined and the in-use mark. A negative position is stored as its byte value,
    // so -2 becomes 0xFE, and has to be read back as signed.
    void Use(int note, int8_t position, uint8_t head, uint8_t voice)
    {
        uint8_t* row = &m_rows[std::size_t(note) * kDrumRowSize];
        row[kDrumRowDefined] = 1;
        row[kDrumRowInUse] = 1;
        row[kDrumRowPosition] = static_cast<uint8_t>(position);
        row[kDrumRowHead] = head;
        row[kDrumRowVoice] = voice;
    }
    // Returns null outside 0 to 127. The vector is never resized after construction, so the row
    // pointers stay valid as long as the library.
    const uint8_t* GetNoteRow(int note) const override
    {
        return note >= 0 && note < 128 ? &m_rows[std::size_t(note) * kDrumRowSize] : nullptr;
    }

private:
    std::vector<uint8_t> m_rows;
};

// Installs a library for one test.
class CDrumLibScope
{
public:
    // The library is installed as a global, not owned, so declare the scope after the library: it
    // is then destroyed first and the pointer never outlives its target. The destructor sets null
    // instead of an earlier library.
    explicit CDrumLibScope(IDrumLib* library) { SetDrumLib(library); }
    ~CDrumLibScope() { SetDrumLib(nullptr); }
};

std::vector<unsigned char> WriteTrack(const CTrack& track)
{
    return WriteChunk([&](CChunkStream& stream) { track.Write(stream); });
}

// The cast is needed because CMemFile takes a non-const pointer. An exception from a bad chunk
// passes through to the caller, which the tests of refused values depend on.
void ReadTrack(CTrack& track, const std::vector<unsigned char>& bytes)
{
    CMemFile file(const_cast<unsigned char*>(bytes.data()), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    track.Read(stream);
}

} // namespace

TEST(Track, KindThreeIsBoundToTheTrackHandler)
{
    TTrackBuffer buffer;
    EXPECT_EQ(&GetItemHandler(buffer.Track()), &TrackHandler());
    EXPECT_EQ(buffer.Track().GetRecordLength(), 304);
}

// Flags are set before Init to show what it does with an existing record: the abbreviation and
// transposed flags are dropped, while the hide-clefs flag is still there afterwards.
TEST(Track, InitGivesTheDefaultsOfANewTrack)
{
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Rec().trackFlags = kTrackShowAbbreviation | kTrackTransposed | kTrackShowName;
    track.Rec().staffFlags = kStaffFlatBeams | kStaffHideClefs;
    track.Init(kTrackPitched, 0, 0x07C0);
    const TTrackRec& rec = track.Rec();
    EXPECT_EQ(rec.element.item.kind, 3);
    EXPECT_EQ(rec.trackFlags, kTrackShowName | kTrackPlays);
    EXPECT_EQ(rec.staffFlags, 0x3F | kStaffHideClefs);
    EXPECT_EQ(track.GetHighNote(), 127);
    EXPECT_EQ(track.GetLowNote(), 0);
    EXPECT_EQ(track.GetNameX(true), -30);
    EXPECT_EQ(track.GetNameY(false), 90);
    EXPECT_EQ(rec.lineMask, 0x07C0);
    EXPECT_EQ(rec.staffSize, 100);
    EXPECT_EQ(track.GetVoiceCount(), 8);
    for (int v = 0; v < kTrackVoices; ++v) {
        EXPECT_EQ(track.GetPatch(v), -1);
        EXPECT_EQ(track.GetVolume(v), -1);
        EXPECT_EQ(track.GetPort(v), 0); // the remap port is not open
    }
    // With no drum library installed, the first eight entries hold these built-in pitches.
    const int pitches[] = {35, 38, 41, 42, 46, 47, 49, 51};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(track.GetDrumPitch(i), pitches[i]);
    EXPECT_TRUE(track.IsPitched());
}

// The rows are defined as 40, then 36, yet the map lists 36 first, since the library is walked by
// note number. Entry 2 keeps its built-in 41 because the library fills just two entries.
TEST(Track, InitTakesTheDrumMapFromTheLibraryInNoteOrder)
{
    CFakeDrumLib library;
    library.Use(40, -2, 3, 1);
    library.Use(36, 4, 2, 0);
    CDrumLibScope scope(&library);
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackPercussion, 11, 0x07C0);
    EXPECT_EQ(track.GetDrumPitch(0), 36);
    EXPECT_EQ(track.GetDrumPosition(0), 4);
    EXPECT_EQ(track.GetDrumHead(0), 2);
    EXPECT_EQ(track.GetDrumPitch(1), 40);
    EXPECT_EQ(track.GetDrumPosition(1), -2);
    EXPECT_EQ(track.Rec().drumVoices[1], 1);
    EXPECT_EQ(track.GetDrumPitch(2), 41); // the built-in pitches stay beyond the library's
    EXPECT_TRUE(track.IsPercussion());
    // A percussion staff starts without key signature and ledger lines.
    EXPECT_EQ(track.Rec().staffFlags & (kStaffKeySignature | kStaffLedgerLines), 0);
    EXPECT_TRUE(track.HasFlatBeams());
}

// The map has sixteen entries, so -1, 16 and 1000 lie outside and read 0, while entry 3 gives the
// built-in 42. A search that finds nothing returns -1, which can't be mistaken for entry 0.
TEST(Track, DrumLookupsOutsideTheMapReadZeroOrNone)
{
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackPercussion, 11, 0x07C0);
    struct Case
    {
        int entry;
        int pitch;
    };
    const Case kCases[] = {{-1, 0}, {16, 0}, {1000, 0}, {3, 42}};
    for (const Case& c : kCases) {
        EXPECT_EQ(track.GetDrumPitch(c.entry), c.pitch) << c.entry;
        EXPECT_EQ(track.GetDrumHead(c.entry), 0) << c.entry;
    }
    EXPECT_EQ(track.FindDrumPitch(46), 4);
    EXPECT_EQ(track.FindDrumPitch(100), -1);
    // Moving entry 4 (pitch 46) to step 5 links the two directions: 46 maps to step 5 and step 5
    // back to 46.
    track.Rec().drumPositions[4] = 5;
    EXPECT_EQ(track.FindDrumPosition(5), 4);
    EXPECT_EQ(track.PitchToStep(46, 11, 0), 5);
    EXPECT_EQ(track.StepToPitch(5, 11, 0), 46);
}

// The index counts from 0, so index 2 is called "Track 3". Passing true asks for the stored name
// alone, which is empty here. Longer names are cut to 31 characters.
TEST(Track, UnnamedTrackIsCalledByItsNumber)
{
    TTrackBuffer buffer(2);
    CTrack& track = buffer.Track();
    char text[48];
    EXPECT_STREQ(track.GetName(text, false), "Track 3");
    EXPECT_STREQ(track.GetName(text, true), "");
    track.SetName("A name that is much longer than thirty-one characters");
    EXPECT_EQ(std::strlen(track.GetName(text, false)), 31u);
    track.SetAbbreviation("Vl.");
    EXPECT_STREQ(track.GetNameText(false), "Vl.");
}

// Each line ends with its own terminator in the buffer, and the next starts right behind it. A
// lone comma therefore gives two empty lines, not one or none.
TEST(Track, SplitLinesBreaksAtEveryComma)
{
    struct Case
    {
        const char* text;
        int lines;
        const char* second; // the second line, when there is one
    };
    const Case kCases[] = {
        {"Violin", 1, nullptr}, {"Violin,I", 2, "I"}, {",", 2, ""}, {"A,B,C", 3, "B"}};
    for (const Case& c : kCases) {
        char lines[32];
        EXPECT_EQ(CTrack::SplitLines(lines, c.text), c.lines) << c.text;
        if (c.second) {
            // Skips the first line and its terminator to reach the second.
            EXPECT_STREQ(lines + std::strlen(lines) + 1, c.second) << c.text;
        }
    }
}

// Clef 0 keeps the track pitched, with its transposition and its separate transposed clef 1. Clefs
// 11 to 13 change the kind, reset the transposition to 0 and become the transposed clef as well.
TEST(Track, ClefChoosesTheKind)
{
    struct Case
    {
        int clef;
        int kind;
        int transposition; // after a pitched track with transposition 2 takes the clef
        int transposedClef;
    };
    const Case kCases[] = {
        {0, kTrackPitched, 2, 1},
        {11, kTrackPercussion, 0, 11},
        {12, kTrackPercussion, 0, 12},
        {13, kTrackTablature, 0, 13},
    };
    for (const Case& c : kCases) {
        TTrackBuffer buffer;
        CTrack& track = buffer.Track();
        track.Init(kTrackPitched, 1, 0x07C0);
        track.SetTransposition(2);
        track.SetClef(c.clef);
        EXPECT_EQ(track.GetKind(), c.kind) << c.clef;
        EXPECT_EQ(track.GetTransposition(), c.transposition) << c.clef;
        EXPECT_EQ(track.GetTransposedClef(), c.transposedClef) << c.clef;
    }
}

// A transposition alone changes nothing on display; the transposed flag switches it on. The
// written offset is then -2, and the stored high note 100 reads as 100 + 2 = 102.
TEST(Track, TransposedDisplayShiftsWrittenPitchAndRange)
{
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackPitched, 0, 0x07C0);
    track.SetTransposition(2);
    track.SetHighNote(100);
    EXPECT_EQ(track.GetWrittenOffset(), 0);
    EXPECT_EQ(track.GetHighNote(), 100);
    track.Rec().trackFlags |= kTrackTransposed;
    EXPECT_EQ(track.GetWrittenOffset(), -2);
    EXPECT_EQ(track.GetHighNote(), 102);
    EXPECT_EQ(track.GetTransposedKey(), CPitchSpeller::TransposeKey(0, 2));
    track.SetTransposedClef(3);
    EXPECT_EQ(track.GetDisplayClef(), 3);
}

// Bit 8 of the mask is the middle line, and each bit up or down is two steps. Mask 0x07E0 has bits
// 10 to 5, giving steps 4 down to -6. With more than eight bits set, the highest eight are used,
// so 0xFFFF stops at bit 8, step 0.
TEST(Track, LineMaskGivesStringsAndTheirDefaultTuning)
{
    struct Case
    {
        uint16_t mask;
        int count;
        std::vector<int> steps;
        std::vector<int> tuning; // all eight strings
    };
    // Masks with four, five or six lines get a tuning of their own, with 0 for the strings not
    // present. The other two masks, with eight lines and none, set all eight strings to 60.
    const Case kCases[] = {
        {0x07E0, 6, {4, 2, 0, -2, -4, -6}, {76, 71, 67, 62, 57, 52, 0, 0}},
        {0x0780, 4, {4, 2, 0, -2}, {55, 50, 45, 40, 0, 0, 0, 0}},
        {0x07C0, 5, {4, 2, 0, -2, -4}, {55, 50, 45, 40, 35, 0, 0, 0}},
        {0xFFFF, 8, {14, 12, 10, 8, 6, 4, 2, 0}, {60, 60, 60, 60, 60, 60, 60, 60}},
        {0x0000, 0, {}, {60, 60, 60, 60, 60, 60, 60, 60}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mask);
        TTrackBuffer buffer;
        CTrack& track = buffer.Track();
        // The low four bits of this byte hold the capo, which Init must leave alone when it sets
        // the strings.
        track.Rec().strings = 0x03; // capo 3 is kept
        track.Init(kTrackTablature, 13, c.mask);
        int8_t steps[8] = {};
        // Stops the test on a wrong count, because the loop below indexes both step lists by it.
        ASSERT_EQ(track.GetStringLines(steps), c.count);
        EXPECT_EQ(track.GetStringCount(), c.count);
        EXPECT_EQ(track.GetCapo(), 3);
        for (int s = 0; s < c.count; ++s)
            EXPECT_EQ(steps[s], c.steps[std::size_t(s)]) << s;
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(track.GetStringTuning(s), c.tuning[std::size_t(s)]) << s;
        EXPECT_EQ(track.GetStringTuning(8), 0);
    }
}

TEST(Track, TablatureStaffHidesKeyLedgerLinesAndFilledRests)
{
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackTablature, 13, 0x07E0);
    EXPECT_EQ(track.Rec().staffFlags,
              uint8_t(0x3F & ~(kStaffKeySignature | kStaffLedgerLines | kStaffFilledRests)));
    // The strings stand at 4, 2, 0, -2, -4 and -6, so step -2 is index 3. Step 7 has no line and
    // gives 0, which is also the index of the top string, so the result alone does not show a
    // miss.
    EXPECT_EQ(track.FindString(-2), 3);
    EXPECT_EQ(track.FindString(7), 0);          // no line there
    EXPECT_EQ(track.PitchToStep(3, 13, 0), -2); // a string number on tablature
    // With clef 0 instead of 13 the same tablature track uses the ordinary staff step, so the clef
    // passed in decides, not the kind of the track.
    EXPECT_EQ(track.PitchToStep(60, 0, 0), CPitchSpeller::GetStaffStep(60, 0, 0));
}

// The capo counts once: the string's pitch holds it and frets are counted from it, so the
// open string under the capo is fret 0 and both directions agree.
TEST(Track, CapoCountsOnceInBothDirections)
{
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackTablature, 13, 0x07E0);
    track.SetStringTuning(5, 40);
    // Replaces the capo in the low four bits and keeps the upper ones. String 5 is tuned to 40, so
    // with capo 2 it sounds 42.
    track.Rec().strings = static_cast<uint8_t>((track.Rec().strings & 0xF0) | 2);
    EXPECT_EQ(track.GetStringPitch(5), 42);
    struct Case
    {
        int pitch;
        int character; // 0: not playable on the string
    };
    const Case kCases[] = {
        {41, 0},  // below the capo
        {42, 32}, // the open string under the capo: fret 0
        {46, 36}, // fret 4
        {67, 57}, // fret 25, the highest
        {68, 0},
    };
    for (const Case& c : kCases) {
        // The character is 32 plus the fret, and the fret is the pitch minus 42: pitch 46 gives 36
        // and pitch 67 gives 57. Pitch 68 would need fret 26 and gives 0, as does a pitch below
        // the string.
        EXPECT_EQ(track.GetHeadForPitch(c.pitch, 5), c.character) << c.pitch;
        if (c.character) {
            // Step -6 is the line of string 5. On tablature the second argument is the fret, where
            // other staves pass the clef.
            EXPECT_EQ(track.StepToPitch(-6, c.character - 32, 0), c.pitch) << c.pitch;
        }
    }
}

// Values outside the range are clamped, not refused: -3 becomes 1 and 12 becomes 8. The count
// shares a byte with the kind, so the kind is checked after each change.
TEST(Track, VoiceCountIsKeptWithinOneToEight)
{
    struct Case
    {
        int asked;
        int stored;
    };
    const Case kCases[] = {{0, 1}, {-3, 1}, {1, 1}, {5, 5}, {8, 8}, {12, 8}};
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackPercussion, 11, 0x07C0);
    for (const Case& c : kCases) {
        track.SetVoiceCount(c.asked);
        EXPECT_EQ(track.GetVoiceCount(), c.stored) << c.asked;
        EXPECT_TRUE(track.IsPercussion()); // the kind bits are untouched
    }
    // A voice index is valid below the count, so with two voices 1 passes and 2 does not.
    track.SetVoiceCount(2);
    EXPECT_TRUE(track.CheckVoice(1));
    EXPECT_FALSE(track.CheckVoice(2));
}

// Fields get values that differ from their defaults and mostly from each other, so a field that is
// skipped or swapped shows up in the final comparison.
TEST(Track, ChunkFormRoundTripsEveryStoredField)
{
    TTrackBuffer buffer(4);
    CTrack& track = buffer.Track();
    track.Init(kTrackTablature, 13, 0x07E0);
    track.SetName("Guitar,I");
    track.SetAbbreviation("Gt.");
    // Name positions are stored divided by 5, so the values used here are multiples of 5 and
    // survive the round trip unchanged.
    track.Rec().nameX = -35;
    track.Rec().abbreviationY = 125;
    track.Rec().reserved1 = 9;
    track.Rec().reserved2 = 11;
    track.SetProgramByte(25);
    track.Rec().trackFlags = 0xA5;
    track.Rec().kindByte |= 1;
    track.SetVoiceCount(3);
    track.SetHighNote(90);
    track.SetKey(9);
    track.Rec().staffFlags = 0x5A;
    track.Rec().strings = static_cast<uint8_t>((track.Rec().strings & 0xF0) | 3);
    for (int v = 0; v < kTrackVoices; ++v) {
        track.SetPort(v, int16_t(v + 1));
        track.SetChannel(v, 15 - v);
        track.SetVolume(v, 100 - v, false);
        track.SetTranspose(v, -v);
        track.SetPan(v, v - 64, false);
        // Puts a different value in each of the four patch bytes, so their order in the stored
        // form can be checked.
        track.SetPatch(v, 0x01020300 + v, false);
        track.SetStemDirection(v, v % 3);
    }
    for (int i = 0; i < kDrumEntries; ++i) {
        track.Rec().drumPositions[i] = static_cast<int8_t>(6 - i);
        track.Rec().drumHeads[i] = static_cast<uint8_t>(i);
        track.Rec().drumVoices[i] = static_cast<uint8_t>(i & 7);
    }
    int8_t steps[8];
    ASSERT_EQ(track.GetStringLines(steps), 6);
    const auto bytes = WriteTrack(track);
    ASSERT_EQ(bytes.size(), std::size_t(kTrackStoredSize));
    // A few offsets of the stored form.
    EXPECT_EQ(bytes[64], 0xFF); // full-name x -35 / 5 = -7, big-endian
    // -7 as a 16-bit value is 0xFFF9, and this is its low byte.
    EXPECT_EQ(bytes[65], 0xF9);
    EXPECT_EQ(bytes[73], 25);
    // Track flags are stored as one byte per bit: 0xA5 has bit 0 set and bit 1 clear, giving 1
    // here and 0 in the next byte.
    EXPECT_EQ(bytes[74], 1); // track flag bit 0
    EXPECT_EQ(bytes[75], 0);
    EXPECT_EQ(bytes[82], 1); // hide key signatures
    EXPECT_EQ(bytes[83], 3); // voices
    EXPECT_EQ(bytes[84], kTrackTablature);
    EXPECT_EQ(bytes[102], 3); // capo
    EXPECT_EQ(bytes[103], 6); // strings
    EXPECT_EQ(bytes[104], 0x07);
    EXPECT_EQ(bytes[105], 0xE0);
    // The voices follow each other from offset 114 in blocks of 16 bytes. Within a block the low
    // byte of the port is at 3, that of the channel at 5, and the big-endian patch at 12 to 15.
    EXPECT_EQ(bytes[114 + 3], 1);  // voice 0 port
    EXPECT_EQ(bytes[114 + 5], 15); // voice 0 channel
    EXPECT_EQ(bytes[114 + 12], 0x01);
    EXPECT_EQ(bytes[114 + 15], 0x00);

    // The index must match the source's, since reading does not set it and the comparison covers
    // the whole record.
    TTrackBuffer copy(4);
    ReadTrack(copy.Track(), bytes);
    EXPECT_EQ(0, std::memcmp(copy.record.bytes.data(), buffer.record.bytes.data(), 304));
}

// The index and the last-element flag describe the place in the list, not the track, so reading
// "Flute" written at index 0 into the last element at index 7 must leave both alone.
TEST(Track, ArrayListRoundTripKeepsIndexesAndLastFlag)
{
    TTrackBuffer first(0);
    first.Track().Init(kTrackPitched, 0, 0x07C0);
    first.Track().SetName("Flute");
    const auto bytes = WriteTrack(first.Track());
    TTrackBuffer target(7);
    target.Track().SetLastElement(true);
    ReadTrack(target.Track(), bytes);
    char name[48];
    EXPECT_STREQ(target.Track().GetName(name, true), "Flute");
    EXPECT_EQ(target.Track().GetIndex(), 7);
    EXPECT_TRUE(target.Track().IsLastElement());
}

// Values that later code uses as indexes or loop bounds are refused when read, and the track
// keeps what it had.
TEST(Track, OutOfRangeStoredValuesAreBadFormat)
{
    TTrackBuffer good;
    good.Track().Init(kTrackPitched, 0, 0x07C0);
    good.Track().SetName("Oboe");
    const auto bytes = WriteTrack(good.Track());
    struct Case
    {
        const char* what;
        std::size_t offset;
        uint8_t value;
    };
    // Each case changes one byte of a good chunk to a value outside its range, such as clef 14
    // where 13 is the highest. The last one, 114 + 16 * 7 + 5 = 231, is the channel of voice 7 and
    // shows that the check covers the last voice too.
    const Case kCases[] = {
        {"no voices", 83, 0},
        {"nine voices", 83, 9},
        {"kind 3", 84, 3},
        {"clef 14", 90, 14},
        {"transposed clef 14", 91, 14},
        {"key 15", 92, 15},
        {"key -1", 92, 0xFF},
        {"staff size 0", 93, 0},
        {"capo 16", 102, 16},
        {"nine strings", 103, 9},
        {"channel 16", 114 + 5, 16},
        {"channel -1", 114 + 16 * 7 + 5, 0xFF},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto bad = bytes;
        bad[c.offset] = c.value;
        TTrackBuffer target;
        // Initialised with another clef and no name, so that a read which had copied some fields
        // before failing would change the bytes compared below.
        target.Track().Init(kTrackPitched, 1, 0x07C0);
        const auto before = target.record.bytes;
        // The error code is a global, so it is cleared before each read; otherwise the code from
        // the previous case would satisfy the check.
        gErrorCode = kErrNone;
        EXPECT_THROW(ReadTrack(target.Track(), bad), CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
        EXPECT_EQ(target.record.bytes, before);
    }
    // A list that ends inside a track.
    auto shortBytes = bytes;
    // 200 bytes end inside the block of voice 5, which starts at 114 + 16 * 5 = 194, so everything
    // before the voices is still complete.
    shortBytes.resize(200);
    TTrackBuffer target;
    const auto before = target.record.bytes;
    gErrorCode = kErrNone;
    EXPECT_THROW(ReadTrack(target.Track(), shortBytes), CException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    EXPECT_EQ(target.record.bytes, before);
    gErrorCode = kErrNone;
}

// The packed form is the 304-byte record without its first 4 bytes, hence 300 bytes, and a memory
// offset becomes a file offset by subtracting 4.
TEST(Track, PackedFormRoundTripsAndRefusesBadValues)
{
    TTrackBuffer source;
    source.Track().Init(kTrackTablature, 13, 0x07E0);
    source.Track().SetName("Bass");
    CMemFile file;
    source.Track().Save(file);
    EXPECT_EQ(file.GetLength(), 300u);
    // Saving leaves the position at the end, so it must go back before loading from the same file.
    file.SeekToBegin();
    TTrackBuffer copy;
    copy.Track().Load(file);
    EXPECT_EQ(0, std::memcmp(copy.record.bytes.data(), source.record.bytes.data(), 304));

    // The kind byte (memory offset 87, file offset 83) says kind 7.
    auto bytes = file.GetBytes();
    // The kind takes the top three bits (7 << 5 is 0xE0) and the voice count sits above bit 0. The
    // count of 8 is valid, so the kind alone is the reason for refusal.
    bytes[87 - 4] = 0xE0 | (8 << 1);
    CMemFile bad(bytes.data(), bytes.size());
    TTrackBuffer target;
    target.Track().Init(kTrackPitched, 0, 0x07C0);
    const auto before = target.record.bytes;
    gErrorCode = kErrNone;
    EXPECT_THROW(target.Track().Load(bad), CException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
    EXPECT_EQ(target.record.bytes, before);
    gErrorCode = kErrNone;
}

namespace {

// A chord of the kind in the track-bar at the time, with the head pitches given.
CBarItem* AddChord(CTrkBar& trkBar, uint8_t kind, int16_t time, std::vector<int> pitches)
{
    CBarItem* chord = trkBar.InsertNewItem(kind, time);
    const int extra = int(pitches.size()) - 1;
    // A new item has room for one head, and each further head takes 16 bytes: two pitches need 16
    // more. The pointer is taken anew from ResizeItem, because the item may have moved.
    if (extra > 0)
        chord = trkBar.ResizeItem(chord, 16 * extra);
    // Byte 21 is the number of heads. The heads start at byte 22, 16 bytes apart, with the pitch
    // in byte 7 of each, so the first pitch is at 29 and the second at 45.
    chord->Bytes()[21] = static_cast<uint8_t>(pitches.size());
    for (std::size_t h = 0; h < pitches.size(); ++h)
        chord->Bytes()[22 + 16 * h + 7] = static_cast<uint8_t>(pitches[h]);
    return chord;
}

CTrkBar& BarOf(CTrkBarArray& bars, int16_t b)
{
    return *static_cast<CTrkBar*>(static_cast<CScoreItem*>(bars.GetElement(b)));
}

} // namespace

TEST(Track, DrumMapIsBuiltFromThePitchesInUse)
{
    CFakeDrumLib library;
    library.Use(38, 2, 3, 1);
    library.Use(36, 6, 4, 2);
    CDrumLibScope scope(&library);
    // Two bars use 38, 42 and 36, with 42 occurring twice, so the map gets three entries. It is
    // built from the notes, not from the rows of the library.
    CTrkBarArray bars;
    ASSERT_TRUE(bars.SetSize(2));
    for (int16_t b = 0; b < 2; ++b)
        ASSERT_TRUE(BarOf(bars, b).Init(0, b));
    AddChord(BarOf(bars, 0), 112, 0, {38, 42});
    AddChord(BarOf(bars, 0), 144, 480, {36});
    AddChord(BarOf(bars, 1), 112, 0, {42});
    CBarItem* gone = AddChord(BarOf(bars, 1), 144, 480, {50});
    // Marks the item as deleted without removing it from the bar. Its pitch 50 must not reach the
    // map, or the count would be 4.
    gone->Rec().flags |= kItemDeleted;

    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackPercussion, 11, 0x07C0);
    ASSERT_EQ(track.BuildDrumMap(bars), 3);
    struct Case
    {
        int pitch;
        int position;
        int head;
    };
    // Highest pitch first; 42, which the library does not define, takes the first free step.
    const Case kCases[] = {{42, 4, 0}, {38, 2, 3}, {36, 6, 4}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(track.GetDrumPitch(i), kCases[i].pitch) << i;
        EXPECT_EQ(track.GetDrumPosition(i), kCases[i].position) << i;
        EXPECT_EQ(track.GetDrumHead(i), kCases[i].head) << i;
    }
    // Entries beyond the pitches in use are cleared, so none of the pitches set by Init remain.
    EXPECT_EQ(track.GetDrumPitch(15), 0);

    // Entry 0 is pitch 42, so the chord in bar 1 moves to voice 5. The first chord of bar 0 also
    // holds 42 but follows its first head.
    track.Rec().drumVoices[0] = 5;
    track.ApplyDrumVoices(bars);
    EXPECT_EQ(BarOf(bars, 0).GetItems()->GetVoice(), 1);            // its first head, 38, decides
    EXPECT_EQ(BarOf(bars, 0).GetItems()->GetNext()->GetVoice(), 0); // a note keeps its voice
    EXPECT_EQ(BarOf(bars, 1).GetItems()->GetVoice(), 5);
}

// A track that plays more drums than the map holds (a file that sounds every percussion key)
// keeps the library's kit, whatever came first: those drums stay on their own steps with their
// own heads, and the other pitches fill the rest of the map.
TEST(Track, DrumMapOfMoreThanSixteenDrumsKeepsTheLibrarysKit)
{
    CFakeDrumLib library;
    library.Use(38, 1, 0, 1);
    library.Use(42, 5, 4, 1);
    library.Use(36, -3, 0, 2);
    CDrumLibScope scope(&library);
    CTrkBarArray bars;
    ASSERT_TRUE(bars.SetSize(1));
    ASSERT_TRUE(BarOf(bars, 0).Init(0, 0));
    // The twenty undefined pitches 60 to 79 come first and the three library drums last. A map
    // filled in order of appearance would be full before it reached them.
    int16_t time = 0;
    for (int pitch = 60; pitch < 80; ++pitch, time = int16_t(time + 10))
        AddChord(BarOf(bars, 0), 112, time, {pitch});
    AddChord(BarOf(bars, 0), 112, time, {42, 38, 36});

    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackPercussion, 11, 0x07C0);
    ASSERT_EQ(track.BuildDrumMap(bars), kDrumEntries);
    struct Case
    {
        int pitch;
        int position;
        int head;
    };
    const Case kCases[] = {{42, 5, 4}, {38, 1, 0}, {36, -3, 0}};
    for (const Case& c : kCases) {
        // The entry is looked up by pitch, because this test fixes where each drum stands but not
        // its place in the map.
        const int entry = track.FindDrumPitch(c.pitch);
        ASSERT_GE(entry, 0) << c.pitch;
        EXPECT_EQ(track.GetDrumPosition(entry), c.position) << c.pitch;
        EXPECT_EQ(track.GetDrumHead(entry), c.head) << c.pitch;
    }
    // The first 13 undefined pitches fill the map; the later ones are left out.
    EXPECT_GE(track.FindDrumPitch(72), 0);
    // Sixteen entries less the three library drums leave thirteen, which 60 to 72 fill; 73 is the
    // first left out.
    EXPECT_EQ(track.FindDrumPitch(73), -1);
}

// A drum the map does not hold is still read from the staff: where the library places it, or
// by its pitch moved by octaves onto the staff or its first ledger lines when the pitch lies
// further out than the library places any drum. A step clicked within that range stays.
TEST(Track, DrumsOutsideTheMapStandOnOrNearTheStaff)
{
    CFakeDrumLib library;
    library.Use(36, -3, 0, 2);
    library.Use(30, -2, 0, 0);
    CDrumLibScope scope(&library);
    CTrkBarArray bars;
    ASSERT_TRUE(bars.SetSize(1));
    ASSERT_TRUE(BarOf(bars, 0).Init(0, 0));
    AddChord(BarOf(bars, 0), 112, 0, {36});
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackPercussion, 11, 0x07C0);
    ASSERT_EQ(track.BuildDrumMap(bars), 1);
    // Pitch 30 is in the library but not played, so the map does not hold it. PitchToStep still
    // finds the library's step -2 for it.
    ASSERT_EQ(track.FindDrumPitch(30), -1);
    EXPECT_EQ(track.PitchToStep(36, 11, 0), -3);
    EXPECT_EQ(track.PitchToStep(30, 11, 0), -2);
    for (int pitch : {12, 27, 28, 34, 52, 87, 100, 127}) {
        // The step the pitch would have without a map or library, used as the reference for the
        // two checks below.
        const int byPitch = CPitchSpeller::GetStaffStep(int16_t(pitch), 11, 0);
        const int step = track.PitchToStep(pitch, 11, 0);
        // A library places a drum at most ten steps from the middle line; one further out moves
        // to within a ledger line of the staff.
        EXPECT_LE(std::abs(step), std::abs(byPitch) > 10 ? 6 : 10) << pitch;
        // An octave is seven staff steps, so a remainder of 0 means the drum moved by whole
        // octaves and kept its note name.
        EXPECT_EQ((step - byPitch) % 7, 0) << pitch;
    }
    // The steps avoid -3 and -2, which belong to library drums, and reach the limit of ten on both
    // sides. The pitch found for a step must lead back to that same step.
    for (int step : {-10, -8, -5, 3, 7, 10})
        EXPECT_EQ(track.PitchToStep(track.StepToPitch(step, 11, 0), 11, 0), step) << step;
}

// A bar with nothing but a rest gives no pitches. The result is 0 and the whole record stays
// unchanged, so the map set up by Init is not replaced by an empty one.
TEST(Track, DrumMapOfATrackWithoutNotesIsKept)
{
    CTrkBarArray bars;
    ASSERT_TRUE(bars.SetSize(1));
    ASSERT_TRUE(BarOf(bars, 0).Init(0, 0));
    BarOf(bars, 0).InsertNewItem(128, 0); // a rest
    TTrackBuffer buffer;
    CTrack& track = buffer.Track();
    track.Init(kTrackPercussion, 11, 0x07C0);
    const auto before = buffer.record.bytes;
    EXPECT_EQ(track.BuildDrumMap(bars), 0);
    EXPECT_EQ(buffer.record.bytes, before);
}
