// Graphics and pictures: anchor points and bounds, drawing of shapes, lines with arrow heads and
// curves on the recording surface, hits, drags, and the stored form.
#include "ArtistTestSupport.h"
#include "MarkDrawingFixture.h"
#include "model/ScoreFixture.h"

#include "foundation/Input.h"
#include "notation/GrCurve.h"
#include "notation/Graphic.h"
#include "notation/Pict.h"

#include <gtest/gtest.h>

namespace {

// Graphics on the mark fixture's bar and staff: x = 100 + position, y = 200 + offset / 20.
class CGraphicDrawing : public CMarkDrawing
{
protected:
    // Builds a graphic of the given kind in a fresh record. Each call replaces m_buffer, so a
    // reference from an earlier call is dead after the next one. Coordinates are layout units, 20
    // to a point.
    CGraphic& Make(uint8_t kind, int16_t startX, int16_t startY, int16_t endX, int16_t endY)
    {
        // Kinds 66 and 69 have longer records than the others; a buffer of 38 bytes would be too
        // short for their extra fields, such as the control points of a curve.
        const int16_t length = kind == 66 ? 40 : kind == 69 ? 46 : 38;
        m_buffer = std::make_unique<TRecordBuffer>(kind, length);
        CGraphic& graphic = m_buffer->Item().As<CGraphic>();
        TGraphicRec& rec = graphic.Rec();
        rec.shape = static_cast<uint8_t>(kind - 65);
        rec.lineWidth = 20;
        rec.startX = startX;
        rec.startY = startY;
        rec.endX = endX;
        rec.endY = endY;
        return graphic;
    }
    std::unique_ptr<TRecordBuffer> m_buffer;
};

// An end at 2000 units lies 2000 / 20 = 100 points from the start, at x 200. One head of 7 points
// then shortens the line to 193, or moves its start to 107. In the last case the line is 10 points
// long and two heads need 14, so the heads are dropped and the line keeps its full length.
TEST_F(CGraphicDrawing, LinesWithArrowHeads)
{
    struct Case
    {
        const char* what;
        uint8_t flags;
        int16_t endX;               // layout units; the start is at x 100
        std::size_t heads;          // polygons drawn
        std::vector<LONG> lineEnds; // x of the drawn line's two ends; empty: no line
    };
    // Width 20 gives heads of 7 points.
    const Case kCases[] = {
        {"no heads", 0, 2000, 0, {100, 200}},
        {"an end head shortens the line at the end", kGraphicEndHead, 2000, 1, {100, 193}},
        {"a start head shortens it at the start", kGraphicStartHead, 2000, 1, {107, 200}},
        {"a line of no length with heads draws nothing", kGraphicEndHead, 0, 0, {}},
        {"a line shorter than its heads draws no heads",
         kGraphicStartHead | kGraphicEndHead,
         200,
         0,
         {100, 110}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The surface keeps records across draws, so the counts would add up over the cases
        // without this.
        m_dc.ClearRecords();
        CGraphic& line = Make(68, 0, 0, c.endX, 0);
        line.Rec().flags = c.flags;
        line.Draw();
        EXPECT_EQ(Records(TDrawRecord::kPolygon).size(), c.heads);
        const auto lines = Records(TDrawRecord::kLine);
        if (c.lineEnds.empty()) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // The order of the two ends is left open; only the extent of the line matters.
        EXPECT_EQ(std::min(lines[0].points[0].x, lines[0].points[1].x), c.lineEnds[0]);
        EXPECT_EQ(std::max(lines[0].points[0].x, lines[0].points[1].x), c.lineEnds[1]);
    }
}

TEST_F(CGraphicDrawing, SelectedOpaqueRectangleIsErasedOutlinedAndHandledOnScreenOnly)
{
    CGraphic& rect = Make(65, 0, -200, 400, 200);
    rect.Rec().flags = kGraphicOpaque;
    rect.Rec().item.flags = kItemSelected;
    rect.Draw();
    // Erased, outlined, and four handles (each erased and filled).
    EXPECT_EQ(Records(TDrawRecord::kRectangle).size(), 1u);
    // One fill erases the opaque inside, and four handles take two fills each, 1 + 4 * 2 = 9. When
    // printing, the handles go and the erasing fill stays, which leaves 1.
    EXPECT_EQ(Records(TDrawRecord::kFillRect).size(), 1u + 4u * 2u);
    m_dc.ClearRecords();
    gPrinting = 1;
    rect.Draw();
    EXPECT_EQ(Records(TDrawRecord::kRectangle).size(), 1u);
    EXPECT_EQ(Records(TDrawRecord::kFillRect).size(), 1u);
}

TEST_F(CGraphicDrawing, HitsFindCornersEdgesAndTheWhole)
{
    CGraphic& rect = Make(65, 0, -200, 400, 200); // (100, 190) to (120, 210)
    struct Case
    {
        int x;
        int y;
        bool hit;
        int16_t part;
    };
    // A point one off an edge still hits it: (101, 200) is just inside the left edge and (110,
    // 211) just below the bottom one. The middle misses, so items under a rectangle can be
    // reached.
    const Case kCases[] = {
        {100, 190, true, kGraphicTopLeft},
        {120, 210, true, kGraphicBottomRight},
        {100, 210, true, kGraphicBottomLeft},
        {120, 190, true, kGraphicTopRight},
        {101, 200, true, kGraphicLeftEdge},
        {110, 211, true, kGraphicBottomEdge},
        {110, 200, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Set to a value that is none of the expected parts, so that a part left over from the
        // case before cannot pass for a hit.
        gHitPart = -1;
        EXPECT_EQ(rect.HitTestPart(c.x, c.y), c.hit);
        if (c.hit) {
            EXPECT_EQ(gHitPart, c.part);
        }
    }
    // With Ctrl held the inside counts too, and the same point that missed above now takes the
    // whole graphic.
    gCtrlDown = true;
    EXPECT_TRUE(rect.HitTestPart(110, 200));
    EXPECT_EQ(gHitPart, kGraphicWhole);
    gCtrlDown = false;
}

// The host reports a drag of 1 and 2 points, which is 20 and 40 layout units. The bottom left
// corner therefore moves startX from 0 to 20 and endY from 400 to 440, while the other two
// coordinates stay.
TEST_F(CGraphicDrawing, DragsMoveTheHitPart)
{
    CGraphic& rect = Make(65, 0, 0, 400, 400);
    m_host.m_dx = 1;
    m_host.m_dy = 2;
    gHitPart = kGraphicBottomLeft;
    rect.DragBy(nullptr);
    EXPECT_EQ(rect.Rec().startX, 20);
    EXPECT_EQ(rect.Rec().endY, 440);
    // With Shift both sides grow by the same 20 + 40 = 60 units: endX goes from 400 to 460 and
    // endY from 440 to 500.
    gShiftDown = true;
    gHitPart = kGraphicBottomRight;
    rect.DragBy(nullptr);
    EXPECT_EQ(rect.Rec().endX, 460); // a square resize: both grow by dx + dy
    EXPECT_EQ(rect.Rec().endY, 500);
    gShiftDown = false;
    CGraphic& curve = Make(69, 0, 0, 2000, 0);
    // Control points are stored relative to the start. When the start goes down by 40, the stored
    // offset has to go from -100 to -140 for the point to keep its place on the page.
    curve.As<CGrCurve>().SetControlPoint(0, 256, -100);
    gHitPart = 0; // the start: the control points stay where they are
    curve.DragBy(nullptr);
    EXPECT_EQ(curve.Rec().startY, 40);
    EXPECT_EQ(curve.As<CGrCurve>().Rec().controlY[0], -140);
}

// The line starts in bar 1 of bars 0 to 2, so a span of 5 is cut to 1, the last bar.
// GetAnchorPoints writes the cut span and the position 1023 back into the record, so asking for
// the points can change the item.
TEST(Graphic, EndBeyondTheLastBarIsDrawnToTheLastBarsEnd)
{
    CTestScore fixture({.bars = 3});
    CBarItem* item = fixture.TrkBar(0, 1).InsertNewItem(68, 0);
    ASSERT_NE(item, nullptr);
    CGraphic& line = item->As<CGraphic>();
    line.Rec().barSpan = 5;
    line.Rec().endPosition = 100;
    CScoreContextSaver saver;
    fixture.TrkBar(0, 1).MakeCurrent();
    POINT start{};
    POINT end{};
    line.GetAnchorPoints(start, end);
    EXPECT_EQ(line.Rec().barSpan, 1);
    EXPECT_EQ(line.Rec().endPosition, 1023);
    EXPECT_EQ(end.x, fixture.Bar(2).PosToX(1023));
}

TEST(Graphic, StoredWidthIsInQuarterPoints)
{
    TRecordBuffer buffer(65, 38);
    CGraphic& rect = buffer.Item().As<CGraphic>();
    // A quarter point is 5 layout units, so 12 is stored as 2 and comes back as 10. A width that
    // is no multiple of 5 does not survive saving.
    rect.Rec().lineWidth = 12;
    rect.Rec().flags = kGraphicOpaque | kGraphicFreeEnd;
    rect.Rec().startX = 35;
    rect.Rec().reserved[2] = 9;
    int32_t left = -1;
    const auto place = ChunkRoundTrip(rect, &left);
    // Nothing may be left unread in the chunk; a remainder would mean that Read and Write disagree
    // about the length.
    EXPECT_EQ(left, 0);
    const CGraphic& back = reinterpret_cast<const CScoreItem*>(place.data())->As<CGraphic>();
    EXPECT_EQ(back.GetRecordLength(), 38);
    EXPECT_EQ(back.Rec().lineWidth, 10);
    EXPECT_EQ(back.Rec().flags, kGraphicOpaque | kGraphicFreeEnd);
    EXPECT_EQ(back.Rec().startX, 35);
    EXPECT_EQ(back.Rec().reserved[2], 9);
}

TEST_F(CGraphicDrawing, PictureDrawsOnlyItsFrameWhenSelected)
{
    TRecordBuffer buffer(CPict::kKind, CPict::kLength);
    CScoreItem& pict = buffer.Item();
    pict.Draw();
    EXPECT_TRUE(m_dc.GetRecords().empty());
    pict.Select();
    pict.Draw();
    EXPECT_EQ(Records(TDrawRecord::kRectangle).size(), 1u);
    // The total is checked besides the rectangle count, so the frame is the one thing drawn;
    // unlike a selected graphic, a picture gets no handles.
    EXPECT_EQ(m_dc.GetRecords().size(), 1u);
}

} // namespace
