// Tuplets: a new tuplet from its notes and its placement, the bracket's points, the number's
// glyphs, the flip that fits the bracket to its notes, deletion of a tuplet left without notes,
// and the stored form.
#include "CurveTestSupport.h"
#include "NoteTestSupport.h"

#include "model/TrkBar.h"
#include "notation/Tuplet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Tuplet, SetupFromPlacement)
{
    struct Case
    {
        int bracket;
        int16_t hook;
        uint8_t style;
        int16_t numberY;
        int16_t yOffset;
    };
    // The sign of the hook picks the side: a positive one moves the bracket up by 120, a negative
    // one moves it down by 240. The number's offset depends on the bracket: 105 away from an
    // unbroken one, on the side the bracket moved to, 0 in the gap of a broken one and 60 with no
    // bracket.
    const Case kCases[] = {
        {kBracketNone, 120, 0, 60, -120},
        {kBracketCurved, 120, kTupletCurved, -105, -120},
        {kBracketCurvedBroken, 120, kTupletCurved | kTupletBroken, 0, -120},
        {kBracketStraight, -120, kTupletStraight, 105, 240},
        {kBracketStraightBroken, -120, kTupletStraight | kTupletBroken, 0, 240},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bracket);
        TRecordBuffer record(CTuplet::kKind, CTuplet::kLength);
        CTuplet& tuplet = record.Item().As<CTuplet>();
        TTupletPlacement placement;
        placement.voice = 3;
        placement.time = 480;
        placement.position = 256;
        placement.endPosition = 500;
        placement.hook = c.hook;
        placement.startLine = 5;
        placement.endLine = 6;
        placement.bracket = c.bracket;
        placement.first = 5;
        placement.second = 4;
        placement.ratio = true;
        tuplet.Setup(placement);
        const TTupletRec& rec = tuplet.Rec();
        EXPECT_EQ(tuplet.Header().length, CTuplet::kLength);
        EXPECT_EQ(tuplet.GetVoice(), 3);
        EXPECT_EQ(rec.curve.item.time, 480);
        EXPECT_EQ(rec.curve.endPosition, 500);
        // The placement asks for a ratio in each case, so that bit is expected on top of the
        // bracket's own bits.
        EXPECT_EQ(rec.style, c.style | kTupletRatio);
        EXPECT_EQ(rec.numberY, c.numberY);
        EXPECT_EQ(rec.curve.startY, c.yOffset);
        EXPECT_EQ(rec.curve.endY, c.yOffset);
        EXPECT_EQ(rec.curve.endX, 124);
        EXPECT_EQ(rec.first, 5);
        EXPECT_EQ(rec.second, 4);
        EXPECT_EQ(tuplet.IsCurveUp(), c.hook >= 0);
    }
}

TEST(Tuplet, InitFromNotesMakesThemMembers)
{
    TChordSpec first;
    first.valueCode = kValueEighth;
    first.time = 0;
    first.position = 10;
    first.voice = 1;
    first.stemUp = false;
    TChordSpec last = first;
    last.time = 320;
    last.position = 300;
    CChordRecord a(first);
    CChordRecord b(last);
    TRecordBuffer rest(128, 20);
    auto& restItem = rest.Item().As<CRawHead>();
    restItem.SetValueCode(kValueEighth);
    restItem.Rec().item.time = 160;
    restItem.Rec().item.position = 150;
    restItem.SetVoice(1);
    // The empty entry shows that gaps in the array are passed over.
    CBarItem* notes[] = {&a.Note(), nullptr, &restItem, &b.Note()};
    TTupletSetup setup;
    setup.first = 3;
    setup.second = 2;
    // The count is of array entries, the empty one included: 3 covers the first chord, the gap and
    // the rest, but not the last chord. The result is the value code that the notes share.
    EXPECT_EQ(CTuplet::InitFromNotes(notes, 3, setup), kValueEighth);
    EXPECT_EQ(setup.time, 0);
    EXPECT_EQ(setup.position, 10);
    EXPECT_FALSE(setup.stemUp);
    EXPECT_EQ(setup.voice, 1);
    // The end comes from the last entry within the count, the rest at 150, and not from the chord
    // at 300.
    EXPECT_EQ(setup.endPosition, 150); // only three entries were given
    EXPECT_TRUE(a.Note().IsInTuplet());
    // Three in the time of two: the divisor is the tuplet's first number and the multiplier its
    // second.
    EXPECT_EQ(a.Note().Rec().head.tupletDivisor, 3);
    EXPECT_EQ(a.Note().Rec().head.tupletMultiplier, 2);
    EXPECT_TRUE(restItem.IsInTuplet());
    EXPECT_FALSE(b.Note().IsInTuplet());
}

