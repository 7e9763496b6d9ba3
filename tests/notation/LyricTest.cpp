// Lyrics: the verses of the score's lyric list (their stored form, what a bad file gives, their
// checks and fonts) and the sung syllables under the notes (where they are drawn from their verse,
// their hyphen and extender lines into the next bar and system, bounds, drags and stored form).
#include "FakeFaces.h"
#include "ArtistTestSupport.h"
#include "LyricTestSupport.h"
#include "MarkDrawingFixture.h"
#include "MarkTestSupport.h"
#include "model/ScoreFixture.h"

#include "foundation/Errors.h"
#include "model/BitOrder.h"
#include "model/LyricArray.h"
#include "notation/FontArray.h"
#include "notation/FontList.h"
#include "notation/Lyric.h"
#include "notation/RawNote.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<unsigned char>;

// The lyric list "LYRC" of the verses as the file holds it.
Bytes WriteLyrics(const std::vector<Bytes>& verses)
{
    CLyricArray lyrics;
    for (const Bytes& verse : verses)
        EXPECT_NE(lyrics.Add(verse.data()), nullptr);
    CMemFile file;
    {
        // The stream lives in a block of its own, so it is finished with the file before the bytes
        // are taken.
        CChunkStream stream;
        stream.SetFile(&file);
        lyrics.WriteChunk(stream, ChunkTag("LYRC"));
    }
    return file.GetBytes();
}

// Adds no handling of its own: an exception from a bad chunk goes through to the caller, which the
// bad-file test relies on.
void ReadLyrics(const Bytes& stored, CLyricArray& lyrics)
{
    CMemFile file(stored.data(), stored.size());
    CChunkStream stream;
    stream.SetFile(&file);
    lyrics.ReadChunk(stream, ChunkTag("LYRC"));
}

// Copies the records as they lie packed in memory, one after the other without gaps, so a list of
// several verses can be compared with the joined bytes of its verses.
Bytes Content(CLyricArray& lyrics)
{
    auto* data = static_cast<unsigned char*>(lyrics.GetData());
    return Bytes(data, data + lyrics.GetDataSize());
}

// ---- verses
// ---------------------------------------------------------------------------------------

TEST(LyricVerse, NameOnlyWritesFiftyTwoBytesAndReadsBackAsFifty)
{
    Bytes verse = MakeVerse("", {}, {}, 2, "Verse two");
    AsVerse(verse).Rec().joiner = 1;
    AsVerse(verse).Rec().startBar = 0x1234;
    const Bytes stored = WriteLyrics({verse});
    // The first 14 bytes belong to the chunk and the list; the first verse starts behind them. Its
    // fixed part takes 52 bytes in the file but 50 in memory.
    ASSERT_EQ(stored.size(), 14u + 52u);
    const unsigned char* element = stored.data() + 14;
    // The length word says 50, the size in memory, although the element fills 52 bytes. Numbers
    // are stored high byte first, so the start bar 0x1234 appears as 0x12, 0x34. The last four
    // zeros are the syllable count and the text length.
    EXPECT_EQ(Bytes(element, element + 14),
              (Bytes{0, 50, 13, 0, 0, 2, 0, 1, 0x12, 0x34, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(element + 20)), "Verse two");

    CLyricArray lyrics;
    ReadLyrics(stored, lyrics);
    ASSERT_EQ(lyrics.GetCount(), 1);
    EXPECT_EQ(lyrics.GetItem(0)->GetRecordLength(), 50);
    EXPECT_EQ(Content(lyrics), verse);
}

TEST(LyricVerse, TextFontsAndSyllablesRoundTrip)
{
    Bytes verse = MakeVerse("Glo-ri-a", {{0, {1, 12, 0, 0}}, {4, {2, 14, 1, 0}}},
                            {{0, 3, 0, 25, 2}, {4, 2, 1}, {7, 1, 1, 0, 1}}, 1, "Gloria");
    AsVerse(verse).Rec().voice = 0x05;
    AsVerse(verse).Rec().track = 7;
    // Length in memory: the fixed 50, 8 characters, the 2-byte font count, two fonts of 8 bytes
    // and three syllables of 6 bytes, 94 in all. The file needs more, since its fixed part and its
    // syllables are wider.
    EXPECT_EQ(AsVerse(verse).GetNeededLength(), 50 + 8 + 2 + 16 + 18);
    // The empty verse in front makes the reader step over an element without text before it meets
    // one with tables.
    const Bytes stored = WriteLyrics({MakeVerse("", {}, {}), verse});
    // After the empty verse: the fixed part, the text, the fonts and 8-byte syllables.
    const unsigned char* element = stored.data() + 14 + 52;
    ASSERT_EQ(stored.size(), 14u + 52u + 52u + 8u + 2u + 16u + 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(element + 52), 8), "Glo-ri-a");
    const unsigned char* fonts = element + 60;
    // The font count 2, then the first font: text offset 0, font 1, size 12, plain style.
    EXPECT_EQ(Bytes(fonts, fonts + 10), (Bytes{0, 2, 0, 0, 0, 1, 0, 12, 0, 0}));
    const unsigned char* syllables = fonts + 2 + 16;
    // In the file a syllable is offset, width, length, carried bits, font index and a zero byte.
    // Memory packs the font index and the carried bits into one byte, so the first syllable shows
    // carried 2 with font 0, and the second carried 0 with font 1.
    EXPECT_EQ(Bytes(syllables, syllables + 8), (Bytes{0, 0, 0, 25, 3, 2, 0, 0}));
    EXPECT_EQ(Bytes(syllables + 8, syllables + 16), (Bytes{0, 4, 0, 0, 2, 0, 1, 0}));

    CLyricArray lyrics;
    ReadLyrics(stored, lyrics);
    ASSERT_EQ(lyrics.GetCount(), 2);
    const Bytes expected = [&] {
        Bytes both = MakeVerse("", {}, {});
        both.insert(both.end(), verse.begin(), verse.end());
        return both;
    }();
    EXPECT_EQ(Content(lyrics), expected);
}

