// An ottava line dragged sideways by its label or its end is built again over its new bars: one
// linked item per bar, the label in the first, the hook in the last, the line's settings kept; an
// end dragged before the start stays just after it without a line; undo brings the old line back.
#include "DragFixture.h"

#include "model/LiveItems.h"
#include "model/Score.h"
#include "notation/Ottava.h"

#include <string>

namespace {

constexpr int16_t kAbove = -600; // layout units: the line's height over the staff

class OttavaRebuildTest : public DragFixture
{
protected:
    void SetUp() override
    {
        DragFixture::SetUp();
        Build({"tracks 1 bars 4", "0 0: n72 n74 n76 n77", "0 1: n79 r/2 r", "0 2: n81 n79 n77 n76",
               "0 3: n74 r/2 r"});
        // Note spaces as a spacing table gives them (the program's table is the allotment
        // library's), so that the notes stand apart in their bars: whole to 128th, plain.
        const int16_t spaces[] = {900, 600, 400, 300, 250, 200, 180, 160};
        TAllotTable& table = *Doc().GetAllotTable();
        for (int n = 0; n < 8; ++n) {
            table.values[n * TAllotTable::kValuesPerEntry] = spaces[n];
            table.values[n * TAllotTable::kValuesPerEntry + 1] = int16_t(spaces[n] * 3 / 2);
            table.values[n * TAllotTable::kValuesPerEntry + 2] = int16_t(spaces[n] * 2 / 3);
        }
    }

    // The line over bars first..last from the start time to the end time, dashed, settled on
    // its pages.
    void InsertLine(int first, int startTime, int last, int endTime)
    {
        Settle();
        ASSERT_TRUE(Score().InsertOttava(int16_t(first), int16_t(startTime), int16_t(last),
                                         int16_t(endTime), 0, kAbove, 0, false, true, true, false,
                                         0));
        Settle();
    }
    // The live ottava item of track 0's bar, or null.
    COttava* ItemIn(int bar)
    {
        CLiveItems items(*Score().GetTrkBar(0, int16_t(bar)));
        while (CBarItem* item = items.Next())
            if (item->IsOttava())
                return &item->As<COttava>();
        return nullptr;
    }
    // The line as it stands, bar by bar: "-" no item, "F" first, "L" last, "B" both, "M" middle;
    // with the link shared by all items.
    std::string Line()
    {
        std::string shape;
        int link = -1;
        for (int b = 0; b < Score().GetBarCount(); ++b) {
            COttava* item = ItemIn(b);
            if (!item) {
                shape += "-";
                continue;
            }
            if (link >= 0 && item->Rec().link != link)
                shape += "?";
            link = item->Rec().link;
            shape += item->IsFirst() ? (item->IsLast() ? "B" : "F") : (item->IsLast() ? "L" : "M");
        }
        return shape;
    }
    // The label's or the end's point on the page.
    POINT PartPoint(int bar, int16_t part)
    {
        COttava& item = *ItemIn(bar);
        CBar& where = *Score().GetBar(int16_t(bar));
        const int position =
            part == kOttavaLabel ? item.Rec().item.position : item.Rec().endPosition;
        const int y = where.GetStaff(0)->OffsetToY(item.Rec().y);
        return POINT{where.PosToX(position) + 2, y - 2};
    }
    // Drags the part of the line's item in the bar sideways to x.
    void DragPart(int bar, int16_t part, int x)
    {
        PointAt(0, bar);
        COttava& item = *ItemIn(bar);
        Score().GetTrkBar(0, int16_t(bar))->MakeCurrent();
        gHitPart = part;
        CDragTask* task = item.CreateDragTask(part);
        ASSERT_NE(task, nullptr);
        task->Init(&Doc(), &item, kNameDrag);
        const POINT from = PartPoint(bar, part);
        Drag(task, {from, POINT{from.x + 8, from.y}, POINT{x, from.y}});
    }
    int NoteX(int bar, int n)
    {
        return Score()
            .GetBar(int16_t(bar))
            ->PosToX(Items(0, bar).at(std::size_t(n))->GetPosition());
    }
};

TEST_F(OttavaRebuildTest, LabelDraggedIntoTheBarBeforeStartsTheLineThereAndUndoes)
{
    InsertLine(1, 0, 2, 960);
    ASSERT_EQ(Line(), "-FL-");
    const TBytes before = Saved();
    DragPart(1, kOttavaLabel, NoteX(0, 2) - 1); // just before the third note
    EXPECT_EQ(Line(), "FML-");
    COttava& first = *ItemIn(0);
    EXPECT_EQ(first.Rec().item.time, 960);
    EXPECT_EQ(first.Rec().y, kAbove);
    EXPECT_TRUE(first.IsDashed());
    EXPECT_TRUE(first.ShowsLine());
    EXPECT_EQ(ItemIn(2)->Rec().endTime, 960);

    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
}

TEST_F(OttavaRebuildTest, EndDraggedPastTheLastSystemEndsInTheScoresLastBar)
{
    InsertLine(0, 480, 1, 480);
    ASSERT_EQ(Line(), "FL--");
    const CLine& system = *Score().GetBar(1)->GetLine();
    ASSERT_EQ(system.Rec().firstBar + system.Rec().barCount, Score().GetBarCount());
    DragPart(1, kOttavaEnd, system.Rec().right + 40);
    EXPECT_EQ(Line(), "FMML");
    EXPECT_EQ(ItemIn(0)->Rec().item.time, 480);
}

TEST_F(OttavaRebuildTest, EndDraggedBeforeTheStartStaysJustAfterItWithoutALine)
{
    InsertLine(1, 0, 2, 960);
    DragPart(2, kOttavaEnd, NoteX(0, 2) - 300);
    EXPECT_EQ(Line(), "-B--");
    COttava& line = *ItemIn(1);
    EXPECT_EQ(line.Rec().endPosition, line.Rec().item.position + 16);
    EXPECT_FALSE(line.ShowsLine());
}

} // namespace
