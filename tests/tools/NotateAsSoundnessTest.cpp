// Notate As through zintool edit on music linked to what lies around it (the checker runs after
// every step of a test run and stops the tool at the first broken rule).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NotateAsSoundness : public EditSoundnessFixture
{
};

} // namespace

// Two eighths made a triplet quarter and eighth, the second tied over the barline: the eighth
// moves to its triplet place with its tie (the tie once stayed where the eighth had stood, and
// the eighth lost its tie).
TEST_F(NotateAsSoundness, TripletsTakeAlongTheTieOfANoteTheyMove)
{
    const std::string tied = "--fill '0 0: n60/2 n62 n64/4 n62/4' --fill '0 1: n62 n64 n65/2' "
                             "--select 0-0:0-1:1680-1" +
                             Command(CAddTieTask::kTie);
    const Case cases[] = {
        {"the last two eighths of the bar", Path("piano.zin"),
         tied + " --select 0-0:0-0:1440-1920" + Command(CNotateAsTask::kTriplets)},
    };
    RunCases(cases);

    auto doc = Edit(tied + " --select 0-0:0-0:1440-1920" + Command(CNotateAsTask::kTriplets));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    const CRawNote* eighth = nullptr;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->Rec().time > 1440)
            eighth = &item->As<CRawNote>();
    ASSERT_NE(eighth, nullptr);
    EXPECT_EQ(eighth->Rec().head.item.time, 1760);
    EXPECT_NE(eighth->GetHead(0).ties & kHeadTieStart, 0);
}
