// Chords in the chunk form of "BDAT" and in the older packed form: what is written is read back
// exactly, to the byte; damaged counts never lead a read past the record.
#include "NoteTestSupport.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

namespace {

std::vector<unsigned char> WriteRecord(CScoreItem& item)
{
    // The file is declared outside the inner scope because it must outlive the stream that writes
    // to it. The stream is flushed and gone before the bytes are taken.
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        stream.BeginChunk(0);
        item.Write(stream);
        stream.EndChunk();
        stream.Flush();
    }
    return file.GetBytes();
}

// Reads one record from the chunk into place (bound to the bar item class first); the bytes of
// the chunk left unread.
int ReadRecord(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& place)
{
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    // Opens the chunk that WriteRecord began with the same argument, so GetBytesLeft below counts
    // what remains of this one record.
    stream.ReadChunk(0);
    reinterpret_cast<CScoreItem*>(place.data())->Read(stream);
    return stream.GetBytesLeft();
}

// The character and font replace what Init chose, so that the round trip carries chosen values and
// not defaults that a reader could have filled in itself.
TNoteMark GlyphMark(int code)
{
    TNoteMark mark = MakeMark(code);
    mark.extra.glyph.character = 0x41;
    mark.extra.glyph.font = TFontSpec{3, 14, 1, 0};
    return mark;
}

TEST(NoteStorage, ChordsRoundTripWithEveryKindOfMark)
{
    TNoteMark trill = MakeMark(kMarkMajorTrill);
    trill.flags = kMarkLine | kMarkFlipped | (2 << kMarkOptionShift) | (1 << kMarkGlyphShift);
    trill.x = 35;
    trill.y = -60;
    trill.extra.trill = {240, 15, 1, 640};
    TNoteMark arpeggio = MakeMark(kMarkArpeggio);
    arpeggio.extra.arpeggio = {7, 90};
    struct Case
    {
        const char* what;
        uint8_t kind;
        std::vector<int> lines;
        std::vector<TNoteMark> marks;
    };
    // The marks of the second case differ in length, for example 12 bytes for the arpeggio and 14
    // for code 72. A reader that took one length wrongly would misplace every mark after it.
    const Case kCases[] = {
        {"notated, one head", CNote::kKind, {0}, {}},
        {"notated chord with marks", CNote::kKind, {-6, -5, 3},
         {trill, arpeggio, MakeMark(72), GlyphMark(kMarkSymbol), MakeMark(24)}},
        {"performed chord", CRawNote::kKind, {-2, 9}, {MakeMark(kMarkFermata)}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TChordSpec spec;
        spec.kind = c.kind;
        spec.lines = c.lines;
        spec.marks = c.marks;
        spec.dots = 2;
        spec.voice = 5;
        spec.time = 720;
        spec.position = 300;
        CChordRecord chord(spec);
        CNote& note = chord.Note();
        // These fields cannot be given through TChordSpec, so they are set on the finished record,
        // to values that a reader could not produce by leaving defaults in place.
        note.Header().sizePercent = 80;
        note.Rec().head.tupletDivisor = 3;
        note.Rec().head.tupletMultiplier = 2;
        note.Rec().head.rhythm |= kRhythmGrace | kRhythmInTuplet;
        note.Rec().head.value |= kValueHalved;
        note.SetStemHeight(-5);
        note.Rec().notation = 0x80 | (5 << 3) | kNotationAuxFirst;
        note.Rec().links = 0x30 | kLinkSlurStart | kLinkLineEnd;
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            THeadRec head = note.GetHead(n);
            head.shape = uint8_t((9 << kHeadTypeShift) | kHeadHidden);
            head.ties = uint8_t(kHeadTieStart | kHeadGlissEnd | (3 << kHeadColumnShift) |
                                kHeadParenthesised);
            // The upper three bits hold a signed number: 255 << 5 cut to a byte is 0xE0, which is
            // -1 in that field, and with the 2 below it the byte is 0xE2.
            head.trill = uint8_t(2 | (uint8_t(-1) << 5));
            head.accidental = uint8_t(3 | kAccShown | kAccParenthesised | (kAccDoubleFlat << 5));
            head.accDistance = 30;
            head.sizePercent = 70;
            head.performance = 9;
            // The head's index goes into the duration and the start offset, so heads read back in
            // the wrong order would not compare equal.
            head.duration = 123456 + n;
            head.startOffset = int16_t(-12 - n);
            note.SetHead(n, head);
        }
        const int16_t length = note.Header().length;
        const auto bytes = WriteRecord(note);
        // The filler is not zero, so a byte the reader fails to set shows up as a difference in
        // the comparison below.
        std::vector<unsigned char> place(1024, 0xEE);
        EXPECT_EQ(ReadRecord(bytes, place), 0);
        auto& read = *reinterpret_cast<CNote*>(place.data());
        // Fatal, because comparing the bytes has meaning only when both records have the same
        // length.
        ASSERT_EQ(read.Header().length, length);
        EXPECT_EQ(0, std::memcmp(place.data(), chord.Bytes(), std::size_t(length)));
    }
}

