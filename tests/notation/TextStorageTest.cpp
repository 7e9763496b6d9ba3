// Text items in the chunk form inside "BDAT" and in the older packed form: what is written is
// read back exactly, and counts that do not fit their record are refused without reading past it.
#include "FakeFaces.h"
#include "TextTestSupport.h"

#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/PackedItems.h"
#include "model/PageText.h"
#include "notation/FontArray.h"
#include "notation/FontList.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

namespace {

// Writes text records to a chunk, reads them back and compares the bytes, then feeds in records
// whose counts or lengths do not fit and expects them back marked deleted. WriteRecord and
// ReadRecord are the two halves of the chunk path, while WriteRaw composes a record field by field
// so that its counts can contradict its length. In the packed form bad counts pass through
// unpacking unchanged and are caught later, when UpdateFonts runs. The last test follows font
// numbers from a file's table to the global font list, which it replaces while it runs.
std::vector<unsigned char> WriteRecord(CScoreItem& item)
{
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

// Reads one record of a chunk into a place of the largest record's size; the bytes of the chunk
// left unread go to `left`.
CText& ReadRecord(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& place,
                  int32_t& left)
{
    // The extra byte lets a test look just behind even the longest record, and the 0xEE filling
    // shows whether anything was written there.
    place.assign(std::size_t(kMaxRecordLength) + 1, 0xEE);
    // Read needs a constructed item to work on; the kind stored in the record then makes it a
    // text.
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    auto* item = reinterpret_cast<CScoreItem*>(place.data());
    item->Read(stream);
    left = stream.GetBytesLeft();
    // The result points into `place`, so the caller must keep that vector alive and unchanged
    // while using it.
    return *reinterpret_cast<CText*>(place.data());
}

TTextSpec RunsSpec()
{
    TTextSpec spec;
    spec.characters = "Dolce\r\ncantabile";
    spec.style =
        kTextFramed | (kTextAlignCentre << kTextAlignShift) | (kTextSystem << kTextTypeShift);
    // Starts are character offsets. "Dolce" and the two line-break characters take 0 to 6, so the
    // second run and the second line both begin at 7, and the two tables have to agree with the
    // text.
    spec.runs = {{0, {3, 14, kFontStyleItalic, 0}}, {7, {1, 12, 0, 0}}};
    spec.lines = {{0, 415, 300, 240}, {7, 900, 300, 240}};
    return spec;
}

TEST(TextStorage, ChunkFormRoundTrips)
{
    struct Case
    {
        const char* what;
        TTextSpec spec;
    };
    TTextSpec single;
    single.characters = "Allegro";
    single.style = kTextSingleStyle | kTextOpaque | (kTextRehearsal << kTextTypeShift);
    single.font = TFontSpec{2, 18, kFontStyleBold, 0};
    // The offsets need more than 16 bits and a sign: 35000 is above 32767, and -1250 must not come
    // back positive.
    single.x = -1250;
    single.y = 35000;
    TTextSpec empty;
    empty.characters = "";
    const Case kCases[] = {
        {"single style", single}, {"runs and lines", RunsSpec()}, {"empty", empty}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CTextRecord record(c.spec);
        TTextRec& rec = record.Text().Rec();
        // The fields get different values, so that two of them swapped, or one dropped, in writing
        // or reading would fail the byte comparison below.
        rec.item.time = 960;
        rec.item.position = 300;
        rec.placement = 0x5B;
        rec.frameStart[0] = 7;
        rec.frameStart[1] = 9;
        rec.frameValues[0] = -35;
        rec.frameValues[1] = 60;
        rec.frameMarginH = 100;
        rec.frameMarginV = 45;
        rec.framePen = 40;
        rec.pageIndex = 3;
        const auto bytes = WriteRecord(record.Text());
        std::vector<unsigned char> place;
        int32_t left = -1;
        CText& back = ReadRecord(bytes, place, left);
        EXPECT_EQ(left, 0);
        // A wrong length ends the test here, before the comparison below, which is meaningful only
        // when both records are equally long.
        ASSERT_EQ(back.Header().length, record.Length());
        EXPECT_EQ(0, std::memcmp(place.data(), record.Bytes(), std::size_t(record.Length())));
        EXPECT_FALSE(back.IsDeleted());
    }
}

TEST(TextStorage, LongerRecordIsPaddedWithZerosAndReadBackToItsContent)
{
    TTextSpec spec = RunsSpec();
    spec.padding = 10;
    CTextRecord record(spec);
    const int16_t needed = record.Text().ComputeLength();
    // ComputeLength counts the content alone, so it leaves out the 10 bytes of padding that the
    // header's length includes.
    EXPECT_EQ(needed, record.Length() - 10);
    const auto bytes = WriteRecord(record.Text());
    // The writer keeps to the header's length, so the spare bytes are in the file and have to be
    // zeros instead of whatever memory held.
    for (std::size_t i = bytes.size() - 10; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    std::vector<unsigned char> place;
    int32_t left = -1;
    CText& back = ReadRecord(bytes, place, left);
    EXPECT_EQ(left, 0);
    // The reader consumes the padding, leaving nothing in the chunk, but sets the length to the
    // content. Such a record therefore gets shorter on its first round trip.
    EXPECT_EQ(back.Header().length, needed);
    EXPECT_EQ(back.GetText(), "Dolce\r\ncantabile");
}

// A text record written field by field as the file has it, with the counts given.
struct TRawText
{
    int16_t length; // the header's length (in memory)
    bool singleStyle;
    // This is the count the record claims. It is separate from the number of characters written,
    // so that a test can make the two disagree.
    int16_t textLength;
    int characters;   // bytes of characters actually written
    int16_t runCount; // written when there is room
    int16_t lineCount;
};

std::vector<unsigned char> WriteRaw(const TRawText& raw)
{
    CMemFile file;
    {
        CChunkStream stream;
        stream.SetFile(&file);
        stream.BeginChunk(0);
        stream.WriteShort(raw.length);
        stream.WriteByte(CText::kKind);
        stream.WriteByte(0);
        stream.WriteByte(0);
        stream.WriteByte(0);
        stream.WriteShort(0);
        stream.WriteShort(0);
        // The common fields take 14 bytes in memory although only 10 are written above, so the
        // room for the text's own fields is counted from the memory size.
        int body = raw.length - 14;
        // A field that no longer fits is left out, but a smaller one after it may still go in.
        // With length 30 the 16 bytes take two single bytes, three longs and, after the fourth
        // long is skipped, one short.
        auto put = [&](int n, auto write) {
            if (body >= n) {
                write();
                body -= n;
            }
        };
        put(1, [&] {
            // The file orders the style bits differently from memory, so the byte has to be
            // converted before it is written.
            stream.WriteByte(ToFileBits_1_1_1_2_3(raw.singleStyle ? kTextSingleStyle : 0));
        });
        put(1, [&] { stream.WriteByte(0); });
        // The fixed fields are 1 + 1 + 16 + 2 + 10 + 2 + 2 = 34 bytes, which with the 14 common
        // ones make the 48 that the lengths in these tests start from.
        for (int i = 0; i < 4; ++i)
            put(4, [&] { stream.WriteLong(20); });
        put(2, [&] { stream.WriteShort(0); });
        for (int i = 0; i < 5; ++i)
            put(2, [&] { stream.WriteShort(0); });
        put(2, [&] { stream.WriteShort(0); });
        put(2, [&] { stream.WriteShort(raw.textLength); });
        // The last character written is the zero, so 4 characters mean "aaa" and its end.
        for (int i = 0; i < raw.characters; ++i)
            put(1, [&] { stream.WriteByte(i + 1 == raw.characters ? 0 : 'a'); });
        put(2, [&] { stream.WriteShort(raw.runCount); });
        put(2, [&] { stream.WriteShort(raw.lineCount); });
        // Filling up to the stated length makes the chunk as long as the header claims, so any
        // fault is in the counts and not in missing data.
        for (; body > 0; --body)
            stream.WriteByte(0);
        stream.EndChunk();
        stream.Flush();
    }
    return file.GetBytes();
}

// Worked cases: in a single-style record of 54 bytes, 48 + 4 leave 2 where the font spec needs 6.
// At 53 only 1 byte is left for the 2-byte run count. At 56 both counts fit exactly, so even one
// 8-byte line goes past the end.
TEST(TextStorage, CountsBeyondTheRecordMarkItDeletedWithoutReadingPastIt)
{
    struct Case
    {
        const char* what;
        TRawText raw;
    };
    // A good several-style text of 4 characters with no runs or lines has length 48 + 4 + 4.
    const Case kCases[] = {
        {"shorter than the fixed part", {30, true, 0, 0, 0, 0}},
        {"text length past the end", {56, false, 400, 4, 0, 0}},
        {"negative text length", {56, false, -2, 4, 0, 0}},
        {"no room for the font spec", {54, true, 4, 4, 0, 0}},
        {"run count past the end", {56, false, 4, 4, 3, 0}},
        {"negative run count", {56, false, 4, 4, -1, 0}},
        {"line count past the end", {56, false, 4, 4, 0, 1}},
        {"no room for the run count", {53, false, 4, 4, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto bytes = WriteRaw(c.raw);
        std::vector<unsigned char> place;
        int32_t left = -1;
        CText& back = ReadRecord(bytes, place, left);
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(back.IsDeleted());
        // A refused record keeps its stored length, so that a walk over the records can still step
        // across it.
        EXPECT_EQ(back.Header().length, c.raw.length);
        // The counts of a deleted text cannot be used, so ComputeLength has to fall back on the
        // stored length.
        EXPECT_EQ(back.ComputeLength(), c.raw.length);
        EXPECT_EQ(place[std::size_t(c.raw.length)], 0xEE); // nothing written past the record
    }
}

TEST(TextStorage, TextWithoutItsZeroIsEndedWithinItsLength)
{
    TRawText raw{56, false, 4, 4, 0, 0};
    auto bytes = WriteRaw(raw);
    std::vector<unsigned char> place;
    int32_t left = -1;
    // Replace the zero among the characters: the text is "aaaa" without an end.
    const std::size_t zeroAt = bytes.size() - 4 - 1;
    // The run count and the line count take the last 4 bytes, which puts the closing zero fifth
    // from the end. The check guards this arithmetic should the layout change.
    ASSERT_EQ(bytes[zeroAt], 0);
    bytes[zeroAt] = 'a';
    CText& back = ReadRecord(bytes, place, left);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(back.IsDeleted());
    // The end is forced inside the claimed length by giving up the last character: four bytes
    // "aaaa" become "aaa" and a zero.
    EXPECT_EQ(back.GetText(), "aaa");
}

TEST(TextStorage, PackedFormRoundTripsAndBadCountsAreCaughtWhenConverted)
{
    CTextRecord good(RunsSpec());
    TTextSpec badSpec = RunsSpec();
    CTextRecord bad(badSpec);
    // A line count that reaches past the record.
    TTextTables tables;
    ASSERT_TRUE(bad.Text().GetTables(tables));
    const int16_t tooMany = 50;
    // The line count lies in the two bytes just before the line table. 50 lines of 8 bytes would
    // need 400, while the whole record has 101.
    std::memcpy(bad.Bytes() + tables.linesOffset - 2, &tooMany, 2);

    std::vector<unsigned char> live;
    for (CTextRecord* record : {&good, &bad})
        live.insert(live.end(), record->Bytes(), record->Bytes() + record->Length());
    // The list is closed by a bare item of kEndRecordLength placed after the two texts.
    std::vector<unsigned char> end(kEndRecordLength, 0);
    ConstructItemOfClass(kClassBarItem, end.data());
    live.insert(live.end(), end.begin(), end.end());

    std::vector<unsigned char> packed(live.size(), 0);
    const int32_t packedSize =
        PackItems(live.data(), int32_t(live.size()), packed.data(), int32_t(packed.size()), 3);
    // The 64 spare bytes leave room for a result that is too long, which the size check below
    // would then report.
    std::vector<unsigned char> unpacked(live.size() + 64, 0);
    const int32_t unpackedSize =
        UnpackItems(packed.data(), packedSize, unpacked.data(), int32_t(unpacked.size()), 3);
    ASSERT_EQ(unpackedSize, int32_t(live.size()));
    // The bad line count comes through unchanged, so unpacking alone does not prove that a
    // record's tables can be used.
    EXPECT_EQ(0, std::memcmp(unpacked.data(), live.data(), live.size()));

    auto* first = reinterpret_cast<CText*>(unpacked.data());
    // Records lie end to end, so the length of the first one is the step to the second.
    auto* second = reinterpret_cast<CText*>(unpacked.data() + good.Length());
    // Converting the fonts of the loaded records checks them first.
    first->UpdateFonts(nullptr);
    second->UpdateFonts(nullptr);
    EXPECT_FALSE(first->IsDeleted());
    EXPECT_TRUE(second->IsDeleted());
    // The record keeps its length when it is marked deleted, and whatever follows it stays
    // reachable.
    EXPECT_EQ(second->ComputeLength(), bad.Length());
}

TEST(TextStorage, LengthIsFixedPartPlusContent)
{
    TTextSpec single;
    single.characters = "abc";
    // 48 fixed bytes, "abc" with its zero, and a 6-byte font spec in place of the run and line
    // tables.
    EXPECT_EQ(CTextRecord(single).Text().ComputeLength(), 48 + 4 + 6);
    TTextSpec runs = RunsSpec();
    // 16 characters and the zero make 17; each table is a 2-byte count and two entries of 8 bytes,
    // for a total of 101.
    EXPECT_EQ(CTextRecord(runs).Text().ComputeLength(), 48 + 17 + 2 + 16 + 2 + 16);
}

} // namespace

TEST(TextStorage, PageTextFontsAreMappedToThisMachineLikeTextFonts)
{
    CFontList list;
    list.Build(FakeFaces({{"Times New Roman", kTrueTypeFontType}, {"Arial", kTrueTypeFontType}}));
    CFontList* saved = gFontList;
    gFontList = &list;
    // The file's font table: its index 7 is Arial.
    CFontArray table;
    TFontEntry arial{};
    // 7 has meaning only in the file's table. It is matched by the name "Arial", and the record
    // must end up with the index which that name has in gFontList.
    arial.font = 7;
    // No zero is copied, but the entry was initialised to zeros, so the name is still ended.
    std::memcpy(arial.face, "Arial", 5);
    table.Add(arial);
    const int16_t expected = list.FindFace("Arial", false);
    ASSERT_GE(expected, 0);

    TTextSpec single;
    single.characters = "Page 1";
    single.font = TFontSpec{7, 12, 0, 0};
    TTextSpec styled;
    styled.characters = "ab";
    styled.style = 0;
    styled.runs = {TTextRun{0, {7, 12, 0, 0}}, TTextRun{1, {7, 14, 1, 0}}};
    styled.lines = {TTextLine{0, 200, 240, 160}};
    for (const TTextSpec* spec : {&single, &styled}) {
        CTextRecord record(*spec);
        // The length is taken before the record is constructed anew as a page text and written
        // back afterwards, since constructing need not preserve the header's length.
        const int16_t length = record.Length();
        ConstructItemOfKind(CPageText::kKind, record.Bytes());
        record.Text().Header().length = length;
        auto* item = reinterpret_cast<CScoreItem*>(record.Bytes());
        item->UpdateFonts(&table);
        CText& text = record.Text();
        if (text.IsSingleStyle()) {
            EXPECT_EQ(text.GetSingleFont().font, expected);
            // A single-style text has one font and no run table, so the checks below apply only to
            // the other form.
            continue;
        }
        TTextTables tables;
        ASSERT_TRUE(text.GetTables(tables));
        for (int i = 0; i < tables.runCount; ++i)
            EXPECT_EQ(text.GetRun(tables, i).font.font, expected) << i;
    }
    gFontList = saved;
}
