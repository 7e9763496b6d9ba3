// Hairpins: the volume messages and velocity curve the performer takes from them, the span cut
// back at the score's end, drags of the closed point and the openings, flipping, the text form,
// the drawn wedge, hits and the stored forms.
#include "MarkDrawingFixture.h"

#include "foundation/Input.h"
#include "notation/Cresc.h"
#include "notation/DrawingState.h"

#include <gtest/gtest.h>

namespace {

// Exercises hairpins first as bare records, then as drawn marks. The helper gives the four levels
// distinct values, so a level taken from the wrong quarter shows up in the volume events or the
// velocity curve. The CrescDrawing fixture places the same record at known coordinates, where
// tests draw, measure, hit and drag it. Hit testing and dragging share the global gHitPart: the
// hit test stores the part it found, and a drag acts on the part stored there, so drag tests set
// it first.
CCresc& MakeCresc(TRecordBuffer& buffer)
{
    CCresc& cresc = buffer.Item().As<CCresc>();
    TCrescRec& rec = cresc.Rec();
    rec.levels[0] = 40;
    rec.levels[1] = 60;
    rec.levels[2] = 80;
    rec.levels[3] = 100;
    return cresc;
}

TEST(Cresc, VolumeMessagesAtTheQuartersOfTheSpan)
{
    struct Case
    {
        int32_t start;
        int32_t end;
        int32_t fill;
        std::vector<int32_t> ticks;
        std::vector<uint8_t> values;
    };
    // Each message goes out 10 ticks before its quarter of the span: 1920 to 3840 has quarters of
    // 480, giving 1910, 2390 and so on. The fill time is compared with the quarter itself, not
    // with the early tick: with fill 2880 the quarter at 2880 is kept, though its message is at
    // 2870.
    const Case kCases[] = {
        {1920, 3840, 0, {1910, 2390, 2870, 3350}, {40, 60, 80, 100}},
        {0, 960, 0, {0, 230, 470, 710}, {40, 60, 80, 100}}, // never below 0
        {1920, 3840, 2880, {2870, 3350}, {80, 100}},        // started inside: two quarters past
        {1920, 3840, 2400, {2390, 2870, 3350}, {60, 80, 100}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fill);
        TRecordBuffer buffer(CCresc::kKind, CCresc::kLength);
        const CCresc& cresc = MakeCresc(buffer);
        TVolumeEvent events[4];
        const int n = cresc.GetVolumeEvents(2, c.start, c.end, c.fill, events);
        // The count must match before the loop, which indexes the expected lists by it.
        ASSERT_EQ(n, int(c.ticks.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(events[i].tick, c.ticks[i]);
            // 178 is the MIDI control change status 176 plus channel 2, and controller 7 is
            // channel volume.
            EXPECT_EQ(events[i].status, 178);
            EXPECT_EQ(events[i].controller, 7);
            EXPECT_EQ(events[i].value, c.values[i]);
        }
    }
}

TEST(Cresc, VelocityCurveRunsFromStartToEnd)
{
    TRecordBuffer buffer(CCresc::kKind, CCresc::kLength);
    CCresc& cresc = MakeCresc(buffer);
    cresc.Rec().shape |= kCrescVelocity;
    cresc.SetPosition(100);
    // The span end is stored as a number of bars after the hairpin's own, so bar 5 with a span of
    // 2 gives an end in bar 7.
    cresc.SetSpanEnd(2, 700);
    const TVelocityCurve curve = cresc.GetVelocityCurve(5);
    EXPECT_EQ(curve.start.bar, 5);
    EXPECT_EQ(curve.start.position, 100);
    EXPECT_EQ(curve.start.velocity, 40);
    EXPECT_EQ(curve.end.bar, 7);
    EXPECT_EQ(curve.end.position, 700);
    EXPECT_EQ(curve.end.velocity, 100);
    // The outer levels, 40 and 100, are the curve's ends; the two middle ones become its inner
    // values.
    EXPECT_EQ(curve.inner[0], 60);
    EXPECT_EQ(curve.inner[1], 80);
    EXPECT_FALSE(curve.openEnded);
}

TEST(Cresc, MutedHairpinIsNotPlayed)
{
    TRecordBuffer buffer(CCresc::kKind, CCresc::kLength);
    CCresc& cresc = MakeCresc(buffer);
    EXPECT_TRUE(ShouldPlayDynamicMark(cresc, true, true));
    cresc.Rec().item.workFlags |= kWorkNoPlayback;
    EXPECT_FALSE(ShouldPlayDynamicMark(cresc, true, true));
}

TEST(Cresc, FlipTurnsAnyDirectionIntoTheOther)
{
    struct Case
    {
        uint8_t direction;
        uint8_t flipped;
    };
    // Direction 0 becomes 1 and each other value becomes 0, so 2 and 3 do not come back after a
    // second flip. The double bit must survive.
    const Case kCases[] = {{0, 1}, {1, 0}, {2, 0}, {3, 0}};
    for (const Case& c : kCases) {
        TRecordBuffer buffer(CCresc::kKind, CCresc::kLength);
        CCresc& cresc = MakeCresc(buffer);
        cresc.Rec().shape = static_cast<uint8_t>(kCrescDouble | c.direction);
        cresc.Flip(0);
        EXPECT_EQ(cresc.Rec().shape, kCrescDouble | c.flipped);
    }
}

TEST(Cresc, ChunkFormRoundTrips)
{
    TRecordBuffer buffer(CCresc::kKind, CCresc::kLength);
    CCresc& cresc = MakeCresc(buffer);
    TCrescRec& rec = cresc.Rec();
    rec.shape = kCrescDouble | kCrescVelocity | 0x41 | kCrescDashes;
    rec.carried = 0x5A;
    rec.y = 300;
    rec.upper = 65;
    rec.lower = -15;
    rec.barSpan = 3;
    rec.endPosition = 1000;
    rec.startX = -120;
    rec.endX = 25;
    // Starting at -1 makes the later check for 0 prove that the round trip really wrote the count.
    int32_t left = -1;
    auto place = ChunkRoundTrip(buffer.Item(), &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(0, std::memcmp(place.data(), buffer.bytes.data(), CCresc::kLength));
}

TEST(Cresc, TooShortRecordIsMarkedDeleted)
{
    TRecordBuffer buffer(CCresc::kKind, 20);
    buffer.Item().ConvertRaw();
    // The flag is read through CBarItem because 20 bytes do not hold a whole hairpin record.
    EXPECT_TRUE(buffer.Item().As<CBarItem>().IsDeleted());
}

// With the bar's note area starting at x 100 and one unit per position, positions 100 and 500 put
// the wedge between x 200 and x 600. The tests below take their coordinates from this.
class CrescDrawing : public CMarkDrawing
{
protected:
    void SetUp() override
    {
        CMarkDrawing::SetUp();
        CCresc& cresc = MakeCresc(m_record);
        TCrescRec& rec = cresc.Rec();
        rec.item.position = 100;
        rec.endPosition = 500;
        rec.y = 600;    // 30 points below the middle line: y 230
        rec.upper = 80; // 4 points: top 226
        rec.lower = 80; // bottom 234
    }
    CCresc& Cresc() { return m_record.Item().As<CCresc>(); }
    TRecordBuffer m_record{CCresc::kKind, CCresc::kLength};
};

TEST_F(CrescDrawing, SpanPastTheScoresEndIsCutBack)
{
    // The bar stands alone: it is the score's last bar.
    Cresc().SetSpanEnd(2, 500);
    Cresc().Rec().endX = 40;
    int x0 = 0;
    int x1 = 0;
    // Measuring is what cuts the span: GetSpanX writes the shortened bar span, end position and
    // zeroed end offset back into the record, so the getters are checked only after this call.
    Cresc().GetSpanX(x0, x1);
    EXPECT_EQ(Cresc().GetBarSpan(), 0);
    EXPECT_EQ(Cresc().GetEndPosition(), 1023);
    EXPECT_EQ(Cresc().Rec().endX, 0);
    EXPECT_EQ(x0, 200);
    EXPECT_EQ(x1, 100 + 1023);
}

TEST_F(CrescDrawing, CrescendoOpensToTheRight)
{
    Cresc().Draw();
    const auto lines = Records(TDrawRecord::kLine);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points[0].x, 200);
    EXPECT_EQ(lines[0].points[0].y, 230);
    EXPECT_EQ(lines[0].points[1].x, 600);
    EXPECT_EQ(lines[0].points[1].y, 226);
    EXPECT_EQ(lines[1].points[1].y, 234);

    // Without clearing, the lines of the first drawing would be counted with those of the second.
    m_dc.ClearRecords();
    Cresc().Flip(0);
    Cresc().Draw();
    const auto reversed = Records(TDrawRecord::kLine);
    ASSERT_EQ(reversed.size(), 2u);
    // Each line starts at the closed point, so after the flip the first point is at the right end
    // and the second at the left.
    EXPECT_EQ(reversed[0].points[0].x, 600);
    EXPECT_EQ(reversed[0].points[1].x, 200);
}

TEST_F(CrescDrawing, DoubleHairpinOpensThenCloses)
{
    Cresc().Rec().shape = kCrescDouble;
    Cresc().Draw();
    const auto lines = Records(TDrawRecord::kLine);
    ASSERT_EQ(lines.size(), 4u);
    // The halves leave a gap of 6 units between them: h is 197, so the first ends at 397 and the
    // second starts at 403.
    const int h = (600 - 200 - 6) / 2;
    EXPECT_EQ(lines[0].points[0].x, 200);
    EXPECT_EQ(lines[0].points[1].x, 200 + h);
    EXPECT_EQ(lines[0].points[1].y, 226);
    EXPECT_EQ(lines[3].points[0].x, 600 - h);
    EXPECT_EQ(lines[3].points[1].x, 600);
    EXPECT_EQ(lines[3].points[1].y, 230);
}

// Whether dashes follow the text is the span's matter: the record's dashes bit is neither read nor
// changed by drawing or measuring, so that a layout leaves the saved bytes alone.
TEST_F(CrescDrawing, ShortTextFormHasNoDashesAndReachesItsTextEnd)
{
    Cresc().Rec().shape = kCrescText | kCrescDashes;
    // The span would end at x 220, but six characters of 10 units reach from 200 to 260, and the
    // box must follow the text.
    Cresc().Rec().endPosition = 120; // 20 points: shorter than "cresc."
    Cresc().Draw();
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "cresc.");
    RECT bounds;
    Cresc().GetBounds(bounds);
    EXPECT_EQ(Cresc().Rec().shape, kCrescText | kCrescDashes);
    EXPECT_EQ(bounds.left, 200);
    EXPECT_EQ(bounds.right, 260);
    EXPECT_EQ(bounds.bottom, 230);
    EXPECT_EQ(bounds.top, 223);
}

TEST_F(CrescDrawing, LongTextFormIsFollowedByDashes)
{
    Cresc().Rec().shape = kCrescText | 1;
    Cresc().Draw();
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_GT(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "decresc.");
    RECT bounds;
    Cresc().GetBounds(bounds);
    // Dashes are drawn here although the record's dashes bit is clear, and drawing must not set
    // it.
    EXPECT_FALSE(Cresc().HasDashes());
    // "decresc." ends at 280; dashes every 30 units from 290 while left of 600.
    EXPECT_EQ(texts.size(), 1u + 11u);
    // Dashes are recorded as separate texts after the word. The eleventh is at 290 + 10 x 30 =
    // 590; another at 620 would pass the end.
    EXPECT_EQ(texts[1].points[0].x, 290);
    EXPECT_EQ(texts.back().points[0].x, 590);
}

TEST_F(CrescDrawing, HitParts)
{
    struct Case
    {
        int x;
        int y;
        bool hit;
        int16_t part;
    };
    // Halfway along, at x 400, the wedge is open by 2 units each way, from 228 to 232, so y 230 is
    // inside and 220 is well above. A hit inside but on no handle reports -32767.
    const Case kCases[] = {
        {200, 230, true, 0},      // the closed point
        {600, 226, true, 1},      // the open end's top
        {600, 234, true, 2},      // its bottom
        {400, 230, true, -32767}, // between the lines
        {400, 220, false, 0},     // above the wedge
        {150, 230, false, 0},     // before it
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        gHitPart = 0;
        EXPECT_EQ(Cresc().HitTestPart(c.x, c.y), c.hit);
        if (c.hit) {
            EXPECT_EQ(gHitPart, c.part);
        }
    }
}

TEST_F(CrescDrawing, DraggingTheClosedPointKeepsTheOpenEnd)
{
    int top = 0;
    int bottom = 0;
    int middle = 0;
    Cresc().GetSpanY(middle, top, bottom);
    gHitPart = 0;
    m_host.m_dy = 3; // half a space: 60 layout units down
    Cresc().DragBy(MarkDrag());
    int newMiddle = 0;
    int newTop = 0;
    int newBottom = 0;
    Cresc().GetSpanY(newMiddle, newTop, newBottom);
    // The openings are kept relative to the closed point, so they must take up its move: with y 60
    // larger, upper grows to 140 and lower shrinks to 20, which leaves both ends of the opening
    // where they were.
    EXPECT_EQ(Cresc().GetYOffset(), 660);
    EXPECT_EQ(newMiddle, middle + 3);
    EXPECT_EQ(newTop, top);
    EXPECT_EQ(newBottom, bottom);
}

TEST_F(CrescDrawing, CrossedOpeningsArePutBackInOrder)
{
    gHitPart = 1;
    gDragFeedback = 1;
    m_host.m_dy = 12; // 240 layout units: both openings go to -160
    Cresc().DragBy(MarkDrag());
    // Openings of -160 would put the top at 238, below the bottom at 222. Exchanging the two edges
    // gives 160 on each side again.
    EXPECT_EQ(Cresc().Rec().upper, 160);
    EXPECT_EQ(Cresc().Rec().lower, 160);
}

TEST_F(CrescDrawing, AltDragOfTheOpenEndChangesOneOpening)
{
    gHitPart = 2;
    gAltDown = true;
    m_host.m_dx = 6;
    m_host.m_dy = 3;
    Cresc().DragBy(MarkDrag());
    // The Alt state is global and must not stay set for later tests.
    gAltDown = false;
    EXPECT_EQ(Cresc().Rec().upper, 80);
    // Only the held bottom edge moves: 3 points down are 60 layout units, 80 + 60 = 140. The
    // sideways move of 6 points goes to the end offset as 120, and the start stays.
    EXPECT_EQ(Cresc().Rec().lower, 140);
    EXPECT_EQ(Cresc().Rec().endX, 120);
    EXPECT_EQ(Cresc().Rec().startX, 0);
}

} // namespace
