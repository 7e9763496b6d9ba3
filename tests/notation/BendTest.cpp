// Bends, barres, pedal lines, grouping signs and glissandi: new marks from the entry, their
// points and labels, drags and label changes, notches, sizes, and the stored form.
#include "CurveTestSupport.h"

#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "model/ScorePos.h"
#include "notation/Barre.h"
#include "notation/Glissando.h"
#include "notation/Group.h"
#include "notation/Pedal.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A new mark of the kind made from an entry at position 200, staff step 3, with the tool's
// variant in its type byte (and the tool's amount byte).
TRecordBuffer NewMark(uint8_t kind, uint8_t type, int8_t amount = 0)
{
    // The buffer takes the length listed for the kind's class. InitFromEntry then sets the header
    // length by type, so a new bend ends up at 42, 52 or 62 bytes.
    TRecordBuffer record(kind, GetClassInfo(FindKind(kind)->itemClass).length);
    auto& bend = record.Item().As<CBend>();
    // The type must be in place before InitFromEntry, which goes by it for the number of segments
    // and the end position. An amount of 0 can be replaced there: a kBendUp comes out with 2, a
    // kBarreAtFret with 3.
    bend.Rec().type = type;
    bend.Rec().amount = amount;
    TScorePos entry;
    entry.voice = 2;
    // The fraction is dropped on the way into the record, where the time is expected as 480.
    entry.time = 480.7;
    entry.position = 200;
    entry.staffStep = 3;
    bend.InitFromEntry(entry);
    return record;
}

// A bend record is 42 bytes plus 10 for each segment, so two segments make 62. kBendPre and
// kBendUp end where they start, at 200; the other types span 256 positions, to 456. Segment
// positions count from the start and divide that span evenly: 256 / 2 = 128 for one segment, 256 /
// 3 = 85 and 512 / 3 = 170 for two. The types with PreRelease in their name put the first segment
// at 0 instead.
TEST(Bend, NewBendsBySegmentsAndLength)
{
    struct Case
    {
        uint8_t type;
        int16_t length;
        int segments;
        int16_t firstAt;
        int16_t secondAt;
        int8_t amount;
        int16_t endPosition;
    };
    const Case kCases[] = {
        {kBendPre, 42, 0, 0, 0, 2, 200},
        {kBendUp, 42, 0, 0, 0, 2, 200},
        {kBendPreRelease, 52, 1, 0, 0, 2, 456},
        {kBendUpRelease, 52, 1, 128, 0, 2, 456},
        {kBendPreReleaseOverTime, 62, 2, 0, 170, 2, 456},
        {kBendUpReleaseOverTime, 62, 2, 85, 170, 2, 456},
        {kBendTremolo, 52, 1, 128, 0, 0, 456},
        {kBendVibrato, 42, 0, 0, 0, 0, 456},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.type));
        TRecordBuffer record = NewMark(CBend::kKind, c.type);
        const CBend& bend = record.Item().As<CBend>();
        EXPECT_EQ(bend.Header().length, c.length);
        EXPECT_EQ(bend.GetSegmentCount(), c.segments);
        EXPECT_EQ(bend.Rec().amount, c.amount);
        EXPECT_EQ(bend.Rec().curve.endPosition, c.endPosition);
        EXPECT_EQ(bend.Rec().curve.item.time, 480);
        EXPECT_EQ(bend.GetVoice(), 2);
        EXPECT_EQ(bend.Rec().curve.startLine, 3);
        EXPECT_TRUE(bend.IsCurveUp());
        EXPECT_EQ(bend.Rec().labelX, 45);
        EXPECT_EQ(bend.Rec().labelY, -45);
        // Rows with fewer segments carry 0 in firstAt or secondAt as filler, so the segments are
        // read only up to the row's count.
        if (c.segments > 0) {
            EXPECT_EQ(bend.GetSegment(0).position, c.firstAt);
            EXPECT_EQ(bend.GetSegment(0).y, -360);
        }
        if (c.segments > 1) {
            EXPECT_EQ(bend.GetSegmentValue(1), c.secondAt);
        }
    }
}