TEST(LyricVerse, CountsThatCannotDescribeARecordAreABadFile)
{
    struct Case
    {
        const char* what;
        int16_t syllables;
        int16_t textLength;
        int16_t fonts;
    };
    const Case kCases[] = {
        {"negative syllable count", -1, 2, 0},       {"negative text length", 1, -2, 0},
        {"text longer than a record", 0, 32760, 0},  {"negative font count", 1, 2, -1},
        {"tables longer than a record", 1, 2, 4090},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CMemFile file;
        {
            CChunkStream stream;
            stream.SetFile(&file);
            stream.BeginChunk(ChunkTag("LYRC"));
            stream.WriteLong(60);
            stream.WriteShort(1);
            stream.WriteShort(60);
            stream.WriteByte(13);
            stream.WriteBytes("\0\0\0\0\0\0", 6);
            stream.WriteShort(c.syllables);
            stream.WriteShort(c.textLength);
            const char zeros[38] = {};
            stream.WriteBytes(zeros, sizeof(zeros));
            stream.WriteBytes("ab", 2);
            stream.WriteShort(c.fonts);
            stream.WriteBytes(zeros, sizeof(zeros));
            stream.EndChunk();
        }
        CLyricArray lyrics;
        // Cleared for each case, so that a code left by the case before cannot satisfy the check
        // below.
        gErrorCode = 0;
        EXPECT_THROW(ReadLyrics(file.GetBytes(), lyrics), CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
    }
}

TEST(LyricVerse, StoredTextsAreEndedAndTextWithoutSyllablesIsNotStored)
{
    // A name of 32 characters keeps 31; text without syllables is not in the file and reads back
    // as zero bytes, never as what the memory held.
    Bytes verse = MakeVerse("abc", {}, {});
    // Fills the whole field and leaves no end byte, so the 31 characters checked below show that
    // the stored form puts one in.
    std::memset(AsVerse(verse).Rec().name, 'n', CLyricLine::kNameSize);
    const Bytes stored = WriteLyrics({verse});
    ASSERT_EQ(stored.size(), 14u + 52u);
    EXPECT_EQ(stored[14 + 13], 3) << "the text length is kept";
    CLyricArray lyrics;
    ReadLyrics(stored, lyrics);
    CLyricLine& read = lyrics.GetItem(0)->As<CLyricLine>();
    // The record still makes room for the 3 characters that its text length promises: 50 + 3 = 53.
    // Those bytes have no source in the file and must be zero.
    EXPECT_EQ(read.GetRecordLength(), 53);
    EXPECT_EQ(read.GetName(), std::string(31, 'n'));
    const unsigned char* text = read.Bytes() + CLyricLine::kFixedLength;
    EXPECT_EQ(Bytes(text, text + 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(read.GetText(), "");
}

// A verse whose counts ask for more than its record holds must not be read through its tables. The
// intact record is 50 + 5 + 2 + 8 + 12 = 77 bytes; 40 syllables alone would take 240, and 900
// fonts 7200.
TEST(LyricVerse, OlderVerseWhoseCountsDoNotFitLosesItsText)
{
    struct Case
    {
        const char* what;
        int16_t syllables;
        int16_t fonts;
    };
    const Case kCases[] = {{"syllables past the record", 40, 1}, {"fonts past the record", 2, 900}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Bytes verse = MakeVerse("la-la", {{0, {0, 12, 0, 0}}}, {{0, 2}, {3, 2}});
        CLyricLine& line = AsVerse(verse);
        line.Rec().syllableCount = c.syllables;
        // The font count lies right behind the 5 characters of text, at the odd offset 55, so it
        // is copied in bytewise instead of being written through a pointer to a 16-bit number.
        std::memcpy(verse.data() + CLyricLine::kFixedLength + 5, &c.fonts, 2);
        TLyricTables tables;
        EXPECT_FALSE(line.GetTables(tables));
        EXPECT_EQ(line.GetSyllable(0), nullptr);
        // With unusable counts the length comes from the record itself and not from the counts, so
        // the computed end still matches the bytes that are there.
        EXPECT_EQ(line.ComputeLength(), int16_t(verse.size())) << "its own length";
        const Bytes stored = WriteLyrics({verse});
        EXPECT_EQ(stored.size(), 14u + 52u) << "written without the text it cannot hold";
        // The counts are cleared even without a font table to map from. After that the computed
        // length falls to the bare fixed part.
        line.UpdateFonts(nullptr);
        EXPECT_EQ(line.Rec().syllableCount, 0);
        EXPECT_EQ(line.Rec().textLength, 0);
        EXPECT_EQ(line.ComputeLength(), 50);
    }
}

// A syllable's range is cut to the text at both ends. Offset 1 with length 10 in "abcd" gives
// "bcd"; offset -3 with length 5 covers -3 to 1, of which 0 and 1 remain, "ab"; offset 9 gives
// nothing. Font index 5 is outside the table of two and reads as 0.
TEST(LyricVerse, SyllablesAreCutToTheTextAndUnknownFontsReadTheFirst)
{
    Bytes verse = MakeVerse("abcd", {{0, {3, 12, 0, 0}}, {2, {4, 12, 0, 0}}},
                            {{1, 10, 5}, {-3, 5, 1}, {9, 2, 0}});
    const CLyricLine& line = AsVerse(verse);
    struct Case
    {
        int syllable;
        std::string text;
        int font;
    };
    const Case kCases[] = {{0, "bcd", 0}, {1, "ab", 1}, {2, "", 0}};
    for (const Case& c : kCases) {
        const TLyricSyllable* syllable = line.GetSyllable(c.syllable);
        ASSERT_NE(syllable, nullptr);
        EXPECT_EQ(line.GetSyllableText(*syllable), c.text) << c.syllable;
        EXPECT_EQ(line.GetSyllableFontIndex(*syllable), c.font) << c.syllable;
    }
    EXPECT_EQ(line.GetSyllable(3), nullptr);
    EXPECT_EQ(line.GetSyllable(-1), nullptr);
}

TEST(LyricVerse, OlderListBindsEveryRecordAsAVerse)
{
    // The older raw form is the records as they lay in memory; whatever a record's kind byte
    // says, the lyric list makes it a verse.
    const Bytes verse = MakeVerse("la-la", {{0, {1, 12, 0, 0}}}, {{0, 2}, {3, 2}}, 1, "One");
    CLyricArray lyrics;
    ASSERT_NE(lyrics.Add(verse.data()), nullptr);
    CMemFile file;
    lyrics.WriteToFile(file, ChunkTag("LYRC"));
    Bytes raw = file.GetBytes();
    // In this raw form the packed records start 12 bytes into the file, and the kind is the third
    // byte of a record. Any kind other than 13 would do here to show that the list overrules it.
    raw[12 + 2] = 29; // the kind byte of the packed record
    CMemFile older(raw.data(), raw.size());
    CLyricArray read;
    read.ReadFromFile(older);
    ASSERT_EQ(read.GetCount(), 1);
    CScoreItem& item = *read.GetItem(0);
    EXPECT_EQ(item.Header().classWord, uint32_t(kClassLyricLine));
    EXPECT_EQ(item.GetKind(), CLyricLine::kKind);
    EXPECT_EQ(item.As<CLyricLine>().GetText(), "la-la");
    EXPECT_EQ(item.ComputeLength(), int16_t(verse.size()));
}

TEST(LyricVerse, NamesAreCutToThirtyOneCharacters)
{
    Bytes verse = MakeVerse("", {}, {});
    AsVerse(verse).SetName("A name that is much longer than thirty-one characters");
    EXPECT_EQ(AsVerse(verse).GetName(), "A name that is much longer than");
    // The 32nd byte stays the end mark, which is why 31 characters are the most a name can have.
    EXPECT_EQ(AsVerse(verse).Rec().name[31], 0);
}

TEST(LyricVerse, FontsAreMappedToThisMachine)
{
    CFontList list;
    list.Build(FakeFaces({{"Times New Roman", kTrueTypeFontType}, {"Arial", kTrueTypeFontType}}));
    CFontList* saved = gFontList;
    gFontList = &list;
    CFontArray table;
    TFontEntry arial{};
    // The table says that the file's font number 7 is the face "Arial". UpdateFonts goes from the
    // number to the face and from there to this machine's number for it in gFontList, so both
    // entries of the verse change together; their sizes are left alone.
    arial.font = 7;
    std::memcpy(arial.face, "Arial", 5);
    table.Add(arial);
    Bytes verse = MakeVerse("la", {{0, {7, 12, 1, 0}}, {1, {7, 10, 0, 0}}}, {{0, 2}});
    AsVerse(verse).UpdateFonts(&table);
    int count = 0;
    const TLyricFont* fonts = AsVerse(verse).GetFontTable(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(fonts[0].font.font, list.FindFace("Arial", false));
    EXPECT_EQ(fonts[1].font.font, list.FindFace("Arial", false));
    EXPECT_EQ(fonts[0].font.size, 12);
    gFontList = saved;
}

// ---- syllables
// ------------------------------------------------------------------------------------

TEST(Lyric, ChunkFormRoundTripsWithItsConnectorBits)
{
    TRecordBuffer buffer(CLyric::kKind, CLyric::kLength);
    TLyricRec& rec = buffer.Item().As<CLyric>().Rec();
    // The two flags are joined with further bits of the same byte, so the check covers the
    // reordering of the whole byte and not just of the flags in use.
    rec.connector = kLyricCentred | kLyricNextBar | 0xA8;
    rec.carried = 0x5A;
    // x and y are stored in fifths: -45 becomes -9 (0xFF, 0xF7) and 600 becomes 120. Both are
    // multiples of 5, without which the round trip below could not give equal bytes. The centre
    // shift is stored unscaled, -7 as 0xFF, 0xF9.
    rec.x = -45;
    rec.y = 600;
    rec.centreShift = -7;
    rec.verse = 2;
    rec.syllable = 11;
    rec.row = 1;
    const Bytes stored = WriteChunk([&](CChunkStream& stream) { buffer.Item().Write(stream); });
    ASSERT_EQ(stored.size(), 24u);
    EXPECT_EQ(stored[10], ToFileBits_1_1_1_5(rec.connector));
    EXPECT_EQ(Bytes(stored.begin() + 12, stored.end()),
              (Bytes{0xFF, 0xF7, 0, 120, 0xFF, 0xF9, 0, 2, 0, 11, 0, 1}));
    // Starts at -1 so that the 0 must come from the round trip, which then has left no bytes of
    // the chunk unread.
    int32_t left = -1;
    const Bytes place = ChunkRoundTrip(buffer.Item(), &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(0, std::memcmp(place.data(), buffer.bytes.data(), CLyric::kLength));

    // A raw record shorter than the syllable's fixed length cannot be used; converting it marks it
    // deleted instead of reading fields past its end.
    TRecordBuffer shortRecord(CLyric::kKind, 20);
    shortRecord.Item().ConvertRaw();
    EXPECT_TRUE(shortRecord.Item().As<CBarItem>().IsDeleted());
}

// A drag is allowed but changes the syllable's own offsets, as the drag test further down shows;
// it does not take the item to another place or leave a copy behind.
TEST(Lyric, IsNeitherCopiedByDragNorMovedElsewhere)
{
    TRecordBuffer buffer(CLyric::kKind, CLyric::kLength);
    EXPECT_FALSE(buffer.Item().CanDragCopy());
    EXPECT_FALSE(buffer.Item().IsMovable());
    EXPECT_TRUE(buffer.Item().IsDraggable());
}

// A score of four bars, two to a system, with one track; the track-bar of the bar a test draws in
// is current. Syllables come from the score's verses.
class LyricDrawing : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        CArtistOnRecording<CArtist>::SetUp();
        // Runs after the base has set up the drawing, and calls Shape() from here and not from a
        // constructor, so that a derived fixture's override is the one used.
        Restart();
    }
    void TearDown() override
    {
        // The score goes first, while what the base class set up still exists.
        m_score.reset();
        CArtistOnRecording<CArtist>::TearDown();
    }
    virtual TScoreShape Shape() const
    {
        TScoreShape shape;
        shape.bars = 4;
        shape.barsPerLine = 2;
        return shape;
    }

    // A fresh score; each bar's note area is its drawn width.
    void Restart()
    {
        // The old score is destroyed before the new one is built. Assigning alone would construct
        // the second while the first still lived.
        m_score.reset();
        m_score = std::make_unique<CTestScore>(Shape());
        for (int b = 0; b < Shape().bars; ++b) {
            CBar& bar = m_score->Bar(b);
            // What is left of the bar's width after its prefix, so that positions spread over the
            // part where notes can stand.
            bar.SetNoteWidth(int16_t(bar.GetWidth() - bar.Rec().prefixWidth));
        }
    }
    CTestScore& Test() { return *m_score; }
    void AddVerse(const Bytes& verse)
    {
        ASSERT_NE(Test().Score().GetLyricArray()->Add(verse.data()), nullptr);
    }
    CLyricLine& Verse(int i) { return *Test().Score().GetLyricLine(int16_t(i)); }
    void AddNote(int bar, int16_t position, int voice = 0, bool tied = false)
    {
        CBarItem* item = Test().TrkBar(0, bar).InsertNewItem(144, position);
        ASSERT_NE(item, nullptr);
        // The position is set again on the item itself; InsertNewItem is given it as well, for the
        // place in the bar's run.
        item->SetPosition(position);
        item->SetVoice(voice);
        CRawNote& note = item->As<CRawNote>();
        note.Rec().headCount = 1;
        if (tied) {
            // The head is a copy, so the tie flag counts only once the head is written back. The
            // head count is set before, since head 0 has to exist.
            THeadRec head = note.GetHead(0);
            head.ties |= kHeadTieStart;
            note.SetHead(0, head);
        }
    }
    // The syllable is added last: its address holds until the bar's run changes.
    CLyric& AddLyric(int bar, int16_t position, uint8_t connector, int16_t syllable,
                     int16_t verse = 0)
    {
        CBarItem* item = Test().TrkBar(0, bar).InsertNewItem(CLyric::kKind, position);
        // Only an EXPECT: the fatal ASSERT form returns without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_NE(item, nullptr);
        item->SetPosition(position);
        CLyric& lyric = item->As<CLyric>();
        lyric.Rec().connector = connector;
        lyric.Rec().syllable = syllable;
        lyric.Rec().verse = verse;
        return lyric;
    }
    void MakeCurrent(int bar)
    {
        // To be called once the bar is filled and before drawing. The earlier records are cleared,
        // so the counts in a test are those of the drawing that follows.
        Test().TrkBar(0, bar).MakeCurrent();
        m_dc.ClearRecords();
    }
    // The anchor of a syllable at the position with no x offset, and its baseline on verse line 0.
    int AnchorX(int bar, int position) { return Test().Bar(bar).PosToX(position) + Half(); }
    // The argument is the system the staff is in, not the verse's row. 600 is the offset from the
    // staff for a syllable whose own y is 0.
    int Baseline(int line = 0) { return Test().Staff(line, 0).OffsetToY(600); }
    int Half() { return Test().Staff(0, 0).GetLineSpacing() / 2; }
    int Spacing() { return Test().Staff(0, 0).GetLineSpacing(); }
    std::vector<TDrawRecord> Lines() { return Records(TDrawRecord::kLine); }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const TDrawRecord& r : Records(TDrawRecord::kText))
            texts.push_back(r.text);
        return texts;
    }

    std::unique_ptr<CTestScore> m_score;
    CMarkDragHost m_host;
};

TEST_F(LyricDrawing, SyllableIsCentredOnItsCachedWidthUnderItsNote)
{
    AddVerse(MakeVerse("Hal-le-lu-jah", {}, {{0, 3}, {4, 2}}));
    AddNote(0, 100);
    CLyric& lyric = AddLyric(0, 100, 0, 0);
    MakeCurrent(0);
    lyric.Draw();
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Hal");
    // Three characters of 10 units each. Half of the 30 is taken from the anchor to centre the
    // text, hence the 15 below.
    EXPECT_EQ(Verse(0).GetSyllable(0)->width, 30) << "measured once and kept in the verse";
    EXPECT_EQ(texts[0].points[0].x, AnchorX(0, 100) - 15);
    EXPECT_EQ(texts[0].points[0].y, Baseline());
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(lyric.IsDeleted());
}

TEST_F(LyricDrawing, MissingVerseOrSyllableDeletesTheSyllable)
{
    AddVerse(MakeVerse("la", {}, {{0, 2}}));
    AddVerse(MakeVerse("", {}, {}, 1));
    struct Case
    {
        int16_t verse;
        int16_t syllable;
    };
    // In turn: past the last syllable, before the first, a verse that exists but has no text, and
    // a verse that is not in the list. Each ends in the same way: nothing is drawn and the
    // syllable is marked deleted.
    const Case kCases[] = {{0, 1}, {0, -1}, {1, 0}, {2, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.verse * 10 + c.syllable);
        CLyric& lyric = AddLyric(0, 0, kLyricLine, c.syllable, c.verse);
        MakeCurrent(0);
        lyric.Draw();
        EXPECT_TRUE(m_dc.GetRecords().empty());
        EXPECT_TRUE(lyric.IsDeleted());
        RECT bounds{1, 1, 1, 1};
        lyric.GetBounds(bounds);
        EXPECT_TRUE(IsRectEmpty(bounds));
    }
}

TEST_F(LyricDrawing, CentredSyllableSitsBetweenItsNoteAndTheNext)
{
    for (bool nextNote : {true, false}) {
        SCOPED_TRACE(nextNote);
        // Each case needs a new score, since the note at 512 would otherwise still be there when
        // the case without a next note runs.
        Restart();
        AddVerse(MakeVerse("la", {}, {{0, 2}}));
        AddNote(0, 0);
        if (nextNote)
            AddNote(0, 512);
        CLyric& lyric = AddLyric(0, 0, kLyricCentred, 0);
        MakeCurrent(0);
        lyric.Draw();
        const int x0 = AnchorX(0, 0);
        const int next = nextNote ? Test().Bar(0).PosToX(512) : x0;
        // The middle of the span from half a space right of the anchor to the next note, rounded
        // by the + 1. With an anchor at 100, a half space of 3 and the next note at 200 it is 103
        // + 98 / 2 = 152. With no next note the span ends at the anchor, and the centre stays
        // close to it.
        const int centre = x0 + Half() + (next - x0 - Half() + 1) / 2;
        const auto texts = Records(TDrawRecord::kText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].points[0].x, centre - 10);
        if (!nextNote) {
            EXPECT_NEAR(centre, x0, Half()) << "on its own note";
        }
    }
}

