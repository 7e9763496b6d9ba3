// Slurs: the inner control points, hits on the curve, drags of the curve and its points, and the
// stored form.
#include "CurveTestSupport.h"

#include "notation/Slur.h"

#include <gtest/gtest.h>

namespace {

class SlurDrawing : public CCurveDrawing
{
protected:
    void SetUp() override
    {
        CCurveDrawing::SetUp();
        TSlurRec& rec = Slur().Rec();
        rec.controlPosition[0] = 256; // a quarter of the way
        rec.controlPosition[1] = 768;
        rec.controlHeight[0] = -240; // 12 points above the start
        rec.controlHeight[1] = -240;
    }
    CSlur& Slur() { return m_record.Item().As<CSlur>(); }
    TRecordBuffer m_record = MakeCurve(CSlur::kKind, 100, 500, 2, 2);
};

TEST_F(SlurDrawing, ControlPointsLieAcrossTheSpanAndAboveTheStart)
{
    const auto points = CurvePoints(Slur());
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 200);
    EXPECT_EQ(points[0].y, 194); // line 2: one space above the middle line
    EXPECT_EQ(points[3].x, 600);
    EXPECT_EQ(points[1].x, 300);
    EXPECT_EQ(points[2].x, 500);
    EXPECT_EQ(points[1].y, 182);
    EXPECT_EQ(points[2].y, 182);
}

TEST_F(SlurDrawing, DrawnThickOrOneUnitThinWhileDragged)
{
    Slur().Draw();
    const std::size_t thick = Records(TDrawRecord::kBezier).size();
    EXPECT_GT(thick, 1u);
    m_dc.ClearRecords();
    gDragFeedback = 1;
    Slur().Draw();
    EXPECT_EQ(Records(TDrawRecord::kBezier).size(), 1u);
}

TEST_F(SlurDrawing, TheCurveItselfIsPartFour)
{
    // The middle of the symmetric curve: three quarters of the way up to the control points.
    EXPECT_TRUE(Slur().HitTest(400, 185));
    EXPECT_EQ(gHitPart, CSlur::kCurvePart);
    EXPECT_TRUE(Slur().HitTest(301, 182));
    EXPECT_EQ(gHitPart, 1);
    EXPECT_FALSE(Slur().HitTest(400, 194));
}

TEST_F(SlurDrawing, DraggingTheCurveMovesBothControlPoints)
{
    m_host.m_dx = 5;
    m_host.m_dy = 1; // 20 layout units down
    m_host.m_positions = 10;
    gHitPart = CSlur::kCurvePart;
    Slur().DragBy(nullptr);
    const TSlurRec& rec = Slur().Rec();
    EXPECT_EQ(rec.controlPosition[0], 266);
    EXPECT_EQ(rec.controlPosition[1], 778);
    EXPECT_EQ(rec.controlHeight[0], -220);
    EXPECT_EQ(rec.controlHeight[1], -220);
    EXPECT_EQ(rec.curve.startX, 0);

    // One control point moves by half the position step.
    gHitPart = 2;
    Slur().DragBy(nullptr);
    EXPECT_EQ(rec.controlPosition[0], 266);
    EXPECT_EQ(rec.controlPosition[1], 783);
    EXPECT_EQ(rec.controlHeight[1], -200);
}

TEST(Slur, ControlHeightsSurviveStorageToMultiplesOfFive)
{
    TRecordBuffer record = MakeCurve(CSlur::kKind, 10, 900, 4, -2);
    TSlurRec& rec = record.Item().As<CSlur>().Rec();
    rec.curve.linkFlags = kCurveUp | (2 << kEndStaffShift);
    rec.controlPosition[0] = 301;
    rec.controlPosition[1] = -7;
    rec.controlHeight[0] = -243;
    rec.controlHeight[1] = 66;
    int32_t left = -1;
    auto place = ChunkRoundTrip(record.Item(), &left);
    EXPECT_EQ(left, 0);
    const TSlurRec& back = reinterpret_cast<CScoreItem*>(place.data())->As<CSlur>().Rec();
    EXPECT_EQ(back.curve.linkFlags, rec.curve.linkFlags);
    EXPECT_EQ(back.controlPosition[0], 301);
    EXPECT_EQ(back.controlPosition[1], -7);
    EXPECT_EQ(back.controlHeight[0], -240);
    EXPECT_EQ(back.controlHeight[1], 65);
}

} // namespace
