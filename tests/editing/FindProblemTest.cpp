// Incorrect Rhythms and Range Errors of the Show menu: the document finds, from the cursor's bar
// on, the first bar whose content does not fill the meter or the first note of the cursor's track
// that its instrument cannot play, shows that bar and beeps.
#include "TaskFixture.h"

#include "editing/CommandIds.h"
#include "model/Score.h"
#include "model/Track.h"

namespace {

class FindProblemTest : public TaskFixture
{
protected:
    int Beeps() const { return GetRecordedBeepCount(); }
};

TEST_F(FindProblemTest, IncorrectRhythmsStopsAtTheFirstBarThatDoesNotFillItsMeter)
{
    Build({"tracks 2 bars 4", "0 0: n60 n62 n64 n65", "1 0: r/1", "0 1: n60 n62 n64 n65",
           "1 1: n60 n62 n64 n65", "0 2: n60 n62 n64 n65", "1 2: n60 n62", "0 3: n60 n62"});
    Doc().SetCurrentBar(0, false);
    const int beeps = Beeps();
    Command(kCmdIncorrectRhythms);
    EXPECT_EQ(Doc().GetCursor().barIndex, 2);
    EXPECT_EQ(Doc().GetCursor().trackIndex, 1);
    EXPECT_EQ(Doc().GetCursor().position, 512);
    EXPECT_EQ(Beeps(), beeps + 1);

    // From a bar after every short one nothing is found: no beep, the cursor stays.
    Build({"tracks 1 bars 2", "0 0: n60 n62", "0 1: n60 n62 n64 n65"});
    Doc().SetCurrentBar(1, false);
    const int quiet = Beeps();
    Command(kCmdIncorrectRhythms);
    EXPECT_EQ(Doc().GetCursor().barIndex, 1);
    EXPECT_EQ(Beeps(), quiet);
}

TEST_F(FindProblemTest, RangeErrorsFindNotesOutsideTheRangeLessTheVoicesTransposition)
{
    struct Case
    {
        int transpose; // semitones of voice 0
        int expectBar; // the cursor's bar afterwards (0 where it started: nothing found)
    };
    // The range is 50-70; bar 1 holds 71 and bar 2 holds 51. The bounds move down by the
    // voice's transposition.
    const Case kCases[] = {{0, 1}, {-1, 0}, {-2, 2}, {1, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.transpose);
        Build({"tracks 2 bars 4", "0 0: n60", "0 1: n71", "0 2: n51", "1 0: n20"});
        CTrack& track = *Score().GetTrack(0);
        track.SetHighNote(70);
        track.SetLowNote(50);
        track.SetTranspose(0, c.transpose);
        Doc().SetCurrentBar(0, false);
        Doc().SetCurrentTrack(0);
        Command(kCmdRangeErrors);
        EXPECT_EQ(Doc().GetCursor().barIndex, c.expectBar);
    }
}

TEST_F(FindProblemTest, RangeErrorsLookOnlyAtTheCursorsTrackFromTheCursorsBar)
{
    Build({"tracks 2 bars 4", "0 0: n90", "0 2: n62", "1 1: n10", "0 3: n95"});
    for (int t = 0; t < 2; ++t) {
        Score().GetTrack(int16_t(t))->SetHighNote(80);
        Score().GetTrack(int16_t(t))->SetLowNote(40);
        Score().GetTrack(int16_t(t))->SetTranspose(0, 0);
    }
    Doc().SetCurrentBar(1, false);
    Doc().SetCurrentTrack(0);
    const int beeps = Beeps();
    Command(kCmdRangeErrors);
    EXPECT_EQ(Doc().GetCursor().barIndex, 3);
    EXPECT_EQ(Doc().GetCursor().trackIndex, 0);
    EXPECT_EQ(Beeps(), beeps + 1);
}

} // namespace