TEST_F(LyricDrawing, HyphenLineRunsToTheNextUntiedNoteOfItsVoice)
{
    AddVerse(MakeVerse("Hal-le", {}, {{0, 3}}));
    AddNote(0, 0);
    AddNote(0, 300, 1);       // another voice
    AddNote(0, 600, 0, true); // tied: drawing takes it all the same
    CLyric& lyric = AddLyric(0, 0, kLyricLine, 0);
    MakeCurrent(0);
    // The argument says whether a tied note may end the search. The note at 300 is passed over for
    // its voice; with tied notes refused as well, the bar has no candidate left and the answer is
    // kNoNote.
    EXPECT_EQ(lyric.NextNoteX(true), Test().Bar(0).PosToX(600));
    EXPECT_EQ(lyric.NextNoteX(false), CLyric::kNoNote);
    lyric.Draw();
    // The text is centred, so it starts 15 left of the anchor and ends 30 further on. The line
    // leaves half a space after it and runs one space past the x of the next note.
    const int textEnd = AnchorX(0, 0) - 15 + 30;
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0].x, textEnd + Half());
    EXPECT_EQ(lines[0].points[1].x, Test().Bar(0).PosToX(600) + Spacing());
    EXPECT_EQ(lines[0].points[0].y, Baseline());
}