class TupletDrawing : public CCurveDrawing
{
protected:
    void SetUp() override
    {
        CCurveDrawing::SetUp();
        TTupletRec& rec = Tuplet().Rec();
        rec.hook = 120; // 6 points: hooks pointing down
        rec.first = 3;
        rec.second = 2;
        rec.style = kTupletStraight;
    }
    CTuplet& Tuplet() { return m_record.Item().As<CTuplet>(); }
    // The texts keep their drawing order, so a comparison with a list also checks which was drawn
    // first.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const TDrawRecord& r : Records(TDrawRecord::kText))
            texts.push_back(r.text);
        return texts;
    }
    TRecordBuffer m_record = MakeCurve(CTuplet::kKind, 100, 500, 8, 8);
};

TEST_F(TupletDrawing, PointsAreHooksEndsAndNumber)
{
    // Points 1 and 2 are the bracket's ends, 0 and 3 the tips of their hooks and 4 the number. The
    // hook of 120 is 6 points, so the tips are at 176 + 6 = 182.
    const auto points = CurvePoints(Tuplet());
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[1].x, 200);
    EXPECT_EQ(points[1].y, 176);
    EXPECT_EQ(points[0].x, 200);
    EXPECT_EQ(points[0].y, 182);
    EXPECT_EQ(points[2].x, 600);
    EXPECT_EQ(points[3].y, 182);
    EXPECT_EQ(points[4].x, 400);
    // 75 / 20 is 3.75, which comes out as 4 points.
    EXPECT_EQ(points[4].y, 176 + 4); // 75 layout units below the bracket

    Tuplet().Rec().style = kTupletCurved;
    const auto curved = CurvePoints(Tuplet());
    // For a curved bracket these two points move in by a quarter of the 400 point width, to 300
    // and 500, and up by 6 points, the size of the hook, to 170.
    EXPECT_EQ(curved[1].x, 300);
    EXPECT_EQ(curved[1].y, 170);
    EXPECT_EQ(curved[2].x, 500);
    EXPECT_EQ(curved[4].y, 170 + 3 + 4);
}

TEST_F(TupletDrawing, NumbersAndRatiosInDigitGlyphs)
{
    struct Case
    {
        uint8_t first;
        uint8_t second;
        bool ratio;
        std::vector<std::string> texts;
    };
    // A digit's glyph is at 240 plus the digit, so 243 is a 3 and 241 followed by 242 is a 12.
    const std::string three(1, char(243));
    const std::string two(1, char(242));
    const std::string twelve = std::string(1, char(241)) + char(242);
    // A number of two digits is drawn as one text. A ratio is three texts, with the colon drawn
    // after both numbers.
    const Case kCases[] = {
        {3, 2, false, {three}},
        {12, 2, false, {twelve}},
        {3, 2, true, {three, two, ":"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.first));
        m_dc.ClearRecords();
        Tuplet().Rec().first = c.first;
        Tuplet().Rec().second = c.second;
        Tuplet().Rec().style = static_cast<uint8_t>(kTupletStraight | (c.ratio ? kTupletRatio : 0));
        Tuplet().Draw();
        EXPECT_EQ(Texts(), c.texts);
        // The bar and its two hooks, whatever the number looks like.
        EXPECT_EQ(Records(TDrawRecord::kLine).size(), 3u);
    }
}

