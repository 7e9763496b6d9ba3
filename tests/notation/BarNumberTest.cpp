// Bar numbering: which bars show a number, what the number reads (digits, repeated and counting
// letters), where it stands at a system's start, its stored form and the bar's hit test.
#include "ArtistTestSupport.h"
#include "MarkTestSupport.h"
#include "model/ScoreFixture.h"

#include "notation/BarNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A numbering item in bar b of the fixture's score, set up by `setup`, with the score renumbered.
template <class TSetup> CBarNumber& AddNumbering(CTestScore& fixture, int b, TSetup setup)
{
    CBarItem& item = fixture.AddBarItem(b, CBarNumber::kKind, 0);
    CBarNumber& number = item.As<CBarNumber>();
    number.InitDefaults();
    // The settings go in before the score is renumbered, so the mode and interval chosen by the
    // test are the ones in force.
    setup(number);
    fixture.Score().Renumber();
    // The caller gets the item by way of the bar's cache, which shows that renumbering has
    // registered it.
    return fixture.Bar(b).GetCachedBarNumber()->As<CBarNumber>();
}

// The bars that show a number.
std::vector<int> NumberedBars(CTestScore& fixture)
{
    std::vector<int> bars;
    for (int b = 0; b < fixture.Score().GetBarCount(); ++b) {
        CBar& bar = fixture.Bar(b);
        // A bar in front of the first numbering item has none to follow, so the result may be
        // null. The count passed on is the bar's own under that item, and the interval is measured
        // with it.
        CBarItem* item = bar.GetBarNumberItem(false);
        if (item && item->As<CBarNumber>().ShowsIn(bar, item->As<CBarNumber>().GetCount(bar)))
            bars.push_back(b);
    }
    return bars;
}