TEST_F(LyricDrawing, ExtenderOnlySyllableDrawsItsLineButNoText)
{
    // The syllable is the single character "_" at index 4. It stands for the line alone and takes
    // no width, so the line starts half a space from the anchor and not from the end of a text.
    AddVerse(MakeVerse("love_", {}, {{4, 1}}));
    AddNote(0, 0);
    AddNote(0, 512);
    CLyric& lyric = AddLyric(0, 0, kLyricLine, 0);
    MakeCurrent(0);
    lyric.Draw();
    EXPECT_TRUE(Texts().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0].x, AnchorX(0, 0) + Half());
}

TEST_F(LyricDrawing, LineThatWouldNotRunRightIsNotDrawn)
{
    // Eleven characters are 110 wide and reach 55 right of the anchor. The line would have to
    // start behind that but end near a note just 4 positions on, so it is left out and the text
    // stays.
    AddVerse(MakeVerse("Mississippi", {}, {{0, 11}}));
    AddNote(0, 0);
    AddNote(0, 4); // closer than the text is long
    CLyric& lyric = AddLyric(0, 0, kLyricLine, 0);
    MakeCurrent(0);
    lyric.Draw();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Mississippi"});
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LyricDrawing, BoldFontsDrawThickerLines)
{
    for (uint8_t style : {uint8_t(0), kFontStyleBold, uint8_t(kFontStyleBold | kFontStyleItalic)}) {
        SCOPED_TRACE(int(style));
        Restart();
        AddVerse(MakeVerse("la", {{0, {-1, 12, style, 0}}}, {{0, 2}}));
        CLyric& lyric = AddLyric(0, 0, kLyricLine, 0);
        MakeCurrent(0);
        TLyricPlacement placement;
        ASSERT_TRUE(lyric.Place(placement, false));
        // The thicker pen belongs to a style of bold and nothing else; bold with italic gets 15
        // like the plain style.
        EXPECT_EQ(placement.pen, style == kFontStyleBold ? 20 : 15);
    }
}

