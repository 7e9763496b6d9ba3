// Dynamic signs: what the performer takes from them (volume messages or a velocity curve, and
// when nothing is played), the glyph drawn, its box, drags and the stored forms.
#include "MarkDrawingFixture.h"

#include "notation/Dynamic.h"

#include <gtest/gtest.h>

namespace {

// Exercises dynamic signs from the record to what is played and drawn. The helper sets sign and
// value on a record that stays in the caller's buffer, so the buffer must outlive the returned
// reference. A sign yields either volume events or, with its velocity bit set, a velocity curve,
// while ShouldPlayDynamicMark decides separately whether it plays at all. The DynamicDrawing
// fixture holds one record to draw, measure and drag.
CDynamic& MakeDynamic(TRecordBuffer& buffer, int sign, uint8_t value)
{
    CDynamic& dynamic = buffer.Item().As<CDynamic>();
    dynamic.SetSign(sign);
    dynamic.SetValue(value);
    return dynamic;
}

TEST(Dynamic, VolumeMessageGoesOutJustBeforeTheSign)
{
    struct Case
    {
        int sign;
        int32_t itemTick;
        int32_t fillTick;
        std::vector<int32_t> ticks;
        std::vector<uint8_t> values;
    };
    // An early tick that falls before the fill time or before 0 is moved up, not dropped: 1920 -
    // 10 = 1910 becomes 1915 when filling starts there. The fp sign adds a second message 120
    // ticks after the sign, 960 + 120 = 1080, at the piano level of 40 passed in below.
    const Case kCases[] = {
        {6, 1920, 0, {1910}, {100}},          // f: 10 ticks early
        {6, 1920, 1915, {1915}, {100}},       // not before the fill time
        {6, 0, 0, {0}, {100}},                // at the score's start
        {13, 960, 0, {950, 1080}, {100, 40}}, // fp: then the performer's piano level
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.itemTick);
        TRecordBuffer buffer(CDynamic::kKind, CDynamic::kLength);
        const CDynamic& dynamic = MakeDynamic(buffer, c.sign, 100);
        // Two places are enough for these cases: fp gives two events, the others one.
        TVolumeEvent events[2];
        const int n = dynamic.GetVolumeEvents(3, c.itemTick, c.fillTick, 40, events);
        ASSERT_EQ(n, int(c.ticks.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(events[i].tick, c.ticks[i]);
            EXPECT_EQ(events[i].status, 176 + 3);
            EXPECT_EQ(events[i].controller, 7);
            EXPECT_EQ(events[i].value, c.values[i]);
        }
    }
}

TEST(Dynamic, VelocitySignStartsAnOpenCurve)
{
    TRecordBuffer buffer(CDynamic::kKind, CDynamic::kLength);
    CDynamic& dynamic = MakeDynamic(buffer, 3, 45);
    // The velocity bit shares a byte with the sign number, so it is added with OR to keep sign 3.
    dynamic.Rec().sign |= kDynamicVelocity;
    dynamic.SetPosition(256);
    EXPECT_TRUE(dynamic.PlaysByVelocity());
    const TVelocityCurve curve = dynamic.GetVelocityCurve(7);
    EXPECT_EQ(curve.start.bar, 7);
    EXPECT_EQ(curve.start.position, 256);
    EXPECT_EQ(curve.start.velocity, 45);
    // A single sign fixes only where the curve starts; unlike a hairpin it supplies no end, which
    // the open flag tells the reader of the curve.
    EXPECT_TRUE(curve.openEnded);
}

TEST(Dynamic, NothingPlaysWhenOffMutedOrOutOfRange)
{
    struct Case
    {
        bool playDynamics;
        bool inRange;
        uint8_t workFlags;
        bool plays;
    };
    // Any one of the three conditions is enough to silence the sign. The relayout case shows that
    // only the no-playback bit mutes, not just any work flag.
    const Case kCases[] = {
        {true, true, 0, true},
        {false, true, 0, false},
        {true, false, 0, false},
        {true, true, kWorkNoPlayback, false},
        {true, true, kWorkRelayout, true},
    };
    for (const Case& c : kCases) {
        TRecordBuffer buffer(CDynamic::kKind, CDynamic::kLength);
        CDynamic& dynamic = MakeDynamic(buffer, 6, 100);
        dynamic.Rec().item.workFlags = c.workFlags;
        EXPECT_EQ(ShouldPlayDynamicMark(dynamic, c.playDynamics, c.inRange), c.plays);
    }
}

TEST(Dynamic, PerformSendsNothingAndSucceeds)
{
    // The recorder is set up before Perform so that a message sent by it would be caught;
    // performing the item itself must report success without sending.
    CRecordingMidi midi;
    TRecordBuffer buffer(CDynamic::kKind, CDynamic::kLength);
    EXPECT_TRUE(MakeDynamic(buffer, 6, 100).Perform(0, 0));
    EXPECT_TRUE(midi.calls.empty());
}

TEST(Dynamic, ChunkFormRoundTrips)
{
    TRecordBuffer buffer(CDynamic::kKind, CDynamic::kLength);
    CDynamic& dynamic = MakeDynamic(buffer, 11, 90);
    dynamic.Rec().sign |= kDynamicVelocity | 0x09; // the carried bits too
    dynamic.SetXOffset(-45);
    dynamic.SetYOffset(600);
    // The start value of -1 cannot pass for the expected 0, so the round trip has to set it.
    int32_t left = -1;
    auto place = ChunkRoundTrip(buffer.Item(), &left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(0, std::memcmp(place.data(), buffer.bytes.data(), CDynamic::kLength));
}

TEST(Dynamic, TooShortRecordIsMarkedDeleted)
{
    TRecordBuffer buffer(CDynamic::kKind, 16);
    buffer.Item().ConvertRaw();
    EXPECT_TRUE(buffer.Item().As<CBarItem>().IsDeleted());
}

// The record is a fixture member, so references to it stay valid for the whole test.
class DynamicDrawing : public CMarkDrawing
{
protected:
    CDynamic& Dynamic() { return m_record.Item().As<CDynamic>(); }
    TRecordBuffer m_record{CDynamic::kKind, CDynamic::kLength};
};

TEST_F(DynamicDrawing, DrawsTheSignsGlyphAtItsPlace)
{
    CDynamic& dynamic = MakeDynamic(m_record, 6, 100);
    dynamic.SetPosition(512);
    dynamic.SetXOffset(120); // one space: 6 points
    dynamic.SetYOffset(480); // four spaces below the middle line
    dynamic.Draw();
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::string(1, char(149)));
    EXPECT_EQ(texts[0].points[0].x, 100 + 512 + 6);
    EXPECT_EQ(texts[0].points[0].y, 224);

    RECT bounds;
    dynamic.GetBounds(bounds);
    // The glyph starts at its place and extends 10 units to the right, whereas a clef's glyph ends
    // at its position.
    EXPECT_EQ(bounds.left, 618);
    EXPECT_EQ(bounds.right, 628);
    // A quarter space is 6 / 4 = 1.5 units, so an ascent of 6 of them is 9.
    EXPECT_EQ(bounds.top, 224 - 9); // ascent 6 quarter spaces
    EXPECT_EQ(bounds.bottom, 224 + 3);
}

TEST_F(DynamicDrawing, UnknownSignDrawsNothing)
{
    MakeDynamic(m_record, 15, 100).Draw();
    // All records are checked, not only texts, so a sign without a glyph may leave no trace of any
    // sort.
    EXPECT_TRUE(m_dc.GetRecords().empty());
}

TEST_F(DynamicDrawing, DragMovesBothOffsets)
{
    CDynamic& dynamic = MakeDynamic(m_record, 6, 100);
    m_host.m_dx = 6;
    m_host.m_dy = -3;
    dynamic.DragBy(MarkDrag());
    // Screen points become layout units at 20 to the point: 6 gives 120 and -3 gives -60, added to
    // offsets that start at 0.
    EXPECT_EQ(dynamic.GetXOffset(), 120);
    EXPECT_EQ(dynamic.GetYOffset(), -60);
}

} // namespace
