// Ties: which way the ties of a chord curve, where a new tie's ends and middle lie, how it is
// dragged, flipped, drawn and stored.
#include "CurveTestSupport.h"
#include "NoteTestSupport.h"

#include "notation/Tie.h"
#include "platform/gdi/GdiTypes.h"

#include <gtest/gtest.h>

namespace {

constexpr int kColumnLeftValue = 3; // the 2-bit column -1

// The bytes are filled with 0xCD rather than zero, so a field that CreateTies leaves unwritten
// reads as garbage and a check for 0, such as the one on endPosition, fails. The 16 bytes at the
// end are spare room behind the last record.
std::vector<unsigned char> TieMemory(int count)
{
    return std::vector<unsigned char>(std::size_t(CTie::kLength) * std::size_t(count) + 16, 0xCD);
}

// The records lie back to back, CTie::kLength bytes apart. n is not checked against the count, so
// a test first asserts how many ties were made. The reference points into the vector and is good
// only while that lives.
CTie& TieAt(std::vector<unsigned char>& memory, int n)
{
    return reinterpret_cast<CScoreItem*>(memory.data() + CTie::kLength * n)->As<CTie>();
}

// Heads on lines -2 (lowest), the middle head's line and 6 (highest), in that head order.
TEST(Tie, ChordTiesCurveAwayFromTheChord)
{
    struct Case
    {
        const char* what;
        int middleLine;
        int middleColumn;
        bool middleUp;
    };
    const Case kCases[] = {
        {"above the middle line", 2, kColumnNormal, true},
        {"on the middle line", 0, kColumnNormal, false},
        {"below the middle line", -1, kColumnNormal, false},
        {"above, shifted left", 2, kColumnLeftValue, false},
        {"on the middle line, shifted right", 0, kColumnRight, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TChordSpec spec;
        spec.lines = {-2, c.middleLine, 6};
        CChordRecord chord(spec);
        // GetHead is read into a local copy here, so the new column reaches the chord only through
        // SetHead below.
        THeadRec middle = chord.Note().GetHead(1);
        CRawNote::SetColumn(middle, c.middleColumn);
        chord.Note().SetHead(1, middle);
        auto memory = TieMemory(3);
        int count = 0;
        EXPECT_EQ(CTie::CreateTies(chord.Note(), true, 600, 1, memory.data(), false, count),
                  &chord.Note());
        // A hard stop: with fewer ties, TieAt would go on to read records that still hold the 0xCD
        // fill.
        ASSERT_EQ(count, 3);
        EXPECT_FALSE(TieAt(memory, 0).IsCurveUp()); // the lowest key
        EXPECT_EQ(TieAt(memory, 1).IsCurveUp(), c.middleUp);
        EXPECT_TRUE(TieAt(memory, 2).IsCurveUp()); // the highest key
    }
}

TEST(Tie, SingleHeadCurvesAgainstTheStemOrByVoice)
{
    struct Case
    {
        bool stemUp;
        int voice;
        int voiceCount;
        bool up;
    };
    // With one voice the stem decides, and the tie curves away from it. In the rows with more
    // voices, the even voices 0 and 4 curve up and the odd voices 1 and 5 curve down, which is
    // also against the stem set in those rows.
    const Case kCases[] = {
        {true, 0, 1, false}, {false, 0, 1, true}, {false, 0, 2, true},
        {false, 4, 2, true}, {true, 1, 2, false}, {true, 5, 3, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "voice " << c.voice << " of " << c.voiceCount);
        TChordSpec spec;
        spec.stemUp = c.stemUp;
        spec.voice = c.voice;
        CChordRecord chord(spec);
        auto memory = TieMemory(1);
        int count = 0;
        CTie::CreateTies(chord.Note(), true, 600, c.voiceCount, memory.data(), false, count);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(TieAt(memory, 0).IsCurveUp(), c.up);
    }
}

TEST(Tie, NewTieTakesItsPlaceFromTheHead)
{
    TChordSpec spec;
    spec.lines = {3};
    spec.valueCode = kValueEighth;
    spec.time = 960;
    spec.position = 512;
    spec.voice = 2;
    spec.stemUp = true;
    CChordRecord chord(spec);
    THeadRec head = chord.Note().GetHead(0);
    // The selected bit matters because the call below passes true for taking selected heads only;
    // without it no tie would be made.
    head.shape |= kHeadSelected;
    head.pitch = 67;
    chord.Note().SetHead(0, head);
    auto memory = TieMemory(1);
    int count = 0;
    CTie::CreateTies(chord.Note(), false, 0, 1, memory.data(), true, count);
    ASSERT_EQ(count, 1);
    const CTie& tie = TieAt(memory, 0);
    EXPECT_EQ(tie.Header().kind, CTie::kKind);
    EXPECT_EQ(tie.Header().length, CTie::kLength);
    EXPECT_EQ(tie.GetVoice(), 2);
    EXPECT_EQ(tie.Rec().curve.item.time, 960);
    EXPECT_EQ(tie.Rec().curve.item.position, 512);
    EXPECT_NE(tie.Rec().curve.item.flags & kItemNew, 0);
    EXPECT_EQ(tie.Rec().curve.startLine, 3);
    EXPECT_EQ(tie.Rec().curve.endLine, 3);
    EXPECT_EQ(tie.Rec().curve.endBarOffset, 1); // ends in the next bar
    EXPECT_EQ(tie.Rec().curve.endPosition, 0);
    // The sign gives the direction and the size gives the height. The stem is up, so the single
    // head's tie curves down and the value is negative.
    EXPECT_EQ(tie.Rec().curvature, -60); // an eighth: short, curving down
    // Positive y offsets go down, so a tie curving down has both ends 45 layout units below the
    // head's line, and one curving up has them at -45.
    EXPECT_EQ(tie.Rec().curve.startY, 45);
    EXPECT_EQ(tie.Rec().curve.endY, 45);
    // The ends are drawn in by the same amount, the start 30 to the right and the end 30 to the
    // left.
    EXPECT_EQ(tie.Rec().curve.startX, 30);
    EXPECT_EQ(tie.Rec().curve.endX, -30);
    EXPECT_EQ(tie.GetKey(), 67);
    // The head asked for has its selected bit cleared.
    EXPECT_FALSE(CRawNote::IsHeadSelected(chord.Note().GetHead(0)));

    // Unselected heads get no tie when only selected ones are asked for.
    CTie::CreateTies(chord.Note(), false, 0, 1, memory.data(), true, count);
    // The first call cleared the head's selected bit, so the same call now finds nothing to tie.
    // count still held 1 beforehand, which shows that the call sets it afresh and does not add to
    // it.
    EXPECT_EQ(count, 0);
}

TEST(Tie, DottedChordOfThreeStartsAfterItsDots)
{
    TChordSpec spec;
    spec.lines = {-2, 1, 4};
    spec.dots = 1;
    spec.valueCode = kValueWhole;
    CChordRecord chord(spec);
    auto memory = TieMemory(3);
    int count = 0;
    CTie::CreateTies(chord.Note(), true, 900, 1, memory.data(), false, count);
    ASSERT_EQ(count, 3);
    // No head right of the column: 60 (a whole note) + 60 per dot + 60, 15 for the whole note,
    // 30 for every tie.
    EXPECT_EQ(TieAt(memory, 0).Rec().curve.startX, 60 + 60 + 60 + 15 + 30);
    // The lowest head's tie curves down, hence the minus sign. The whole note gets twice the 60 of
    // the eighth note in the test above.
    EXPECT_EQ(TieAt(memory, 0).Rec().curvature, -120);
}

// A chord holding a pitch twice on one line (a note repeated in an arpeggio) gets one tie for
// the line, which both heads share: a tie is found by its line and staff, and a second one
// there would be found by neither head. Heads on another staff keep their own tie.
TEST(Tie, OneTieForEachLineAndStaffOfAChord)
{
    TChordSpec spec;
    spec.lines = {-2, 1, 1, 4, 1};
    CChordRecord chord(spec);
    THeadRec across = chord.Note().GetHead(4);
    // The top three bits of the trill byte hold the staff offset and the low five the trill
    // itself, so the mask keeps those five while the offset is set to 1.
    across.trill = uint8_t((across.trill & 0x1F) | (1 << 5)); // one staff down
    chord.Note().SetHead(4, across);
    auto memory = TieMemory(5);
    int count = 0;
    CTie::CreateTies(chord.Note(), true, 600, 1, memory.data(), false, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(TieAt(memory, 0).Rec().curve.startLine, -2);
    EXPECT_EQ(TieAt(memory, 1).Rec().curve.startLine, 1);
    EXPECT_EQ(TieAt(memory, 2).Rec().curve.startLine, 4);
    // Head 2 got no record of its own, so this fourth record belongs to head 4: a tie's place in
    // memory is not its head's index.
    EXPECT_EQ(TieAt(memory, 3).Rec().curve.startLine, 1);
    EXPECT_EQ(TieAt(memory, 3).GetStartStaffField(), 1);
}

class TieDrawing : public CCurveDrawing
{
protected:
    CTie& Tie() { return m_record.Item().As<CTie>(); }
    TRecordBuffer m_record = MakeCurve(CTie::kKind, 200, 400, 0, 0);
};

TEST_F(TieDrawing, VeryShortTieIsWidenedToFourPoints)
{
    Tie().Rec().curve.endPosition = 200; // both ends at x 300; the start moves past the head
    const auto points = CurvePoints(Tie());
    ASSERT_EQ(points.size(), 3u);
    // Moved 7 points past the head, the start would be at 307, to the right of the end at 300.
    // Widening must leave the end 4 or 5 points to the right of the start.
    EXPECT_GE(points[2].x - points[0].x, 4);
    EXPECT_LT(points[2].x - points[0].x, 6);
}

TEST_F(TieDrawing, MiddleIsRaisedByTheCurvature)
{
    struct Case
    {
        int16_t line;
        int16_t curvature;
        int raise; // points above the ends
    };
    const Case kCases[] = {
        {0, 120, 6}, {2, 90, 5}, {1, 90, 6}, {1, -90, -6}, {1, 120, 6}, {-1, -60, -5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " curvature " << c.curvature);
        Tie().Rec().curve.startLine = c.line;
        Tie().Rec().curve.endLine = c.line;
        Tie().Rec().curvature = c.curvature;
        const auto points = CurvePoints(Tie());
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[0].x, 300 + 7);
        EXPECT_EQ(points[2].x, 500);
        EXPECT_EQ(points[1].x, (307 + 500) / 2);
        // Screen y grows downwards, so the difference is positive when the middle lies above the
        // end.
        EXPECT_EQ(points[2].y - points[1].y, c.raise);
    }
}

TEST_F(TieDrawing, DraggingTheMiddleChangesOnlyTheCurvature)
{
    Tie().Rec().curvature = 120;
    Tie().Rec().curve.startY = -45;
    Tie().Rec().curve.endY = -45;
    // The movement is in points, 20 layout units each: 3 across is 60 units and -2 is 40 up.
    m_host.m_dx = 3;
    m_host.m_dy = -2; // 40 layout units up
    gHitPart = 1;
    Tie().DragBy(MarkDrag());
    // Moving up 40 adds to the curvature, 120 + 40 = 160. The 3 points across are ignored, because
    // the middle handle has no sideways offset to change.
    EXPECT_EQ(Tie().Rec().curvature, 160);
    EXPECT_EQ(Tie().Rec().curve.startX, 0);
    EXPECT_EQ(Tie().Rec().curve.endX, 0);
    EXPECT_EQ(Tie().Rec().curve.startY, -45);
    EXPECT_EQ(Tie().Rec().curve.endY, -45);

    // The end handle moves the end across and both ends up or down together.
    gHitPart = 2;
    // The host still holds the same movement, so the end goes 60 across and both y offsets go from
    // -45 to -85.
    Tie().DragBy(MarkDrag());
    EXPECT_EQ(Tie().Rec().curve.endX, 60);
    EXPECT_EQ(Tie().Rec().curve.startY, -85);
    EXPECT_EQ(Tie().Rec().curve.endY, -85);
    EXPECT_EQ(Tie().Rec().curvature, 160);
}

TEST_F(TieDrawing, FlipTurnsTheCurveAndItsOffsets)
{
    Tie().Setup(0, 0, 200, 400, 3, 0, false, true, false);
    EXPECT_TRUE(Tie().IsCurveUp());
    Tie().Flip(0);
    EXPECT_FALSE(Tie().IsCurveUp());
    // The curvature and the y offsets must change sign together, or the tie would curve one way
    // while its ends sat on the other side of the heads.
    EXPECT_EQ(Tie().Rec().curvature, -120);
    EXPECT_EQ(Tie().Rec().curve.startY, 45);
    EXPECT_EQ(Tie().Rec().curve.endY, 45);
}

TEST_F(TieDrawing, SelectedTieHasHandlesOnScreenOnly)
{
    Tie().Rec().curvature = 120;
    Tie().Rec().curve.item.flags |= kItemSelected;
    Tie().SetDotted(true);
    Tie().Draw();
    const auto curves = Records(TDrawRecord::kBezier);
    ASSERT_FALSE(curves.empty());
    EXPECT_EQ(curves[0].points.front().x, 307);
    EXPECT_EQ(curves[0].points.back().x, 500);
    EXPECT_EQ(curves[0].pen.lopnStyle, PS_DOT);
    // One handle for each of the tie's three points.
    EXPECT_EQ(Records(TDrawRecord::kRectangle).size(), 3u);

    // Without this the handles recorded by the first drawing would still be found below. The tie
    // stays selected, so their absence is due to printing alone.
    m_dc.ClearRecords();
    gPrinting = 1;
    Tie().Draw();
    EXPECT_FALSE(Records(TDrawRecord::kBezier).empty());
    EXPECT_TRUE(Records(TDrawRecord::kRectangle).empty());
}

TEST_F(TieDrawing, HitPartIsThePointNearTheMouse)
{
    Tie().Rec().curvature = 120;
    const auto points = CurvePoints(Tie());
    EXPECT_TRUE(Tie().HitTest(points[1].x + 1, points[1].y));
    EXPECT_EQ(gHitPart, 1);
    EXPECT_TRUE(Tie().HitTest(points[2].x, points[2].y - 2));
    EXPECT_EQ(gHitPart, 2);
    EXPECT_FALSE(Tie().HitTest(points[1].x, points[1].y + 30));
}

TEST(Tie, OffsetsSurviveStorageToMultiplesOfFive)
{
    TRecordBuffer record = MakeCurve(CTie::kKind, 100, 700, 5, -3);
    CTie& tie = record.Item().As<CTie>();
    // The staff offset is a signed three-bit field: -1 is stored as 7 and must read back as -1.
    tie.Rec().curve.linkFlags = kCurveDotted | (uint8_t(-1 & 7) << kStartStaffShift);
    tie.Rec().curve.anchorFlags = kTieSlashNote | (64 << kTieKeyShift);
    tie.Rec().curve.endBarOffset = 1;
    tie.Rec().curve.startX = 47;
    tie.Rec().curve.startY = -45;
    tie.Rec().curve.endX = -31;
    tie.Rec().curve.endY = 12;
    tie.Rec().curvature = 123;
    // Starting at -1 makes sure that the 0 expected below was written by the round trip.
    int32_t left = -1;
    auto place = ChunkRoundTrip(tie, &left);
    EXPECT_EQ(left, 0);
    const CTie& back = reinterpret_cast<CScoreItem*>(place.data())->As<CTie>();
    ASSERT_EQ(back.Header().length, CTie::kLength);
    EXPECT_EQ(back.Header().classWord, uint32_t(kClassTie));
    EXPECT_EQ(back.Rec().curve.linkFlags, tie.Rec().curve.linkFlags);
    EXPECT_EQ(back.GetStartStaffField(), -1);
    EXPECT_EQ(back.Rec().curve.anchorFlags, tie.Rec().curve.anchorFlags);
    EXPECT_EQ(back.Rec().curve.startLine, 5);
    EXPECT_EQ(back.Rec().curve.endLine, -3);
    EXPECT_EQ(back.Rec().curve.endBarOffset, 1);
    EXPECT_EQ(back.Rec().curve.endPosition, 700);
    EXPECT_EQ(back.Rec().curve.startX, 45);
    EXPECT_EQ(back.Rec().curve.startY, -45);
    EXPECT_EQ(back.Rec().curve.endX, -30);
    EXPECT_EQ(back.Rec().curve.endY, 10);
    // The remainder is dropped towards zero: 123 becomes 120 where the nearest multiple would be
    // 125, and -31 becomes -30 where rounding down would give -35.
    EXPECT_EQ(back.Rec().curvature, 120);
}

} // namespace