TEST_F(LyricDrawing, JoinerMarksAreHiddenAndFontsChangeInsideASyllable)
{
    // A joined verse: "^" is not drawn; the second font starts at text index 3.
    AddVerse(MakeVerse("ab^cd", {{0, {-1, 12, 0, 0}}, {3, {-1, 12, kFontStyleBold, 0}}}, {{0, 5}}));
    Verse(0).Rec().joiner = 1;
    CLyric& lyric = AddLyric(0, 0, 0, 0);
    MakeCurrent(0);
    lyric.Draw();
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "ab");
    EXPECT_EQ(texts[1].text, "cd");
    // Font offsets count the hidden mark: in "ab^cd" the "c" is index 3. The mark has no width
    // either, so the second piece starts right after the 20 units of "ab".
    EXPECT_EQ(texts[1].points[0].x, texts[0].points[0].x + 20);
}

TEST_F(LyricDrawing, SelectionBoxIsTheBoundsAndTheHitArea)
{
    AddVerse(MakeVerse("Hal-le", {}, {{0, 3}}));
    AddNote(0, 0);
    CLyric& lyric = AddLyric(0, 0, 0, 0);
    lyric.Select();
    MakeCurrent(0);
    lyric.Draw();
    const auto boxes = Records(TDrawRecord::kRectangle);
    ASSERT_EQ(boxes.size(), 1u);
    RECT bounds;
    lyric.GetBounds(bounds);
    // The box is as wide as the text, 30 units about the anchor, and encloses the baseline.
    // Drawing, bounds and hit test have to agree on it, or a click would miss what the user sees
    // marked.
    EXPECT_EQ(bounds.left, AnchorX(0, 0) - 15);
    EXPECT_EQ(bounds.right, AnchorX(0, 0) + 15);
    EXPECT_EQ(boxes[0].rect.left, bounds.left);
    EXPECT_EQ(boxes[0].rect.top, bounds.top);
    EXPECT_LT(bounds.top, Baseline());
    EXPECT_GT(bounds.bottom, Baseline());
    EXPECT_TRUE(lyric.HitTest(bounds.left + 1, Baseline()));
    EXPECT_FALSE(lyric.HitTest(bounds.right + 1, Baseline()));
    gPrinting = 1;
    m_dc.ClearRecords();
    lyric.Draw();
    EXPECT_TRUE(Records(TDrawRecord::kRectangle).empty()) << "not on paper";
}