// Amounts count quarters of a full bend: 4 is "Full" and 12 is "3". Below a full bend the label is
// a fraction with the sign in front. 15 gives the same "3" as 12, with no fraction behind it, and
// 0 gives an empty label.
TEST(Bend, AmountLabels)
{
    struct Case
    {
        int amount;
        std::string label;
    };
    const Case kCases[] = {
        {0, ""}, {1, "1/4"}, {-3, "-3/4"}, {4, "Full"}, {12, "3"}, {-12, "-3"}, {15, "3"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CBend::GetAmountLabel(c.amount), c.label) << c.amount;
}

class BendDrawing : public CCurveDrawing
{
protected:
    // The reference points into m_record's bytes, so it holds only as long as m_record is not
    // replaced.
    CBend& Bend() { return m_record.Item().As<CBend>(); }
    // This type has two segments, which gives the tests two inner points, parts 1 and 2, between
    // the start and the end.
    TRecordBuffer m_record = NewMark(CBend::kKind, kBendUpReleaseOverTime);
};

// There is one point for the start, one for each segment and one for the end. Position 200 is
// drawn at x 300, so the end at 456 lands on 556. Stored heights are 20 units to the point: a
// segment's y of -360 puts its point 360 / 20 = 18 above the start.
TEST_F(BendDrawing, PointsFollowTheSegments)
{
    const auto points = CurvePoints(Bend());
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 300);
    EXPECT_EQ(points[0].y, 191); // line 3
    EXPECT_EQ(points[1].x, 300 + 85);
    EXPECT_EQ(points[1].y, 191 - 18);
    EXPECT_EQ(points[2].x, 300 + 170);
    EXPECT_EQ(points[3].x, 556);
}

TEST_F(BendDrawing, DrawsArrowsDashesAndLabels)
{
    Bend().Draw();
    int texts = 0;
    // The comparison adds 0 or 1. The bend's own amount of 2 is labelled "1/2", and exactly one
    // text may read so; other texts are not counted.
    for (const TDrawRecord& r : Records(TDrawRecord::kText))
        texts += r.text == "1/2";
    EXPECT_EQ(texts, 1);
    EXPECT_FALSE(Records(TDrawRecord::kPolygon).empty()); // the arrow heads
}

// With Alt held, a drag changes a label's amount instead of moving a point. gHitPart chooses the
// label: kLabelPart stands for the bend's own, a point's number for that segment's.
TEST_F(BendDrawing, AltDragStepsTheLabelWithinItsRange)
{
    gAltDown = true;
    gHitPart = CBend::kLabelPart;
    m_host.m_dy = -4; // up
    // The amount climbs from 2 and must come to rest exactly on kMaxAmount, without passing it or
    // wrapping round as a barre's fraction does.
    for (int i = 0; i < 20; ++i)
        Bend().DragBy(MarkDrag());
    EXPECT_EQ(Bend().Rec().amount, CBend::kMaxAmount);
    m_host.m_dy = 1; // half a step: nothing
    Bend().DragBy(MarkDrag());
    EXPECT_EQ(Bend().Rec().amount, CBend::kMaxAmount);
    gHitPart = 1; // the first segment's point: its own label
    m_host.m_dy = 4;
    Bend().DragBy(MarkDrag());
    EXPECT_EQ(Bend().GetSegment(0).amount, -1);
    // The key flags are globals shared with the other tests, so they are put back. The checks
    // above are EXPECTs, which let the test run on to this line even when one fails.
    gAltDown = false;
}

TEST_F(BendDrawing, DraggingAnInnerPointMovesItsSegment)
{
    // Part n is the point of segment n - 1, so part 2 drags segment 1: its position goes from 170
    // to 170 + 12 = 182 and its y from -360 to -360 + 3 * 20 = -300.
    gHitPart = 2;
    m_host.m_dy = 3;
    m_host.m_positions = 12;
    Bend().DragBy(MarkDrag());
    EXPECT_EQ(Bend().GetSegment(1).position, 182);
    EXPECT_EQ(Bend().GetSegment(1).y, -300);
    gCtrlDown = true; // the whole bend
    Bend().DragBy(MarkDrag());
    gCtrlDown = false;
    // With Ctrl the start and the end both move on by 12, from 200 to 212 and from 456 to 468. The
    // segment keeps 182 because its position is relative to the start; changing it too would move
    // the point twice.
    EXPECT_EQ(Bend().Rec().curve.item.position, 212);
    EXPECT_EQ(Bend().Rec().curve.endPosition, 468);
    EXPECT_EQ(Bend().GetSegment(1).position, 182);
}

