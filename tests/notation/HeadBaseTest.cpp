// The head base: durations, flags and dots, the mark list (adding, removing, placing) and the
// link bits that only chords keep.
#include "NoteTestSupport.h"

#include "model/TrkBar.h"
#include "notation/RawHeadHandler.h"

#include <gtest/gtest.h>

namespace {

// Checks how a note head works out its duration, flags and dots, and how it keeps, places and hits
// its marks. Most cases build a chord in memory from a TChordSpec; the ones that add or remove
// marks use a track-bar store instead, because there the record changes its length. AddMark and
// RemoveMark return the head to go on with, so these tests replace their pointer after each
// successful call. Values that depend on the bar read it from the global score context, which has
// to be set first.
TEST(HeadBase, DurationFollowsValueDotsTupletAndHalving)
{
    struct Case
    {
        const char* what;
        int code;
        int dots;
        uint8_t divisor;
        uint8_t multiplier;
        bool halved;
        double ticks;
    };
    // A quarter is 480 ticks and each higher code halves the value. Two dots give 480 + 240 + 120
    // = 840; a triplet takes 840 * 2 / 3 = 560; halving gives 420. An eighth in a quintuplet is
    // 240 * 4 / 5 = 192, and code 8 is 480 / 32 = 15. A divisor of 0 means no tuplet.
    const Case kCases[] = {
        {"double-dotted quarter", 3, 2, 0, 0, false, 840},
        {"double-dotted quarter in a triplet", 3, 2, 3, 2, false, 560},
        {"double-dotted quarter halved", 3, 2, 0, 0, true, 420},
        {"eighth in a quintuplet", 4, 0, 5, 4, false, 192},
        {"hundred-twenty-eighth", 8, 0, 0, 0, false, 15},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TChordSpec spec;
        spec.valueCode = c.code;
        spec.dots = c.dots;
        CChordRecord chord(spec);
        chord.Note().Rec().head.tupletDivisor = c.divisor;
        chord.Note().Rec().head.tupletMultiplier = c.multiplier;
        if (c.halved)
            chord.Note().Rec().head.value |= kValueHalved;
        EXPECT_DOUBLE_EQ(chord.Note().GetDuration(), c.ticks);
    }
}

TEST(HeadBase, WholeBarValueLastsTheCurrentBar)
{
    CScoreContextSaver context;
    std::vector<unsigned char> barBytes(CBar::kRecordLength, 0);
    CBar* bar = CBar::Construct(barBytes.data());
    bar->Rec().meter.barLength = 1440; // 3/4
    // The whole-bar value has no length of its own, so the bar must be current before GetDuration
    // is called.
    gScoreContext.bar = bar;
    TChordSpec spec;
    spec.valueCode = kValueWholeBar;
    spec.time = 0;
    CChordRecord chord(spec);
    EXPECT_DOUBLE_EQ(chord.Note().GetDuration(), 1440);
    EXPECT_DOUBLE_EQ(chord.Note().GetEndTimeExact(), 1440);
    chord.Note().Rec().head.value |= kValueHalved;
    // Halving applies to the length taken from the bar as well: 1440 / 2.
    EXPECT_DOUBLE_EQ(chord.Note().GetDuration(), 720);
}

TEST(HeadBase, FlagCountAndDotCycle)
{
    // Indexed by value code: nothing up to the quarter (3), then one flag for the eighth and one
    // more for each shorter value.
    const int kFlags[] = {0, 0, 0, 0, 1, 2, 3, 4, 5};
    for (int code = 0; code <= 8; ++code) {
        TChordSpec spec;
        spec.valueCode = code;
        CChordRecord chord(spec);
        EXPECT_EQ(chord.Note().GetFlagCount(), kFlags[code]) << "value code " << code;
    }
    TChordSpec spec;
    // Three dots are the end of the cycle, so one more step goes back to none.
    spec.dots = 3;
    CChordRecord chord(spec);
    chord.Note().As<CRawHead>().CycleDots();
    EXPECT_EQ(chord.Note().GetDots(), 0);
}

// A track-bar holding one chord, made current, so that marks can grow the record.
class HeadMarksTest : public NoteDrawingTest
{
protected:
    void SetUp() override
    {
        NoteDrawingTest::SetUp();
        m_store = CTrkBar::Construct(m_storeBytes.data());
        ASSERT_TRUE(m_store->Init(0, 0));
        gScoreContext.trkBar = m_store;
    }
    void TearDown() override
    {
        // The store was constructed inside m_storeBytes, so its items are freed here, before the
        // base tears down and while those bytes still exist.
        m_store->FreeItems(true);
        NoteDrawingTest::TearDown();
    }
    // A chord of one head on the middle line, stem up, in the store.
    CNote* InsertChord()
    {
        CBarItem* item = m_store->InsertNewItem(CNote::kKind, 0);
        CNote& note = item->As<CNote>();
        note.Rec().headCount = 1;
        note.SetValueCode(kValueQuarter);
        note.SetStemUp(true);
        return &note;
    }
    CRawHead* InsertRest()
    {
        CBarItem* item = m_store->InsertNewItem(128, 0);
        return &item->As<CRawHead>();
    }