TEST_F(LyricDrawing, LineIntoTheNextBarEndsAtItsFirstNote)
{
    AddVerse(MakeVerse("la", {}, {{0, 2}}));
    AddNote(1, 200);
    CLyric& lyric = AddLyric(0, 800, kLyricLine | kLyricNextBar, 0);
    MakeCurrent(0);
    // Both bars are in the same system, so the x found in bar 1 can end a line begun in bar 0. The
    // kLyricNextBar bit is what lets the search leave the syllable's bar.
    EXPECT_EQ(lyric.NextNoteX(true), Test().Bar(1).PosToX(200));
    lyric.Draw();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[1].x, Test().Bar(1).PosToX(200) + Spacing());
}

TEST_F(LyricDrawing, LineAtTheEndOfASystemGoesOnInTheNext)
{
    AddVerse(MakeVerse("la", {}, {{0, 2}}));
    AddNote(2, 300);
    CLyric& lyric = AddLyric(1, 800, kLyricLine | kLyricNextBar, 0);
    MakeCurrent(1);
    lyric.Draw();
    const auto lines = Lines();
    // Bar 1 closes the first system, so the line comes in two pieces: up to the right edge of bar
    // 1, then from the left edge of bar 2 to its first note, at the baseline of the second system.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points[1].x, Test().Bar(1).GetRight());
    EXPECT_EQ(lines[1].points[0].x, Test().Bar(2).GetLeft());
    EXPECT_EQ(lines[1].points[1].x, Test().Bar(2).PosToX(300) + Spacing());
    EXPECT_EQ(lines[1].points[0].y, Baseline(1));
}