TEST_F(TupletDrawing, BrokenBracketErasesBehindTheNumber)
{
    Tuplet().Rec().style = kTupletStraight | kTupletBroken;
    Tuplet().Draw();
    EXPECT_FALSE(Records(TDrawRecord::kFillRect).empty());
    m_dc.ClearRecords();
    // While dragging, the same broken bracket must be drawn without the filled box behind its
    // number.
    gDragFeedback = 1;
    Tuplet().Draw();
    EXPECT_TRUE(Records(TDrawRecord::kFillRect).empty());
}

TEST_F(TupletDrawing, HitsOnPointsNumberAndBracket)
{
    struct Case
    {
        int x;
        int y;
        bool hit;
        int16_t part;
    };
    // The part is the index of the point that was hit. x 300 on the bar is near no point and gives
    // -32767, meaning the bracket as a whole. The last two rows miss, one 14 points below the bar
    // and one 50 to the left of its start, and their part is not compared.
    const Case kCases[] = {
        {200, 182, true, 0},      {600, 176, true, 2},  {401, 180, true, 4},
        {398, 176, true, 4}, // the number's box
        {300, 176, true, -32767}, {300, 190, false, 0}, {150, 176, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        gHitPart = 0;
        EXPECT_EQ(Tuplet().HitTest(c.x, c.y), c.hit);
        if (c.hit) {
            EXPECT_EQ(gHitPart, c.part);
        }
    }
}

TEST_F(TupletDrawing, BoundsIncludeTheNumber)
{
    RECT bounds;
    Tuplet().GetBounds(bounds);
    // The bracket and its hooks span x 200 to 600 and y 176 to 182. Each side is 8 points further
    // out, and the left, top and bottom one more, which gives 191, 608, 167 and 191.
    EXPECT_EQ(bounds.left, 199 - 6 - 2);
    EXPECT_EQ(bounds.right, 600 + 6 + 2);
    EXPECT_EQ(bounds.top, 175 - 6 - 2);
    EXPECT_EQ(bounds.bottom, 183 + 6 + 2);
}

// A track-bar of notes of one voice (quarter notes, stems down) for the flip.
class TupletFlip : public CCurveDrawing
{
protected:
    void SetUp() override
    {
        CCurveDrawing::SetUp();
        ASSERT_TRUE(m_trkBar->Init(0, 0));
        gScoreContext.trkBar = m_trkBar;
    }
    void TearDown() override
    {
        // The items are freed before the base class takes down what its SetUp made, the reverse of
        // the order in which they were built.
        m_trkBar->FreeItems(true);
        CCurveDrawing::TearDown();
    }
    // One number serves as both the place of insertion and the drawn position, so the notes lie in
    // the bar in the order of their positions.
    void AddNote(int16_t position, int line)
    {
        CBarItem* note = m_trkBar->InsertNewItem(CNote::kKind, position);
        ASSERT_NE(note, nullptr);
        note->Rec().position = position;
        auto& chord = note->As<CNote>();
        chord.SetValueCode(kValueEighth);
        chord.SetStemUp(false);
        THeadRec head{};
        head.line = int8_t(line);
        chord.SetHead(0, head);
    }
    CTuplet& Tuplet(CBarItem* item) { return item->As<CTuplet>(); }
    CBarItem* AddTuplet(int16_t hook)
    {
        CBarItem* item = m_trkBar->InsertNewItem(CTuplet::kKind, 0);
        item->Rec().position = 0;
        Tuplet(item).Rec().curve.endPosition = 600;
        Tuplet(item).Rec().hook = hook;
        Tuplet(item).Rec().curve.startLine = 7;
        Tuplet(item).Rec().curve.endLine = 7;
        return item;
    }

    // This must stay declared before m_trkBar, whose initializer builds the track-bar in these
    // bytes; members are initialized in the order of declaration.
    std::vector<unsigned char> m_trkBarBytes = std::vector<unsigned char>(64, 0);
    CTrkBar* m_trkBar = CTrkBar::Construct(m_trkBarBytes.data());
};

TEST_F(TupletFlip, FewerThanTwoNotesChangeNothing)
{
    AddNote(100, 0);
    CBarItem* item = AddTuplet(120);
    Tuplet(item).Flip(0);
    EXPECT_EQ(Tuplet(item).Rec().hook, 120);
    EXPECT_EQ(Tuplet(item).Rec().curve.startLine, 7);
}

TEST_F(TupletFlip, BracketFitsOverItsNotes)
{
    // Stems down: the marks above the notes are two steps over their heads.
    AddNote(0, 1);
    AddNote(300, 5); // the inner note stands out
    AddNote(600, 1);
    CBarItem* item = AddTuplet(120);
    // -1 fits the bracket again on the side where it is, while 0 moves it to the other side.
    Tuplet(item).Flip(-1);
    EXPECT_EQ(Tuplet(item).Rec().hook, 120);
    EXPECT_EQ(Tuplet(item).Rec().curve.startLine, 7);
    EXPECT_EQ(Tuplet(item).Rec().curve.endLine, 7);
}

TEST_F(TupletFlip, EqualLinesOnAStaffLineMoveOffIt)
{
    AddNote(0, 0);
    AddNote(600, 0);
    CBarItem* item = AddTuplet(120);
    Tuplet(item).Rec().numberY = -105;
    Tuplet(item).Rec().curve.startY = -120;
    Tuplet(item).Flip(-1); // marks on line 2: moved up to 3
    EXPECT_EQ(Tuplet(item).Rec().curve.startLine, 3);
    EXPECT_EQ(Tuplet(item).Rec().curve.endLine, 3);
    Tuplet(item).Flip(0); // below now: stem-side marks of the stems down
    // Changing sides negates the hook and the offsets. The start offset of -120 becomes 120, not
    // the 240 that Setup gives to a hook of -120.
    EXPECT_EQ(Tuplet(item).Rec().hook, -120);
    EXPECT_EQ(Tuplet(item).Rec().numberY, 105);
    EXPECT_EQ(Tuplet(item).Rec().curve.startY, 120);
    EXPECT_LT(Tuplet(item).Rec().curve.startLine, 0);
}

TEST_F(TupletFlip, DanglingWhenNoNoteLiesUnderIt)
{
    AddNote(700, 0);
    CBarItem* item = AddTuplet(120);
    // With false the call only reports: the note at 700 is past the end at 600, so the tuplet is
    // dangling, yet it stays.
    EXPECT_TRUE(Tuplet(item).DeleteIfDangling(false));
    EXPECT_FALSE(item->IsDeleted());
    AddNote(600, 0);
    // Adding a note may have moved the items, so the tuplet is looked up again. The loop has no
    // check for the end and relies on the tuplet still being there.
    item = m_trkBar->GetItems();
    while (!item->IsTuplet())
        item = item->GetNext();
    // A note exactly at the end position of 600 counts as lying under the tuplet, so nothing is
    // deleted even when deletion is allowed.
    EXPECT_FALSE(Tuplet(item).DeleteIfDangling(true));
    EXPECT_FALSE(item->IsDeleted());
}

TEST(Tuplet, HookAndOffsetsSurviveStorageToMultiplesOfFive)
{
    TRecordBuffer record = MakeCurve(CTuplet::kKind, 0, 700, 4, 6);
    TTupletRec& rec = record.Item().As<CTuplet>().Rec();
    rec.style = kTupletCurved | kTupletRatio;
    rec.hook = -122;
    rec.first = 7;
    rec.second = 4;
    rec.numberX = 33;
    rec.numberY = -104;
    int32_t left = -1;
    auto place = ChunkRoundTrip(record.Item(), &left);
    EXPECT_EQ(left, 0);
    const TTupletRec& back = reinterpret_cast<CScoreItem*>(place.data())->As<CTuplet>().Rec();
    EXPECT_EQ(back.style, rec.style);
    EXPECT_EQ(back.hook, -120);
    EXPECT_EQ(back.first, 7);
    EXPECT_EQ(back.second, 4);
    EXPECT_EQ(back.numberX, 30);
    // The offsets are cut towards zero: -104 becomes -100 although -105 is nearer, and 33 becomes
    // 30 in the same way.
    EXPECT_EQ(back.numberY, -100);
    EXPECT_EQ(back.curve.endPosition, 700);
}

} // namespace
