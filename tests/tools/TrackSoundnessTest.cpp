// Tracks deleted through zintool edit on a new piano score (the score checker runs after every
// step): what the bars that stay keep of the deleted track's music.
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/ZinDoc.h"

#include <gtest/gtest.h>

namespace {

class TrackSoundness : public EditSoundnessFixture
{
};

} // namespace

// A bar that the deleted track filled past its meter is again as long as its meter, so that its
// spacing and Rebar go by what the other tracks hold; undoing the deletion brings the length back
// with the music.
TEST_F(TrackSoundness, DeletingTheTrackThatOverfilledABarGivesTheBarItsMeterBack)
{
    const std::string fill = "--fill '0 0: n60 n62 n64 n65 n67'";
    auto deleted = Edit(fill + " --cursor 0:0:0" + Command(kCmdDeleteTrack));
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->GetScore().GetBar(0)->Rec().contentLength, 1920);

    auto undone = Edit(fill + " --cursor 0:0:0" + Command(kCmdDeleteTrack) + Command(kCmdUndo));
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->GetScore().GetBar(0)->Rec().contentLength, 2400);
}