class LyricOnPages : public LyricDrawing
{
protected:
    TScoreShape Shape() const override
    {
        TScoreShape shape;
        shape.bars = 4;
        shape.barsPerLine = 2;
        // One system to a page puts bar 2 on another page than bar 1, with the same bars and
        // systems as in the base fixture.
        shape.linesPerPage = 1;
        return shape;
    }
};

TEST_F(LyricOnPages, LineDoesNotGoOnOntoTheNextPage)
{
    AddVerse(MakeVerse("la", {}, {{0, 2}}));
    AddNote(2, 300);
    CLyric& lyric = AddLyric(1, 800, kLyricLine | kLyricNextBar, 0);
    MakeCurrent(1);
    lyric.Draw();
    // The one line is the piece in bar 1; the second piece, which the same notes give when both
    // systems share a page, is missing.
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(LyricDrawing, InTheLastBarTheNextNoteIsTheBarsEnd)
{
    AddVerse(MakeVerse("la", {}, {{0, 2}}));
    CLyric& lyric = AddLyric(3, 0, kLyricNextBar, 0);
    MakeCurrent(3);
    // With the next-bar bit set but no bar to follow, the search answers with the bar's right edge
    // and not with kNoNote, so a line still has an end.
    EXPECT_EQ(lyric.NextNoteX(true), Test().Bar(3).GetRight());
}

TEST_F(LyricDrawing, DragsAndNudgesMoveTheOffsets)
{
    AddVerse(MakeVerse("la", {}, {{0, 2}}));
    CLyric& lyric = AddLyric(0, 0, 0, 0);
    MakeCurrent(0);
    m_host.m_dx = 3;
    m_host.m_dy = -2;
    // MarkDrag() hands over the record of the host made last, which is this fixture's m_host, with
    // the step set just above. The offsets are kept in layout units, so they are turned back into
    // device units to compare.
    lyric.DragBy(MarkDrag());
    const CStaff& staff = Test().Staff(0, 0);
    EXPECT_EQ(staff.ToDeviceUnits(lyric.Rec().x), 3);
    EXPECT_EQ(staff.ToDeviceUnits(lyric.Rec().y), -2);
    EXPECT_EQ(lyric.GetXOffset(), lyric.Rec().x);
    // Both offsets go back to 0 so that the nudge is measured by itself. A positive vertical nudge
    // means up and therefore lowers y, whereas the drag's step has the sign of y itself.
    lyric.SetXOffset(0);
    lyric.Rec().y = 0;
    lyric.Nudge(1, 1);
    EXPECT_EQ(staff.ToDeviceUnits(lyric.Rec().x), 1) << "right by one point";
    EXPECT_EQ(staff.ToDeviceUnits(lyric.Rec().y), -1) << "up by one point";
}

} // namespace
