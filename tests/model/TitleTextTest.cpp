// Title-page, header and footer blocks: their stored form, the fields of their text and where
// they are drawn.
#include "DocTestSupport.h"
#include "RecordTestSupport.h"
#include "notation/ArtistTestSupport.h"

#include "foundation/Errors.h"
#include "model/TitleText.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(TitleText, StoredLineCountsLeaveRoomForTheZero)
{
    struct Case
    {
        int length;
        int count;
    };
    // The count is the length plus the terminator, rounded up to an even number and at most 64: 7
    // gives 8, 0 gives 1 and then 2, and 62 gives 63 and then 64. A length of 63 fits exactly.
    const Case kCases[] = {{7, 8}, {5, 6}, {0, 2}, {62, 64}, {63, 64}};
    for (const Case& c : kCases)
        EXPECT_EQ(TTitleText::StoredCount(c.length), c.count) << c.length;
}

TEST(TitleText, ChunkKeepsEveryFieldOfTheBlock)
{
    TTitleText footer;
    footer.Init(TTitleText::kFooter, TTitleText::kAlignRight);
    // The header fields and offsets all get different values, so a pair exchanged between writing
    // and reading would be noticed.
    footer.alternate = 1;
    footer.firstPage = 2;
    footer.pageNumberOffset = 4;
    footer.xOffset = 100;
    footer.yOffset = -360;
    footer.SetText(0, "Page #P of 9");
    footer.lines[0].style = TFontSpec{3, 10, 2, 0};
    const TBytes bytes = WriteChunk([&](CChunkStream& s) { footer.Write(s); });
    // Tag, length, reserved, kind, alignment, two offsets, three header fields, count 12 + 2.
    ASSERT_EQ(bytes.size(), std::size_t(8 + 1 + 1 + 2 * 6 + 2 + 14 + 6));
    // Index 9 is past the 8-byte chunk header and the reserved byte.
    EXPECT_EQ(bytes[9], TTitleText::kFooter);
    TTitleText read;
    // Initialised as another kind of block, so the checks below pass only if reading overwrites
    // it.
    read.Init(TTitleText::kTitle, 0);
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    read.Read(stream);
    EXPECT_EQ(read.kind, TTitleText::kFooter);
    EXPECT_EQ(read.alternate, 1);
    EXPECT_EQ(read.firstPage, 2);
    EXPECT_EQ(read.pageNumberOffset, 4);
    EXPECT_EQ(read.xOffset, 100);
    EXPECT_EQ(read.yOffset, -360);
    EXPECT_STREQ(read.lines[0].text, "Page #P of 9");
    EXPECT_EQ(read.lines[0].style.font, 3);
    EXPECT_EQ(read.lines[0].style.style, 2);
}

TEST(TitleText, LineWithoutItsZeroIsRefused)
{
    TTitleText block;
    block.Init(TTitleText::kHeader, 0);
    block.SetText(0, "abc");
    TBytes bytes = WriteChunk([&](CChunkStream& s) { block.Write(s); });
    // count 4 -> 66: more than the line holds.
    bytes[8 + 14] = 0;
    // The count sits 14 bytes into the chunk's data, after two single bytes and six 16-bit fields,
    // high byte first. "abc" was stored with 4; 66 exceeds the 64 a line can hold.
    bytes[8 + 15] = 66;
    TTitleText read;
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    EXPECT_THROW(read.Read(stream), CException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
}

TEST(TitleText, FooterNamesThePageNumber)
{
    TTitleText footer;
    footer.Init(TTitleText::kFooter, TTitleText::kAlignCentre);
    struct Case
    {
        const char* text;
        int offset;
        const char* expanded;
    };
    // The offset is added to the page's own number, so 1 + 4 gives 5. Either case of the letter
    // works, while an unknown code and a lone # at the end are copied unchanged.
    const Case kCases[] = {
        {"Page #P", 0, "Page 1"},
        {"Page #P", 4, "Page 5"},
        {"Page #p", 0, "Page 1"},
        {"#x and #", 0, "#x and #"},
    };
    for (const Case& c : kCases) {
        footer.SetText(0, c.text);
        footer.pageNumberOffset = int16_t(c.offset);
        char text[80];
        footer.ExpandText(0, text, sizeof text);
        EXPECT_STREQ(text, c.expanded) << c.text;
    }
}

class TitleTextDrawing : public CArtistOnRecording<CArtist>
{
};

TEST_F(TitleTextDrawing, AlternatingHeaderSwapsSidesOnEveryOtherPage)
{
    TScoreShape shape;
    // Eight bars at two per system make four systems, and two systems per page give the two pages
    // needed here.
    shape.bars = 8;
    shape.barsPerLine = 2;
    shape.linesPerPage = 2;
    auto doc = MakeDocument(shape);
    TTitleText header;
    header.Init(TTitleText::kHeader, TTitleText::kAlignLeft);
    header.alternate = 1;
    header.SetText(0, "Sonatina");
    CPage& first = *doc->GetScore().GetPage(0);
    CPage& second = *doc->GetScore().GetPage(1);
    const RECT margin = first.GetMarginRect();
    header.DrawHeaderFooter(first);
    // The block is left-aligned, so the first page puts it one unit inside the left margin. The
    // second page mirrors it to one unit inside the right margin.
    EXPECT_EQ(header.bounds.left, margin.left + 1);
    header.DrawHeaderFooter(second);
    EXPECT_EQ(header.bounds.right, margin.right - 1);
    std::vector<TDrawRecord> texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Sonatina");

    // Before its first page the block draws nothing.
    header.firstPage = 1;
    // Clears the two texts drawn above, so the empty result speaks for this call alone. The page
    // has index 0, which is below firstPage.
    m_dc.ClearRecords();
    header.DrawHeaderFooter(first);
    EXPECT_TRUE(Records(TDrawRecord::kText).empty());
}

TEST_F(TitleTextDrawing, TitleBlockIsAsHighAsItsLines)
{
    auto doc = MakeDocument();
    TTitleText title;
    title.Init(TTitleText::kTitle, TTitleText::kAlignCentre);
    title.SetText(0, "Big");
    title.lines[0].style.size = 24;
    title.SetText(1, "small");
    CPage& page = *doc->GetScore().GetPage(0);
    // Passed as a variable because Draw changes it: the bottom starts at 756 and ends at the
    // bottom of the block.
    RECT rect{36, 36, 576, 756};
    title.Draw(rect, page);
    TFontMetrics big{};
    TFontMetrics small{};
    // The expected height is taken from the artist with the same fonts, so no font measurements
    // are fixed in the test. The second line was given no size and is measured at 12.
    m_artist.SetFont(title.lines[0].style.font, 24, 0);
    m_artist.GetFontMetrics(big);
    m_artist.SetFont(title.lines[1].style.font, 12, 0);
    m_artist.GetFontMetrics(small);
    EXPECT_EQ(title.bounds.top, 36);
    // The leading of the first line separates it from the second; the last line adds none.
    EXPECT_EQ(title.bounds.bottom - title.bounds.top,
              big.ascent + big.descent + big.leading + small.ascent + small.descent);
    EXPECT_EQ(rect.bottom, title.bounds.bottom);
    EXPECT_EQ(Records(TDrawRecord::kText).size(), 2u);
}