TEST(BarNumber, ModesChooseTheNumberedBars)
{
    struct Case
    {
        const char* what;
        uint8_t mode;
        int16_t interval;
        std::vector<int> bars;
    };
    // The item sits in bar 1 of 12. With four bars a line and two lines a page, systems start at
    // bars 0, 4 and 8 and pages at 0 and 8. Bar 0 comes before the item and shows nothing, which
    // is why these lists begin at 4 or 8. Every fifth bar counts from the item: 1, 6, 11.
    const Case kCases[] = {
        {"every fifth bar from the holding bar", kBarNumbersEvery, 5, {1, 6, 11}},
        {"an interval of 0 from a file counts as 1",
         kBarNumbersEvery,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"every system start", kBarNumbersAtSystems, 1, {4, 8}},
        {"first system of each page", kBarNumbersAtPageSystems, 1, {8}},
        {"never", kBarNumbersNever, 1, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CTestScore fixture({.bars = 12, .barsPerLine = 4, .linesPerPage = 2});
        AddNumbering(fixture, 1, [&](CBarNumber& n) {
            n.Rec().mode = c.mode;
            n.Rec().interval = c.interval;
        });
        EXPECT_EQ(NumberedBars(fixture), c.bars);
    }
}

TEST(BarNumber, LettersRepeatOrCount)
{
    struct Case
    {
        int k;
        bool repeated;
        const char* letters;
    };
    // Repeated letters write letter k % 26 as k / 26 + 1 copies: 27 is B twice, 52 is A three
    // times. Counting letters run like spreadsheet columns, with no zero digit: 26 one-letter
    // names, then 676 two-letter names. So 701 is ZZ and 702 the first with three.
    const Case kCases[] = {
        {0, true, "A"},     {25, true, "Z"},    {26, true, "AA"},    {27, true, "BB"},
        {52, true, "AAA"},  {24, false, "Y"},   {25, false, "Z"},    {26, false, "AA"},
        {27, false, "AB"},  {51, false, "AZ"},  {52, false, "BA"},   {675, false, "YZ"},
        {676, false, "ZA"}, {701, false, "ZZ"}, {702, false, "AAA"}, {703, false, "AAB"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(CBarNumber::Letters(c.k, 'A', c.repeated), c.letters);
    }
}

TEST(BarNumber, TextOfABar)
{
    struct Case
    {
        const char* what;
        uint8_t style;
        uint8_t firstLetter;
        const char prefix[2];
        int c;
        const char* text;
    };
    // GetText takes two counts and the style picks one. Digits use the second plus the offset plus
    // 1, 5 + 2 + 1 = 8, whatever the first is. Letters use the first, counted on from the first
    // letter: Y is 24, and 24 + 2 = 26 gives AA. A first letter that is no letter falls back to a,
    // so a count of 1 gives b.
    const Case kCases[] = {
        {"digits count from 1", 0, 'A', {0, 0}, 3, "8"},
        {"with a prefix", 0, 'A', {'m', '.'}, 0, "m.8"},
        {"letters from the first letter",
         kBarNumberLetters | kBarNumberRepeatedLetters,
         'Y',
         {0, 0},
         2,
         "AA"},
        {"lower case", kBarNumberLetters, 'b', {0, 0}, 25, "aa"},
        {"no letter at all starts from a", kBarNumberLetters, 3, {0, 0}, 1, "b"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TRecordBuffer buffer(CBarNumber::kKind, CBarNumber::kLength);
        CBarNumber& number = buffer.Item().As<CBarNumber>();
        number.InitDefaults();
        number.Rec().style = c.style;
        number.Rec().firstLetter = c.firstLetter;
        number.Rec().prefix[0] = c.prefix[0];
        number.Rec().prefix[1] = c.prefix[1];
        number.Rec().numberOffset = 2;
        EXPECT_EQ(number.GetText(c.c, 5), c.text);
    }
}

TEST(BarNumber, PickupBarsCountUnlessNumberedEveryFewBars)
{
    CTestScore fixture({.bars = 3});
    CBar& bar = fixture.Bar(0);
    bar.Rec().barFlags |= kBarPickup;
    TRecordBuffer buffer(CBarNumber::kKind, CBarNumber::kLength);
    CBarNumber& number = buffer.Item().As<CBarNumber>();
    number.InitDefaults();
    // With the default mode a pickup bar counts. Under an interval it does not, unless an end
    // repeat closes it, as the last lines of this test show.
    EXPECT_TRUE(bar.ShowsBarNumber(&number));
    number.Rec().mode = kBarNumbersEvery;
    EXPECT_FALSE(bar.ShowsBarNumber(&number));
    bar.SetEndBarline(kBarlineEndRepeat);
    EXPECT_TRUE(bar.ShowsBarNumber(&number));
}

TEST(BarNumber, StoredFormTakesFiftyBytesAndReadsBack)
{
    TRecordBuffer buffer(CBarNumber::kKind, CBarNumber::kLength);
    CBarNumber& number = buffer.Item().As<CBarNumber>();
    number.InitDefaults();
    TBarNumberRec& rec = number.Rec();
    // The style packs flags together with two small numbers, justification and anchor, each
    // shifted to its own bits.
    rec.style = kBarNumberFramed | kBarNumberLetters | (2 << kBarNumberJustifyShift) |
                (1 << kBarNumberAnchorShift);
    rec.staff = 2;
    rec.mode = kBarNumbersEvery;
    rec.x = 35;
    rec.y = -360;
    rec.interval = 4;
    rec.prefix[0] = 'm';
    rec.font = TFontSpec{3, 10, 1, 0};
    rec.frameMarginH = 40;
    rec.framePen = 20;
    const auto bytes = WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(0);
        number.Write(stream);
        stream.EndChunk();
    });
    // Four bytes of chunk header come before the 50 of the item.
    EXPECT_EQ(bytes.size(), 4u + 50u);
    EXPECT_EQ(bytes[4], 0); // the header carries the length in memory, 48
    EXPECT_EQ(bytes[5], 48);
    // Starts at a value that reading cannot leave by accident, so 0 shows that the item took up
    // its whole chunk.
    int32_t left = -1;
    const auto place = ChunkRoundTrip(number, &left);
    EXPECT_EQ(left, 0);
    // Compares the complete record in memory, so fields left at their defaults have to survive as
    // well.
    EXPECT_EQ(0, std::memcmp(place.data(), buffer.bytes.data(), CBarNumber::kLength));
}

class CBarNumberDrawing : public CArtistOnRecording<CArtist>
{
};

TEST_F(CBarNumberDrawing, NumberAtASystemStartKeepsClearOfTheClef)
{
    CTestScore fixture({.bars = 4, .barsPerLine = 2});
    CBarNumber& number = AddNumbering(fixture, 0, [](CBarNumber& n) {
        n.Rec().style = 0; // left, digits
        n.Rec().y = -360;  // three spaces above the middle line: above the top line
    });
    // Declared after the fixture, so it is destroyed first, while the score is still there.
    CScoreContextSaver saver;
    // With two bars a line, bar 2 opens the second system, which is why the staff is taken from
    // system 1.
    CBar& bar = fixture.Bar(2);
    bar.MakeCurrent();
    CStaff& staff = fixture.Staff(1, 0);
    gScoreContext.staff = &staff;
    struct Case
    {
        int clef;
        int raise; // half spaces
    };
    // The height to clear depends on the clef: 3 half spaces for clef 0, 4 for clef 7 and none for
    // clef 1. With a line spacing of 6 the first would lift the number by 9 units.
    const Case kCases[] = {{0, 3}, {7, 4}, {1, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.clef);
        staff.SetClef(c.clef);
        int x = 0;
        int y = 0;
        int width = 0;
        number.Place(x, y, width);
        EXPECT_EQ(x, staff.GetLeft() + staff.GetLineSpacing());
        EXPECT_EQ(y, staff.OffsetToY(-360) - c.raise * staff.GetLineSpacing() / 2);
        EXPECT_EQ(width, 10); // "3"
    }
    // The bar's own hit test finds the number it shows.
    RECT bounds;
    number.GetBounds(bounds);
    // The point lies just inside the lower left corner of the number. Bar 1 is asked about the
    // same point and must answer no, so a hit belongs to one bar and not just to a place.
    EXPECT_TRUE(bar.HitBarNumber(bounds.left + 1, bounds.bottom - 1));
    EXPECT_FALSE(fixture.Bar(1).HitBarNumber(bounds.left + 1, bounds.bottom - 1));
}

// Drawing puts a number only on the bars the rule chooses, whether the bar holds the numbering
// item or follows it; a pickup bar that does not count for numbering shows none.
TEST_F(CBarNumberDrawing, OnlyTheBarsTheRuleChoosesDrawANumber)
{
    struct Case
    {
        const char* what;
        uint8_t mode;
        int16_t interval;
        int pickup; // bar made a pickup bar, or -1
        std::vector<int> bars;
    };
    const Case kCases[] = {
        {"system starts", kBarNumbersAtSystems, 1, -1, {4, 8}},
        {"every fifth bar", kBarNumbersEvery, 5, -1, {1, 6, 11}},
        {"every bar but a pickup", kBarNumbersEvery, 1, 3, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"never", kBarNumbersNever, 1, -1, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CTestScore fixture({.bars = 12, .barsPerLine = 4, .linesPerPage = 3});
        // The pickup flag has to be set before the numbering is added, because AddNumbering
        // renumbers the score.
        if (c.pickup >= 0)
            fixture.Bar(c.pickup).Rec().barFlags |= kBarPickup;
        AddNumbering(fixture, 1, [&](CBarNumber& n) {
            n.Rec().mode = c.mode;
            n.Rec().interval = c.interval;
        });
        CScoreContextSaver saver;
        std::vector<int> drawn;
        for (int b = 0; b < 12; ++b) {
            // Cleared for each bar, so a text record found afterwards comes from bar b.
            m_dc.ClearRecords();
            fixture.Bar(b).DrawBarItems();
            if (!Records(TDrawRecord::kText).empty())
                drawn.push_back(b);
        }
        EXPECT_EQ(drawn, c.bars);
    }
}

} // namespace
