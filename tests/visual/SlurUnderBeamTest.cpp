// A slur put under down-stemmed beamed eighths (the group tool's slur button Ctrl-clicked) stands
// clear below the beam at both its ends: its ends once took the height of a plain stem's end, and
// where the beam lies lower than that the slur ran into the beam.
#include "VisualFixture.h"

#include "editing/AddSlurTask.h"
#include "editing/Select.h"
#include "notation/Beam.h"

namespace {

using SlurUnderBeam = VisualTest;

constexpr int kBeamByMeter = 35200;
constexpr int kSlur = 35301;

TEST_F(SlurUnderBeam, EachEndStandsTwoStepsBelowTheBeam)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "84/4 84/4 84/4 72/4 83/4 81/4 79/4 77/4");
    Settle();
    Doc().SetCurrentBar(0, true); // the caret in the score as it now stands, as after a click
    Doc().GetSelect().SelectSpan(0, 0, 0, 0, 0, 1920);
    Doc().DoCommand(kBeamByMeter);
    Doc().GetSelect().SelectSpan(0, 0, 0, 0, 0, 960);
    {
        CAddSlurTask::TToolClick click(true);
        Doc().DoCommand(kSlur);
    }

    const CBeam* beam = nullptr;
    const CSlur* slur = nullptr;
    for (CBarItem* item = TrkBar(0, 0).GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        if (!beam && item->IsBeam())
            beam = &item->As<CBeam>();
        if (item->Header().kind == CSlur::kKind)
            slur = &item->As<CSlur>();
    }
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(slur, nullptr);
    ASSERT_FALSE(Items(0, 0)[0]->As<CRawHead>().IsStemUp());
    ASSERT_EQ(beam->Rec().primary.endPos, Items(0, 0)[3]->Rec().position);
    EXPECT_EQ(slur->Rec().curve.linkFlags & kCurveUp, 0);
    EXPECT_EQ(slur->Rec().curve.startLine, beam->Rec().startLine - 2);
    EXPECT_EQ(slur->Rec().curve.endLine, beam->Rec().endLine - 2);
}

} // namespace