// Deleting a head leaves the header's length as it was, so the record is longer than its content
// by the 16 bytes of one head. Writing stores the computed length, and the mark behind the heads
// must still be found after reading.
TEST(NoteStorage, SlackOfADeletedHeadIsNotWritten)
{
    TChordSpec spec;
    spec.lines = {-2, 0, 2};
    spec.marks = {MakeMark(24)};
    CChordRecord chord(spec);
    chord.Note().DeleteHead(2);
    const int16_t needed = chord.Note().ComputeLength();
    ASSERT_LT(needed, chord.Note().Header().length);
    const auto bytes = WriteRecord(chord.Note());
    std::vector<unsigned char> place(1024, 0xEE);
    EXPECT_EQ(ReadRecord(bytes, place), 0);
    auto& read = *reinterpret_cast<CNote*>(place.data());
    EXPECT_EQ(read.Header().length, needed);
    EXPECT_EQ(read.GetHeadCount(), 2);
    ASSERT_NE(read.GetMark(0), nullptr);
    EXPECT_EQ(read.GetMark(0)->code, 24);
}

TEST(NoteStorage, DamagedCountsMarkTheChordDeleted)
{
    // Offsets of the body's bytes in the file follow the 10-byte stored header.
    struct Case
    {
        const char* what;
        int memoryOffset; // the record byte to change
        uint8_t value;
    };
    // With one head the record has 22 fixed bytes and 16 for the head, so the mark starts at 38
    // and its length byte is at 39. The head count is at 21; a count of 200 would need 22 + 200 *
    // 16 = 3222 bytes.
    const Case kCases[] = {
        {"more heads than the record holds", 21, 200},
        {"mark count beyond the marks", 17, uint8_t(0x30 | (5 << 1))},
        {"mark length disagrees with its code", 22 + 16 + 1, 12},
        {"mark longer than the record", 22 + 16 + 1, 90},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TChordSpec spec;
        spec.marks = {MakeMark(24)};
        CChordRecord chord(spec);
        auto bytes = WriteRecord(chord.Note());
        const int needed = chord.Note().ComputeLength();
        // The stored record lacks the first 4 bytes of the one in memory, so it takes needed - 4
        // bytes at the end of the file. What comes before it is the prefix.
        const std::size_t prefix = bytes.size() - std::size_t(needed - 4);
        // The 10-byte stored header stands for memory bytes 4 to 13, so body byte 14 is at prefix
        // + 10. The head count at 21 is therefore at prefix + 17.
        bytes[prefix + 10 + std::size_t(c.memoryOffset - 14)] = c.value;
        std::vector<unsigned char> place(1024, 0xEE);
        gErrorCode = 0;
        // Even a damaged record is consumed to the end of its chunk, and it keeps its length
        // although it is marked deleted.
        EXPECT_EQ(ReadRecord(bytes, place), 0);
        auto& read = *reinterpret_cast<CNote*>(place.data());
        EXPECT_TRUE(read.IsDeleted());
        EXPECT_EQ(read.Header().length, needed);
    }
}