TEST(Bend, SegmentsSurviveStorage)
{
    TRecordBuffer record = NewMark(CBend::kKind, kBendUpReleaseOverTime);
    CBend& bend = record.Item().As<CBend>();
    bend.Rec().reserved = 0x1234;
    // This is a copy, so the changes below reach the record only through WriteSegment.
    TBendSegment second = bend.GetSegment(1);
    second.flags = 0x9D;
    second.amount = -5;
    second.labelX = 52;
    bend.WriteSegment(1, second);
    // Starting from -1 makes sure that the 0 expected below was set by the round trip.
    int32_t left = -1;
    auto place = ChunkRoundTrip(bend, &left);
    EXPECT_EQ(left, 0);
    const CBend& back = reinterpret_cast<CScoreItem*>(place.data())->As<CBend>();
    // The length is asserted first because the segments read below lie within it.
    ASSERT_EQ(back.Header().length, 62);
    EXPECT_EQ(back.Rec().reserved, 0x1234);
    EXPECT_EQ(back.GetSegmentCount(), 2);
    EXPECT_EQ(back.GetSegment(0).position, 85);
    EXPECT_EQ(back.GetSegment(1).flags, 0x9D);
    EXPECT_EQ(back.GetSegment(1).amount, -5);
    EXPECT_EQ(back.GetSegment(1).y, -360);
    // The label offset is stored more coarsely than it is held in memory: 52 comes back as 50.
    // Offsets that must survive exactly have to fit that step.
    EXPECT_EQ(back.GetSegment(1).labelX, 50);
}

TEST(Bend, SegmentCountBeyondTheRecordIsRefused)
{
    TRecordBuffer record = NewMark(CBend::kKind, kBendUpRelease);
    CBend& bend = record.Item().As<CBend>();
    auto bytes = WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(0);
        bend.Write(stream);
        stream.EndChunk();
    });
    // The segment count lies 4 + 10 + 18 + 2 bytes into the chunk.
    bytes[4 + 10 + 18 + 2] = 0;
    // The count is two bytes with the high byte first, so the 9 goes into the second one. The
    // record was written with a single segment, and a reader that believed the count would run
    // past its data.
    bytes[4 + 10 + 18 + 3] = 9;
    std::vector<unsigned char> place(1024, 0);
    ConstructItemOfClass(kClassBarItem, place.data());
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    // The code is cleared so that kErrBadFormat can only come from this read; both the exception
    // and the code are part of how a refusal is reported.
    gErrorCode = 0;
    EXPECT_THROW(reinterpret_cast<CScoreItem*>(place.data())->Read(stream), CException);
    EXPECT_EQ(gErrorCode, kErrBadFormat);
}

// ---- barres

TEST_F(CCurveDrawing, BarreIsDrawnAndKeptEightyPositionsLong)
{
    TRecordBuffer record = NewMark(CBarre::kKind, kBarreAtFret);
    CBarre& barre = record.Item().As<CBarre>();
    EXPECT_EQ(barre.Rec().style, 39);
    EXPECT_EQ(barre.GetFret(), 1);
    EXPECT_EQ(barre.GetLetter(), 1);
    EXPECT_EQ(barre.Rec().bend.amount, 3);
    barre.SetFret(14);
    // The end is set only 30 positions after the start at 200. Drawing writes the minimum back
    // into the record, 200 + 80 = 280, so Draw is not a read-only step for a barre.
    barre.Rec().bend.curve.endPosition = 230;
    barre.Draw();
    EXPECT_EQ(barre.Rec().bend.curve.endPosition, 280);
    std::vector<std::string> texts;
    for (const TDrawRecord& r : Records(TDrawRecord::kText))
        texts.push_back(r.text);
    // The texts are compared in drawing order: first the fraction that belongs to amount 3, in
    // three pieces, then the letter joined to the fret, 14 being XIV.
    const std::vector<std::string> expected{"1", "_", "2", "BXIV"};
    EXPECT_EQ(texts, expected);
}

// The cases cover the subtractive forms, alone (IV, IX) and behind tens: 19 is X and IX, 24 is XX
// and IV.
TEST(Barre, RomanFretNumbers)
{
    const std::pair<int, const char*> kCases[] = {{1, "I"},    {3, "III"},   {4, "IV"},
                                                  {5, "V"},    {8, "VIII"},  {9, "IX"},
                                                  {19, "XIX"}, {24, "XXIV"}, {31, "XXXI"}};
    for (const auto& [fret, text] : kCases)
        EXPECT_EQ(CBarre::RomanNumber(fret), text) << fret;
}