    std::vector<unsigned char> m_storeBytes = std::vector<unsigned char>(24, 0);
    CTrkBar* m_store = nullptr;
};

TEST_F(HeadMarksTest, AddsUpToSevenMarksAndGrowsTheRecord)
{
    CRawHead* note = InsertChord();
    for (int i = 0; i < kMaxMarks; ++i) {
        note = note->AddMark(MakeMark(24));
        ASSERT_NE(note, nullptr);
    }
    EXPECT_EQ(note->GetMarkCount(), 7);
    // A chord of one head takes 38 bytes and each mark adds 8, so seven marks make 94.
    EXPECT_EQ(note->Header().length, 38 + 7 * 8);
    // The eighth mark is refused with a null result, which is not assigned to note, so the head
    // stays usable for the checks below.
    EXPECT_EQ(note->AddMark(MakeMark(24)), nullptr);
    EXPECT_EQ(note->GetMarkCount(), 7);
    // The store's end matches the length of its only record, so the items area grew along with it
    // and the refused mark left nothing behind.
    EXPECT_EQ(m_store->Items().FindEnd(), 38 + 7 * 8);
}

TEST_F(HeadMarksTest, RestTakesOnlyFermatasAndPauses)
{
    CRawHead* rest = InsertRest();
    // The refusal gives null, so the result is dropped and rest still points to the record.
    EXPECT_EQ(rest->AddMark(MakeMark(24)), nullptr); // staccato
    rest = rest->AddMark(MakeMark(kMarkFermata));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetMarkCount(), 1);
    EXPECT_EQ(rest->GetMark(0)->code, kMarkFermata);
}

TEST_F(HeadMarksTest, RemovingATrillClearsTheTrillSettingButAStaccatoDoesNot)
{
    CRawHead* note = InsertChord();
    note = note->AddMark(MakeMark(24));
    note = note->AddMark(MakeMark(kMarkMajorTrill));
    ASSERT_NE(note, nullptr);
    CNote& chord = note->As<CNote>();
    EXPECT_EQ(chord.GetRate(), 3); // a quarter trills in sixteenths
    // Taking out the staccato at index 0 moves the trill down from index 1 to 0, which is why the
    // next removal uses index 0 again.
    CRawHead* after = note->RemoveMark(0);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->As<CNote>().GetRate(), 3);
    EXPECT_EQ(after->GetMark(0)->code, kMarkMajorTrill);
    after = after->RemoveMark(0);
    // The rate belongs to the trill mark and goes back to 0 with it.
    EXPECT_EQ(after->As<CNote>().GetRate(), 0);
    EXPECT_EQ(after->GetMarkCount(), 0);
    EXPECT_EQ(after->Header().length, 38);
}

