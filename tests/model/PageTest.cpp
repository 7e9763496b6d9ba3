// The page and its page texts: the "PAGE" chunk, unit conversions, vertical spacing, filling the
// page, which pages show a page text and where, and drawing on the recording surface.
#include "StaffTestSupport.h"

#include "RecordTestSupport.h"
#include "foundation/Errors.h"
#include "model/PageText.h"
#include "model/PageTextArray.h"
#include "notation/FontSpec.h"
#include "notation/Text.h"
#include "platform/Exception.h"

namespace {

// Gives the page's whole chunk as raw bytes: an 8-byte header, then the body, so body offset 0 is
// index 8 of the result. Tests change single bytes in it or compare two results to prove a round
// trip.
std::vector<unsigned char> WritePageOf(CPage& page)
{
    return WriteChunk([&](CChunkStream& stream) { page.Write(stream); });
}

// Reads a chunk back into an existing page. The stream is given only a pointer to the file, so the
// file is declared first and outlives it. A refused chunk leaves here as a CException, which the
// callers expect.
void ReadPageFrom(const std::vector<unsigned char>& bytes, CPage& page)
{
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    page.Read(stream);
}

// The margin corner becomes (0, 0) on reading, so the paper edges move by the 72 margin: left 0 -
// 72 = -72, right 612 - 72 = 540, bottom 792 - 72 = 720. The margin rectangle then spans 612 - 144
// = 468 by 792 - 144 = 648.
TEST(Page, ReadPutsTheMarginCornerAtTheOrigin)
{
    CScoreFixture score;
    CPage* page = score.AddPage(); // 612 x 792, margins 72 all round
    page->Rec().firstLine = 3;
    page->Rec().lineCount = 2;
    page->Rec().storedA = -7;
    page->Rec().staffSpacing = 725;
    auto bytes = WritePageOf(*page);
    ASSERT_EQ(bytes.size(), 8u + CPage::kChunkBodySize);
    CPage* back = score.AddPage();
    ReadPageFrom(bytes, *back);
    RECT paper;
    back->GetBounds(paper);
    EXPECT_EQ(paper.left, -72);
    EXPECT_EQ(paper.top, -72);
    EXPECT_EQ(paper.right, 540);
    EXPECT_EQ(paper.bottom, 720);
    const RECT margins = back->GetMarginRect();
    EXPECT_EQ(margins.left, 0);
    EXPECT_EQ(margins.top, 0);
    EXPECT_EQ(margins.right, 468);
    EXPECT_EQ(margins.bottom, 648);
    EXPECT_EQ(back->Rec().firstLine, 3);
    EXPECT_EQ(back->Rec().lineCount, 2);
    EXPECT_EQ(back->Rec().storedA, -7);
    EXPECT_EQ(back->Rec().staffSpacing, 725);
    EXPECT_EQ(back->Rec().groupSpacing, 840);
    EXPECT_EQ(back->Rec().barsPerSystem, 3);
    // Writing the page that was read must give the same bytes, although its rectangles now start
    // from another origin. This also covers stored fields that are not compared above.
    EXPECT_EQ(WritePageOf(*back), bytes);
}

TEST(Page, BadStoredPagesAreRefused)
{
    CScoreFixture score;
    CPage* page = score.AddPage();
    auto good = WritePageOf(*page);
    // Index 8 is the first body byte and index 10 the third. Each pass spoils one of them in a
    // fresh copy, so each must be refused on its own.
    for (std::size_t at : {std::size_t(8), std::size_t(10)}) {
        auto bytes = good;
        bytes[at] = 0xFF;
        // Cleared on every pass, or the code left by the first refusal would satisfy the check in
        // the second.
        gErrorCode = 0;
        EXPECT_THROW(ReadPageFrom(bytes, *score.AddPage()), CException);
        EXPECT_EQ(gErrorCode, kErrBadFormat);
    }
    auto shortBody = good;
    // Byte 7 is the low end of the length in the header. The header now announces 20 bytes and the
    // data is cut to 8 + 20 = 28 to agree with it, so the body is too short but the chunk is
    // consistent in itself.
    shortBody[7] = 20;
    shortBody.resize(28);
    EXPECT_THROW(ReadPageFrom(shortBody, *score.AddPage()), CException);
}

// There are 20 units to one page coordinate, and units count from the margin corner while
// coordinates count from the paper's edge. So 1440 units give 1440 / 20 + 72 = 144, and x 82 gives
// (82 - 72) * 20 = 200.
TEST(Page, UnitConversions)
{
    CScoreFixture score;
    CPage* page = score.AddPage();
    EXPECT_EQ(page->UnitsToY(1440), 72 + 72);
    EXPECT_EQ(page->YToUnits(144), 1440);
    EXPECT_EQ(page->XToUnits(82), 200);
    // The smallest change that shows is one whole coordinate, 20 units; the sign of the second
    // argument gives the direction.
    EXPECT_EQ(page->NextDistinctUnits(0, 1), 20);
    EXPECT_EQ(page->NextDistinctUnits(0, -1), -20);
}

// A distance is the spacing plus the 480 units of a staff's height. The spacing is 720 between
// plain staves, 840 after a group and 1080 between systems. The next system's offset is the first
// one's offset plus its staff distances plus 1080 + 480, here 6280.
TEST(Page, RespaceStavesUsesStaffGroupAndSystemSpacing)
{
    CScoreFixture score;
    score.AddPage();
    score.AddLine(4);
    score.AddLine(1);
    CLine* first = score.Line(0);
    first->Rec().topOffset = 1000;
    first->AddBracket(2, 0, 1, false); // staves 0-1 form a group
    CPage* page = score.Page(0);
    page->RespaceStaves(false);
    EXPECT_EQ(first->GetStaff(0)->GetDistance(), 0);
    EXPECT_EQ(first->GetStaff(1)->GetDistance(), 720 + 480);
    EXPECT_EQ(first->GetStaff(2)->GetDistance(), 840 + 480); // the first staff after the group
    EXPECT_EQ(first->GetStaff(3)->GetDistance(), 720 + 480);
    EXPECT_EQ(score.Line(1)->Rec().topOffset, 1000 + 1200 + 1320 + 1200 + 1080 + 480);
    // Kept distances are only added up.
    first->GetStaff(1)->SetDistance(900);
    // With true, the 900 set by hand survives and only the following system moves: 5980 instead of
    // 6280, higher by the 300 taken from staff 1.
    page->RespaceStaves(true);
    EXPECT_EQ(score.Line(1)->Rec().topOffset, 1000 + 900 + 1320 + 1200 + 1080 + 480);
    // The last staff of a system is spaced as a plain staff even right after a group.
    score.Line(1)->InsertStaff(1);
    // The group covers staff 0 alone, so staff 1 follows a group and is also the last staff. The
    // expected 720 rather than 840 shows which rule wins.
    score.Line(1)->AddBracket(2, 0, 0, false);
    page->RespaceStaves(false);
    EXPECT_EQ(score.Line(1)->GetStaff(1)->GetDistance(), 720 + 480);
}

TEST(Page, FillPageSpreadsOnlyWhatIsWorthSpreading)
{
    struct Case
    {
        int freeUnits;
        int secondShift;
        int thirdShift;
    };
    // Three one-staff systems: gaps = 2. 1500 free leaves 60 after the 1440 kept: nothing.
    // 3000: 3000 - 1440 - 2 x 120 = 1320, step 660, each system 660 + 240 lower than the last.
    const Case kCases[] = {{1500, 0, 0}, {3000, 900, 1800}};
    for (const Case& c : kCases) {
        CScoreFixture score;
        score.AddPage();
        for (int n = 0; n < 3; ++n)
            score.AddLine(1);
        CPage* page = score.Page(0);
        for (int16_t n = 0; n < 3; ++n) {
            score.Line(n)->Rec().topOffset = int16_t(1440 + n * 2000);
            // The staves must be laid out after the offset changes, because the margin below is
            // measured from the last staff's resulting position.
            score.Line(n)->LayoutStaves();
        }
        // Place the bottom margin freeUnits below the last staff.
        page->Rec().marginBottom = score.Line(2)->GetStaff(0)->GetBottom() + c.freeUnits / 20;
        // The first system is the fixed point: it stays at 1440, and the shift grows with the
        // index, 900 for the second and twice that for the third.
        page->FillPage();
        EXPECT_EQ(score.Line(0)->Rec().topOffset, 1440) << c.freeUnits;
        EXPECT_EQ(score.Line(1)->Rec().topOffset, 3440 + c.secondShift);
        EXPECT_EQ(score.Line(2)->Rec().topOffset, 5440 + c.thirdShift);
    }
}

// Eight gaps share the spare room, so whatever is added to one gap reaches the last system eight
// times over. That is why many systems with little to spare are the critical case.
TEST(Page, FillPageKeepsTheLastSystemOfAFullPageAboveTheFooter)
{
    // Nine one-staff systems with 480 page units to spare over the inch kept at the bottom: the
    // room added between systems must not carry the last one into the footer's lines (half an
    // inch above the bottom margin) or off the page.
    CScoreFixture score;
    score.AddPage();
    for (int n = 0; n < 9; ++n)
        score.AddLine(1);
    CPage* page = score.Page(0);
    for (int16_t n = 0; n < 9; ++n) {
        score.Line(n)->Rec().topOffset = int16_t(1440 + n * 1200);
        score.Line(n)->LayoutStaves();
    }
    CLine& last = *score.Line(8);
    // The margin lies 1920 / 20 = 96 below the last staff: 72 for the inch that is kept and 24 to
    // spare.
    page->Rec().marginBottom = last.GetStaff(0)->GetBottom() + (1440 + 480) / 20;
    page->FillPage();
    EXPECT_LE(last.GetStaffExtent(0, nullptr), page->Rec().marginBottom - 600 / 20);
    // The systems still spread: each lies lower than before.
    EXPECT_GT(last.Rec().topOffset, 1440 + 8 * 1200);
}

// A page without systems reports 0. Otherwise the bottom follows from the last system: 4000 + 1080
// + 480 = 5560 units, or 278 page coordinates when the argument is true.
TEST(Page, ContentBottomAndVisibleStaves)
{
    CScoreFixture score;
    CPage* page = score.AddPage();
    EXPECT_EQ(page->GetContentBottom(false), 0);
    score.AddLine(2);
    score.AddLine(1);
    page = score.Page(0);
    score.Line(1)->Rec().topOffset = 4000;
    score.Line(1)->LayoutStaves();
    EXPECT_EQ(page->CountVisibleStaves(), 3);
    EXPECT_EQ(page->GetContentBottom(false), 4000 + 1080 + 480);
    EXPECT_EQ(page->GetContentBottom(true), (4000 + 1080 + 480) / 20);
    EXPECT_EQ(page->GetLastStaffBottom(), score.Line(1)->GetStaff(0)->GetBottom() + 24);
}

// Page-text records for the tests: single style, a text and its style.
struct TPageTextBuffer
{
    // The record is 60 bytes long: 48 of fixed fields, 6 of text and 6 of font. A shorter text is
    // copied with its terminator; one of six or more characters is cut to six and has none.
    explicit TPageTextBuffer(const char* text = "Title") : record(kKind12, int16_t(48 + 6 + 6), 256)
    {
        CPageText& item = Text();
        item.Rec().textLength = 6;
        std::memcpy(record.bytes.data() + 48, text,
                    std::min<std::size_t>(std::strlen(text) + 1, 6));
        item.Rec().style = 0x04;
        const TFontSpec spec{-1, 12, 0, 0};
        // The font follows the text directly, at 48 + 6 = 54. A different text length would move
        // it.
        std::memcpy(record.bytes.data() + 54, &spec, sizeof(spec));
    }
    static constexpr uint8_t kKind12 = 12;
    // A view into the record's own bytes, not a copy: changes made through it are what a later Add
    // of those bytes sees, and it is valid only while the buffer lives.
    CPageText& Text() { return reinterpret_cast<CPageText&>(record.Item()); }
    TRecordBuffer record;
};

// Page indexes count from 0. With own page 2, mode 0 shows that page only, 1 every page, 2 the odd
// indexes, 3 the even ones and 4 the own page and all after it. Modes 5 and 7 show the text
// nowhere.
TEST(PageText, PageModes)
{
    struct Case
    {
        int mode;
        int ownPage;
        std::vector<int> shownOn;
    };
    const Case kCases[] = {
        {0, 2, {2}},       {1, 2, {0, 1, 2, 3, 4, 5}}, {2, 2, {1, 3, 5}},
        {3, 2, {0, 2, 4}}, {4, 2, {2, 3, 4, 5}},       {5, 2, {}},
        {7, 2, {}},
    };
    for (const Case& c : kCases) {
        TPageTextBuffer buffer;
        CPageText& text = buffer.Text();
        text.SetPageMode(c.mode);
        text.Rec().pageIndex = int16_t(c.ownPage);
        for (int page = 0; page < 6; ++page) {
            const bool expected =
                std::find(c.shownOn.begin(), c.shownOn.end(), page) != c.shownOn.end();
            EXPECT_EQ(text.IsOnPage(page), expected) << "mode " << c.mode << " page " << page;
        }
    }
}

// The size 2000 by 400 units is 100 by 20 on the page. Right alignment ends at 612 - 72 = 540;
// centring starts at (612 - 100) / 2 = 256, and alignment 3 acts the same. From the bottom anchor,
// y -400 puts the top 20 above the margin at 720, so at 700.
TEST(PageText, BoundsFollowAlignmentAndAnchor)
{
    struct Case
    {
        int alignment;
        int anchor;
        int x;
        int y;
        RECT expected;
    };
    const Case kCases[] = {
        {kPageTextRight, 0, 0, 0, {440, 72, 540, 92}}, // ends exactly at the right margin
        {kPageTextLeft, 0, 200, 400, {82, 92, 182, 112}},
        {kPageTextCentre, 0, 0, 0, {256, 72, 356, 92}},
        {3, 0, 0, 0, {256, 72, 356, 92}},
        {kPageTextLeft, kPageTextFromBottom, 0, -400, {72, 700, 172, 720}},
    };
    CScoreFixture score;
    for (const Case& c : kCases) {
        CScoreContextSaver saver;
        gScoreContext.page = score.AddPage();
        TPageTextBuffer buffer;
        CPageText& text = buffer.Text();
        text.SetAlignment(c.alignment);
        // The anchor is kept from bit 5 of the style byte upwards. It is combined with the bits
        // already there so that alignment and the single-style mark stay.
        text.Rec().style = uint8_t(text.Rec().style | (c.anchor << 5));
        text.Rec().width = 2000;
        text.Rec().height = 400;
        text.Rec().x = c.x;
        text.Rec().y = c.y;
        RECT bounds;
        text.GetBounds(bounds);
        EXPECT_EQ(bounds.left, c.expected.left) << c.alignment;
        EXPECT_EQ(bounds.top, c.expected.top);
        EXPECT_EQ(bounds.right, c.expected.right);
        EXPECT_EQ(bounds.bottom, c.expected.bottom);
    }
}

// The box spans 72 to 172 across and 72 to 92 down. A hit also reports its part through gHitPart,
// so that value is meaningful only right after a successful test.
TEST(PageText, HitTestOnlyOnItsPages)
{
    CScoreFixture score;
    CScoreContextSaver saver;
    gScoreContext.page = score.AddPage();
    TPageTextBuffer buffer;
    CPageText& text = buffer.Text();
    text.Rec().width = 2000;
    text.Rec().height = 400;
    EXPECT_TRUE(text.HitTest(100, 80));
    EXPECT_EQ(gHitPart, 0);
    EXPECT_TRUE(text.HitTest(173, 93)); // the resize corner, just outside the box
    EXPECT_EQ(gHitPart, 2);
    EXPECT_FALSE(text.HitTest(180, 80));
    // The current page has index 0, so the text no longer belongs to it: the point that hit before
    // must now miss.
    text.Rec().pageIndex = 1;
    EXPECT_FALSE(text.HitTest(100, 80));
    EXPECT_FALSE(text.IsDraggable());
}

TEST(Page, DrawsItsSystemsAndPageTexts)
{
    CDrawingFixture drawing;
    CScoreFixture score;
    score.AddPage();
    score.AddLine(1);
    score.Line(0)->Layout();
    CPageTextArray texts;
    TPageTextBuffer shown("Head");
    shown.Text().SetPageMode(kPageTextEveryPage);
    shown.Text().Rec().width = 2000;
    TPageTextBuffer elsewhere("Foot");
    elsewhere.Text().Rec().pageIndex = 3;
    ASSERT_TRUE(texts.Add(shown.record.bytes.data()));
    ASSERT_TRUE(texts.Add(elsewhere.record.bytes.data()));
    // The lambda captures nothing, so it can reach this test's local array only through a static
    // pointer.
    static CPageTextArray* s_texts = nullptr;
    s_texts = &texts;
    const TPageScoreLinks links{[]() { return s_texts; }};
    CPage::SetScoreLinks(&links);
    CPage* page = score.Page(0);
    page->SetUpdateRect();
    page->Draw();
    // The links are registered by address and live on this stack, so they must be withdrawn before
    // the test ends. The update rectangle is shared too and is emptied for the tests that follow.
    CPage::SetScoreLinks(nullptr);
    *CBaseItem::GetUpdateRect() = RECT{0, 0, 0, 0};
    EXPECT_EQ(drawing.Records(TDrawRecord::kLine).size(), 5u + 1u);
    int heads = 0, feet = 0;
    for (const TDrawRecord& r : drawing.Records(TDrawRecord::kText)) {
        heads += r.text == "Head";
        feet += r.text == "Foot";
        if (r.text == "Head") {
            EXPECT_EQ(r.points[0].x, 72);
        }
    }
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(feet, 0);
}

// A page text of several styles draws each run on its own and each line of its line table one
// line height under the one before.
TEST(PageText, StyledTextDrawsItsRunsAndLines)
{
    CDrawingFixture drawing;
    CScoreFixture score;
    score.AddPage();
    gScoreContext.page = score.Page(0);
    // "Sonata" (bold) on one line, "in C" (plain) on the next; runs and lines as the editor
    // stores them, in item units.
    const char characters[] = "Sonata\rin C";
    // Rounds the text with its terminator up to an even length, so the tables behind it start at
    // an even offset. Here 12 bytes stay 12.
    const int textLength = int(sizeof(characters) + 1) & ~1;
    // Each run starts at a character index. "Sonata" takes 0 to 5 and the carriage return 6, so
    // the second run and the second line both start at 7.
    const TTextRun runs[] = {{0, {-1, 14, kFontStyleBold, 0}}, {7, {-1, 12, 0, 0}}};
    const TTextLine lines[] = {{0, 1200, 340, 260}, {7, 800, 300, 240}};
    const int length = CPageText::kRecordLength + textLength + 2 + 8 * 2 + 2 + 8 * 2;
    TRecordBuffer record(TPageTextBuffer::kKind12, int16_t(length), 512);
    auto& text = reinterpret_cast<CPageText&>(record.Item());
    text.Rec().width = 2000;
    text.Rec().height = 800;
    text.Rec().textLength = int16_t(textLength);
    // After the fixed fields come the text, a 16-bit count with the runs, then a 16-bit count with
    // the lines. The pointer must pass each part in full, count included, before the next is
    // written.
    unsigned char* p = record.bytes.data() + CPageText::kRecordLength;
    std::memcpy(p, characters, sizeof(characters));
    p += textLength;
    const int16_t two = 2;
    std::memcpy(p, &two, 2);
    std::memcpy(p + 2, runs, sizeof(runs));
    p += 2 + sizeof(runs);
    std::memcpy(p, &two, 2);
    std::memcpy(p + 2, lines, sizeof(lines));
    ASSERT_FALSE(text.IsSingleStyle());
    text.Draw();
    const std::vector<TDrawRecord> drawn = drawing.Records(TDrawRecord::kText);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Sonata");
    EXPECT_EQ(drawn[1].text, "in C");
    EXPECT_EQ(drawn[1].points[0].x, drawn[0].points[0].x);
    // The first baseline lies 260 below the top. The second lies one line height and its own 240
    // below it, 340 + 240 = 580. The difference of 320 units is 16 on the page.
    EXPECT_EQ(drawn[1].points[0].y - drawn[0].points[0].y, (340 - 260 + 240) / 20);
}

TEST(Page, TextExtentAboveAndBelowTheSystems)
{
    CScoreFixture score;
    score.AddPage();
    score.AddLine(1);
    score.Line(0)->Layout(); // staff lines 144..168
    CPageTextArray texts;
    TPageTextBuffer heading("Head");
    heading.Text().SetPageMode(kPageTextEveryPage);
    heading.Text().Rec().width = 2000;
    heading.Text().Rec().height = 400; // 72..92
    TPageTextBuffer footer("Foot");
    footer.Text().SetPageMode(kPageTextEveryPage);
    footer.Text().Rec().width = 2000;
    footer.Text().Rec().y = 2400; // 192..212
    footer.Text().Rec().height = 400;
    ASSERT_TRUE(texts.Add(heading.record.bytes.data()));
    ASSERT_TRUE(texts.Add(footer.record.bytes.data()));
    static CPageTextArray* s_texts = nullptr;
    s_texts = &texts;
    const TPageScoreLinks links{[]() { return s_texts; }};
    CPage::SetScoreLinks(&links);
    std::vector<RECT> rects;
    // Above the systems, the result is the lowest text bottom plus a clearance of 18: 92 + 18 =
    // 110. Below them it is the top of the footer, 2400 / 20 + 72 = 192, with nothing added.
    EXPECT_EQ(score.Page(0)->GetTextExtent(&rects, true), 92 + 18);
    EXPECT_EQ(rects.size(), 1u);
    EXPECT_EQ(score.Page(0)->GetTextExtent(&rects, false), 192);
    // Still one rectangle: the second call replaces the list instead of adding to it.
    EXPECT_EQ(rects.size(), 1u);
    CPage::SetScoreLinks(nullptr);
    // Without links there are no texts to limit the space below, so the result is the largest
    // 16-bit value. The list may be null when only the number is wanted.
    EXPECT_EQ(score.Page(0)->GetTextExtent(nullptr, false), 0x7fff);
}

} // namespace
