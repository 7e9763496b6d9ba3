// Multi-measure rests: the number's middle, drags of its parts, and the ends that stay inside a
// narrow bar.
#include "RestTestSupport.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "notation/MultiRest.h"

#include <gtest/gtest.h>

namespace {

TEST(RestMultiMeasure, RangeMiddleMovesLeftWhenTheLastNumberIsWider)
{
    struct Case
    {
        int first;
        int last;
        int middle;
    };
    const Case kCases[] = {{8, 12, 97}, {9, 10, 100}, {99, 101, 97}, {12, 20, 100}, {1, 5, 100}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(CMultiRest::GetRangeMiddle(100, 6, c.first, c.last), c.middle);
    }
}

TEST(RestMultiMeasure, DraggingPartsMovesNumberAndEnds)
{
    TRecordBuffer record(CMultiRest::kKind, CMultiRest::kLength);
    CMultiRest& rest = record.Item().As<CMultiRest>();
    rest.Rec().inset = 40;
    rest.DragPart(kMultiRestRightEnd, 100, 0); // past the bar's edge: the inset stops at 0
    EXPECT_EQ(rest.Rec().inset, 0);
    rest.DragPart(kMultiRestLeftEnd, 30, 0);
    EXPECT_EQ(rest.Rec().inset, 30);
    rest.DragPart(kMultiRestNumber, 0, -20); // number above: dragging up moves it further out
    EXPECT_EQ(rest.Rec().numberOffset, 20);
    rest.Rec().style = kMultiRestNumberBelow;
    rest.DragPart(kMultiRestNumber, 0, 10);
    EXPECT_EQ(rest.Rec().numberOffset, 30);
}

TEST(RestMultiMeasure, InsetShrinksInANarrowBar)
{
    std::vector<unsigned char> staffBytes(CStaff::kRecordLength, 0);
    CStaff* staff = CStaff::Construct(staffBytes.data());
    staff->Rec().lineSpacing = 6;
    staff->Rec().middleY = 50;
    std::vector<unsigned char> barBytes(CBar::kRecordLength, 0);
    CBar* bar = CBar::Construct(barBytes.data());
    bar->Rec().left = 100;
    bar->Rec().drawnWidth = 20;
    CScoreContextSaver saver;
    gScoreContext.staff = staff;
    gScoreContext.bar = bar;

    TRecordBuffer record(CMultiRest::kKind, CMultiRest::kLength);
    CMultiRest& rest = record.Item().As<CMultiRest>();
    rest.Rec().inset = 200; // 10 points from each edge would leave nothing
    rest.Rec().style = kMultiRestSlanted;
    POINT start{};
    POINT end{};
    rest.GetAnchorPoints(start, end);
    EXPECT_GE(end.x - start.x, 6);
    EXPECT_LT(rest.Rec().inset, 200);
    EXPECT_EQ(start.y, 56); // slanted: left end a space below the middle line
    EXPECT_EQ(end.y, 44);

    rest.Rec().inset = 40; // fits: both ends come in by 2 points
    rest.GetAnchorPoints(start, end);
    EXPECT_EQ(start.x, 102);
    EXPECT_EQ(end.x, 118);
}

} // namespace