TEST_F(HeadMarksTest, AwayFromStemMarkGoesBelowAndFlipsAbove)
{
    // The tenuto stands on the side away from the stem.
    TChordSpec spec;
    spec.lines = {0};
    spec.stemUp = true;
    spec.marks = {MakeMark(25)};
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    const POINT below = note.PlaceMark(0, 100);
    // Device y grows downwards, so a greater y than the middle line's is below it.
    EXPECT_GT(below.y, Staff().StepToY(0));
    EXPECT_FALSE(note.IsMarkAbove(0));
    // Flipping is a flag of the mark itself; PlaceMark and IsMarkAbove both have to follow it.
    note.GetMark(0)->flags |= kMarkFlipped;
    const POINT above = note.PlaceMark(0, 100);
    EXPECT_LT(above.y, Staff().StepToY(0));
    EXPECT_TRUE(note.IsMarkAbove(0));
    // Placing reads the record and leaves it as it was.
    EXPECT_EQ(note.GetMark(0)->flags, kMarkFlipped);
}

TEST_F(HeadMarksTest, OutsideStaffRuleKeepsMarksOffTheStaff)
{
    // The marcato keeps outside the staff: never nearer than step 5 above or -6 below.
    struct Case
    {
        bool stemUp;
        bool flipped;
        bool above;
    };
    // The mark stands above exactly when stemUp and flipped are equal: stem up without a flip puts
    // it below, and the flip brings it above.
    const Case kCases[] = {{true, false, false}, {true, true, true}, {false, false, true},
                           {false, true, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "stem up " << c.stemUp << " flipped " << c.flipped);
        TChordSpec spec;
        spec.lines = {0};
        spec.stemUp = c.stemUp;
        spec.marks = {MakeMark(15)};
        if (c.flipped)
            spec.marks[0].flags |= kMarkFlipped;
        CChordRecord chord(spec);
        const POINT at = chord.Note().PlaceMark(0, 100);
        // As y grows downwards, above the staff means a y no greater than that of step 5, and
        // below it a y no less than that of step -6.
        if (c.above)
            EXPECT_LE(at.y, Staff().StepToY(5));
        else
            EXPECT_GE(at.y, Staff().StepToY(-6));
    }
}

TEST_F(HeadMarksTest, MarksAreHitWithTheirIndex)
{
    TChordSpec spec;
    spec.lines = {0};
    spec.stemUp = false;
    spec.marks = {MakeMark(25), MakeMark(kMarkFermata)};
    CChordRecord chord(spec);
    CNote& note = chord.Note();
    RECT r;
    note.GetMarkBounds(1, r);
    // The hit results are globals, so they are cleared first; a value left by an earlier test
    // could otherwise pass for a hit.
    gHitPart = 0;
    gHitPartCode = 0;
    ASSERT_TRUE(note.HitTestMarks((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // The second mark is aimed at because its index, 1, differs from the cleared value.
    EXPECT_EQ(gHitPart, 1);
    EXPECT_EQ(gHitPartCode, kPartMark);
}

TEST(HeadBase, LinkBitsLiveInChordsOnly)
{
    CChordRecord chord{TChordSpec{}};
    // The links are set through the raw head type and read back from the chord's own record below,
    // so both views must reach the same bits.
    CRawHead& head = chord.Note();
    head.SetSlurStart(true);
    head.SetLineEnd(true);
    EXPECT_TRUE(head.HasSlurStart());
    EXPECT_TRUE(head.HasLineEnd());
    EXPECT_FALSE(head.HasSlurEnd());
    // Only the low four bits are compared; the mask leaves out whatever else the field holds.
    EXPECT_EQ(chord.Note().Rec().links & 0x0F, kLinkSlurStart | kLinkLineEnd);
    head.SetSlurStart(false);
    EXPECT_FALSE(head.HasSlurStart());
}

} // namespace
