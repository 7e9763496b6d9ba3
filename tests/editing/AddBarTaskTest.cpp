// Insert and Delete Measure: where the new bars go, how many may go, and the spans of earlier
// bars that reach into the edited ones.
#include "MeasureFixture.h"

#include "model/Bar.h"
#include "notation/Cresc.h"
#include "notation/RawNote.h"

namespace {

class AddBarTaskTest : public MeasureFixture
{
protected:
    // The bar holding the one note of pitch 72 (-1 none).
    int BarOfMarker()
    {
        for (int b = 0; b < Score().GetBarCount(); ++b)
            for (CBarItem* item : Items(0, b))
                if (item->IsNote() && item->As<CRawNote>().GetHead(0).pitch == 72)
                    return b;
        return -1;
    }
    // A hairpin in track 0's bar 1 spanning the bars after it, its end at position 300.
    CBarItem& Hairpin(int span)
    {
        CTrkBar& trkBar = *Score().GetTrkBar(0, 1);
        trkBar.MakeCurrent();
        CBarItem* hairpin = trkBar.InsertNewItem(CCresc::kKind, 0);
        EXPECT_NE(hairpin, nullptr);
        hairpin->SetSpanEnd(int16_t(span), 300);
        return *hairpin;
    }
    CBarItem* FindHairpin()
    {
        CTrkBar& trkBar = *Score().GetTrkBar(0, 1);
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == CCresc::kKind)
                return item;
        return nullptr;
    }
};

} // namespace

TEST_F(AddBarTaskTest, InsertedBarsGoBeforeOrAfterTheCurrentOne)
{
    struct Case
    {
        int command;
        std::vector<std::pair<int, std::string>> values;
        int bars;
        int marker; // where bar 5's note ends up
    };
    const Case kCases[] = {
        {34000, {{3, "3"}, {5, "1"}}, 13, 8}, // after bar 4: new bars 5-7
        {34000, {{3, "2"}}, 12, 7},           // before bar 4
        {33227, {}, 11, 6},                   // one bar before the current one
        {33225, {}, 11, 5},                   // one bar at the end
    };
    for (const Case& c : kCases) {
        Build({"tracks 1 bars 10", "0 5: n72"});
        Place(0, 4);
        const TBytes before = Saved();
        if (c.command == 34000)
            Answer(237, c.values);
        Command(c.command);
        EXPECT_EQ(Score().GetBarCount(), c.bars) << c.command;
        EXPECT_EQ(BarOfMarker(), c.marker) << c.command;
        Command(57643);
        EXPECT_EQ(Saved(), before) << c.command;
    }
}

TEST_F(AddBarTaskTest, DeletingKeepsAtLeastOneBar)
{
    struct Case
    {
        int at;
        const char* count;
        EDialogAnswerOutcome outcome;
        int bars;
    };
    const Case kCases[] = {
        {0, "10", EDialogAnswerOutcome::kRefused, 10}, {0, "9", EDialogAnswerOutcome::kOK, 1},
        {4, "7", EDialogAnswerOutcome::kRefused, 10},  {4, "6", EDialogAnswerOutcome::kOK, 4},
        {4, "0", EDialogAnswerOutcome::kRefused, 10},
    };
    for (const Case& c : kCases) {
        Build({"tracks 1 bars 10"});
        Place(0, c.at);
        Answer(236, {{3, c.count}});
        Command(34001);
        EXPECT_EQ(LastAnswer().outcome, c.outcome) << c.at << " " << c.count;
        EXPECT_EQ(Score().GetBarCount(), c.bars) << c.at << " " << c.count;
    }
}

TEST_F(AddBarTaskTest, SpansIntoTheEditedBarsAreCutBackOrGrow)
{
    struct Case
    {
        int command;
        int at;
        const char* count;
        int span;
        int spanAfter;
        int endAfter;
    };
    const Case kCases[] = {
        {34001, 3, "1", 5, 4, 300},  // the end lies beyond: one bar fewer
        {34001, 3, "2", 3, 1, 1023}, // the end lay inside: cut to the end of bar 2
        {34000, 3, "3", 5, 8, 300},  // inserting pushes the end on
    };
    for (const Case& c : kCases) {
        Build({"tracks 1 bars 10"});
        Hairpin(c.span);
        Place(0, c.at);
        Answer(c.command == 34000 ? 237 : 236, {{3, c.count}});
        Command(c.command);
        CBarItem* hairpin = FindHairpin();
        ASSERT_NE(hairpin, nullptr) << c.command;
        Score().GetTrkBar(0, 1)->MakeCurrent();
        EXPECT_EQ(hairpin->GetBarSpan(), c.spanAfter) << c.command << " " << c.span;
        EXPECT_EQ(hairpin->GetEndPosition(), c.endAfter) << c.command << " " << c.span;
    }
}