TEST_F(CCurveDrawing, BarreAltDragCyclesStyleOrFretOrFraction)
{
    TRecordBuffer record = NewMark(CBarre::kKind, kBarreContinue);
    CBarre& barre = record.Item().As<CBarre>();
    EXPECT_EQ(barre.Rec().style, 37);
    // For kBarreContinue an Alt drag on part 0 steps the line style, which returns to 0 after 2.
    // On part 1 it acts on the hook flag instead.
    gAltDown = true;
    gHitPart = 0;
    barre.DragBy(MarkDrag());
    EXPECT_EQ(barre.GetLineStyle(), 2);
    barre.DragBy(MarkDrag());
    EXPECT_EQ(barre.GetLineStyle(), 0);
    gHitPart = 1;
    barre.DragBy(MarkDrag());
    EXPECT_EQ(barre.Rec().style & kBarreHook, 0);

    // Changing the type in place makes the same drag act on the fret or the fraction: a horizontal
    // drag steps the fret, which stops at 1, and a vertical one steps the amount, which runs round
    // between 0 and 5.
    barre.Rec().bend.type = kBarreAtFret;
    gHitPart = 0;
    m_host.m_horizontal = true;
    m_host.m_dx = -6;
    barre.DragBy(MarkDrag());
    EXPECT_EQ(barre.GetFret(), 1); // kept at 1
    m_host.m_dx = 6;
    barre.DragBy(MarkDrag());
    EXPECT_EQ(barre.GetFret(), 2);
    m_host.m_horizontal = false;
    m_host.m_dy = -4;
    barre.Rec().bend.amount = 5;
    barre.DragBy(MarkDrag());
    EXPECT_EQ(barre.Rec().bend.amount, 0); // wrapped
    m_host.m_dy = 4;
    barre.DragBy(MarkDrag());
    EXPECT_EQ(barre.Rec().bend.amount, 5);
    gAltDown = false;
}

// ---- pedals

TEST(Pedal, HalfPedalNotchesAndTheirRemoval)
{
    TRecordBuffer record = NewMark(CPedal::kKind, kPedalHalf, CGroup::kDefaultSize);
    CPedal& pedal = record.Item().As<CPedal>();
    EXPECT_EQ(pedal.Header().length, 52);
    EXPECT_EQ(pedal.Rec().amount, CGroup::kDefaultSize);
    EXPECT_EQ(pedal.GetSegmentValue(0), 128);
    EXPECT_EQ(pedal.Rec().curve.endPosition, 456);
    EXPECT_EQ(pedal.ComputeLength(), 52);
    // A second notch is added by hand. The count and the header length must change together, 42 +
    // 2 * 10 = 62, before the new segment is written.
    pedal.Rec().segmentCount = 2;
    pedal.Header().length = 62;
    pedal.SetSegmentValue(1, 200);
    // Point 1 is segment 0, as with bends. The later notch moves down into its place, so 200 is
    // then found at index 0.
    pedal.RemovePoint(1);
    EXPECT_FALSE(pedal.IsDeleted());
    EXPECT_EQ(pedal.GetSegmentCount(), 1);
    EXPECT_EQ(pedal.GetSegmentValue(0), 200);
    EXPECT_EQ(pedal.ComputeLength(), 52);
    pedal.RemovePoint(1); // the last notch
    EXPECT_TRUE(pedal.IsDeleted());
    EXPECT_EQ(pedal.GetSegmentCount(), 0);

    TRecordBuffer other = NewMark(CPedal::kKind, kPedalHalf);
    // Point 5 is no notch of a pedal that has only one; the removal then takes the whole pedal
    // instead of being ignored.
    other.Item().As<CPedal>().RemovePoint(5);
    EXPECT_TRUE(other.Item().As<CPedal>().IsDeleted());
}

TEST_F(CCurveDrawing, HalfPedalDrawsANotchPerSegment)
{
    TRecordBuffer record = NewMark(CPedal::kKind, kPedalHalf);
    CPedal& pedal = record.Item().As<CPedal>();
    pedal.Draw();
    // The start hook, a line, the notch's two strokes, the line on and the end hook.
    const auto lines = Records(TDrawRecord::kLine);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2].points[1].x, 300 + 128);
    EXPECT_LT(lines[2].points[1].y, lines[2].points[0].y); // up while the pedal is above
    pedal.Flip(0);
    // Without clearing, the second drawing would be added to the first and the count would be 12
    // instead of 6.
    m_dc.ClearRecords();
    pedal.Draw();
    const auto flipped = Records(TDrawRecord::kLine);
    ASSERT_EQ(flipped.size(), 6u);
    EXPECT_GT(flipped[2].points[1].y, flipped[2].points[0].y);
}