// A count of zero is treated as one when asked for and when the length is computed: 22 + 16 = 38.
// After the round trip the field itself holds 1.
TEST(NoteStorage, StoredHeadCountOfZeroIsOneHead)
{
    CChordRecord chord{TChordSpec{}};
    chord.Note().Rec().headCount = 0; // as a fresh zeroed record holds it
    EXPECT_EQ(chord.Note().GetHeadCount(), 1);
    EXPECT_EQ(chord.Note().ComputeLength(), 38);
    auto bytes = WriteRecord(chord.Note());
    std::vector<unsigned char> place(1024, 0xEE);
    EXPECT_EQ(ReadRecord(bytes, place), 0);
    auto& read = *reinterpret_cast<CNote*>(place.data());
    EXPECT_FALSE(read.IsDeleted());
    EXPECT_EQ(read.Rec().headCount, 1);
}

// A chord needs at least 38 bytes, and 20 does not even cover the 22 fixed ones. Only the deletion
// is checked, not how many bytes were left unread.
TEST(NoteStorage, RecordTooShortForAChordIsDeleted)
{
    TChordSpec spec;
    CChordRecord chord(spec);
    chord.Note().Header().length = 20; // a header that claims less than one head
    std::vector<unsigned char> place(1024, 0xEE);
    const auto bytes = WriteRecord(chord.Note());
    ReadRecord(bytes, place);
    EXPECT_TRUE(reinterpret_cast<CNote*>(place.data())->IsDeleted());
}

TEST(NoteStorage, PackedFormRoundTripsAndIsCheckedBeforeUse)
{
    TChordSpec spec;
    spec.lines = {-1, 4};
    spec.marks = {MakeMark(kMarkFermata)};
    CChordRecord chord(spec);
    const int16_t length = chord.Note().Header().length;
    CMemFile file;
    chord.Note().Save(file);
    // Saving leaves the position behind the record, so the file goes back to its start before
    // loading.
    file.Seek(0, CFile::begin);
    std::vector<unsigned char> place(1024, 0);
    auto* item = reinterpret_cast<CScoreItem*>(place.data());
    item->Header().length = length; // the capacity the reader was given
    item->Load(file);
    // The kind is known only once Load has filled the header, so the item is bound to its class
    // afterwards, and before it is used as a CNote.
    ConstructItemOfKind(item->Header().kind, item);
    ASSERT_EQ(item->Header().length, length);
    EXPECT_EQ(0, std::memcmp(place.data() + 4, chord.Bytes() + 4, std::size_t(length - 4)));

    // A packed chord whose head count runs past its record is refused before any head is read.
    CNote& loaded = item->As<CNote>();
    // The record is 22 + 2 * 16 + 8 = 62 bytes long, while 40 heads would need 662. Repair refuses
    // it, and GetHeadCount then gives only what fits: (62 - 22) / 16 = 2.
    loaded.Rec().headCount = 40;
    EXPECT_FALSE(loaded.Repair());
    EXPECT_TRUE(loaded.IsDeleted());
    EXPECT_EQ(loaded.GetHeadCount(), (length - 22) / 16);
    // A mark list that runs past the record is cut where it leaves it.
    CChordRecord marked(spec);
    // Four marks are claimed where the record holds one. That one ends exactly at the record's
    // end, so Repair cuts the count to 1 and the chord stays usable.
    marked.Note().SetMarkCount(4);
    EXPECT_TRUE(marked.Note().Repair());
    EXPECT_EQ(marked.Note().GetMarkCount(), 1);
}

} // namespace