// A full pedal is level whatever its end's stored height (the add-pedal task stores the end a
// space higher, the placing tool three): a hook up at the start, the line at the start's height
// and the release hook up at the end.
TEST_F(CCurveDrawing, FullPedalLineIsLevelWithHooksUp)
{
    for (const int16_t endY : {int16_t(-120), int16_t(-360), int16_t(0), int16_t(240)}) {
        TRecordBuffer record = NewMark(CPedal::kKind, kPedalFull);
        CPedal& pedal = record.Item().As<CPedal>();
        pedal.Rec().curve.endY = endY;
        m_dc.ClearRecords();
        pedal.Draw();
        const auto lines = Records(TDrawRecord::kLine);
        ASSERT_EQ(lines.size(), 3u) << endY;
        const POINT start = lines[1].points[0];
        const POINT end = lines[1].points[1];
        EXPECT_EQ(end.y, start.y) << endY << ": the line is level";
        EXPECT_GT(end.x, start.x) << endY;
        // Either end of a hook may be drawn first, so the greater y is taken as the end on the
        // line and the smaller as the tip; y grows downwards.
        for (const auto& hook : {lines[0], lines[2]}) {
            EXPECT_EQ(hook.points[0].x, hook.points[1].x) << endY;
            EXPECT_EQ(std::max(hook.points[0].y, hook.points[1].y), start.y) << endY;
            EXPECT_LT(std::min(hook.points[0].y, hook.points[1].y), start.y) << endY;
        }
        EXPECT_EQ(lines[2].points[0].x, end.x) << endY;
    }
}

// ---- groups

TEST_F(CCurveDrawing, GroupSizeIsDraggedWithinItsRange)
{
    TRecordBuffer record = NewMark(CGroup::kKind, kGroupBrace, CGroup::kDefaultSize);
    CGroup& group = record.Item().As<CGroup>();
    EXPECT_EQ(group.Header().kind, CGroup::kKind);
    EXPECT_EQ(group.GetSize(), 24);
    gHitPart = 1;
    m_host.m_dy = 1;
    // Unlike a barre's fraction, the size stops at each end of its range, however many drags
    // follow.
    for (int i = 0; i < 100; ++i)
        group.DragBy(MarkDrag());
    EXPECT_EQ(group.GetSize(), CGroup::kMaxSize);
    m_host.m_dy = -1;
    for (int i = 0; i < 100; ++i)
        group.DragBy(MarkDrag());
    EXPECT_EQ(group.GetSize(), CGroup::kMinSize);
}

TEST_F(CCurveDrawing, ParenthesesAreHitAtTheirGlyphsOnly)
{
    TRecordBuffer record = NewMark(CGroup::kKind, kGroupParentheses, CGroup::kDefaultSize);
    CGroup& group = record.Item().As<CGroup>();
    // Position 400 is drawn at x 500. The closing glyph begins about there and reaches beyond it,
    // hence a right bound above 500.
    group.Rec().curve.endPosition = 400;
    RECT bounds;
    group.GetBounds(bounds);
    EXPECT_EQ(bounds.left, 300);
    EXPECT_GT(bounds.right, 500);
    EXPECT_TRUE(group.HitTest(bounds.left + 1, bounds.top + 1));
    EXPECT_EQ(gHitPart, 0);
    EXPECT_TRUE(group.HitTest(bounds.right - 1, bounds.bottom - 1));
    EXPECT_EQ(gHitPart, 3);
    // The height is the same as in the first hit, so only the x between the glyphs makes this one
    // miss.
    EXPECT_FALSE(group.HitTest(400, bounds.top + 1));
    group.Draw();
    int glyphs = 0;
    for (const TDrawRecord& r : Records(TDrawRecord::kText))
        glyphs += r.text == std::string(1, char(254)) || r.text == std::string(1, char(255));
    EXPECT_EQ(glyphs, 2);
}

// ---- glissandi

TEST_F(CCurveDrawing, GlissandoRunsBetweenItsEnds)
{
    // The ends lie at positions 100 and 300, x 200 and 400, on steps 2 and -2. The middle point is
    // their mean: x 300 and y 200, the middle line.
    TRecordBuffer record = MakeCurve(CGlissando::kKind, 100, 300, 2, -2);
    CGlissando& glissando = record.Item().As<CGlissando>();
    const auto points = CurvePoints(glissando);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].x, 300);
    EXPECT_EQ(points[1].y, 200);
    gHitPart = 1;
    m_host.m_dx = 2;
    glissando.DragBy(MarkDrag());
    // Dragging the middle point shifts both ends alike, by 2 points * 20 = 40 units.
    EXPECT_EQ(glissando.Rec().startX, 40);
    EXPECT_EQ(glissando.Rec().endX, 40);
    EXPECT_FALSE(glissando.IsMovable());
}

} // namespace
