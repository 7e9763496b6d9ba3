// Moving a track to another index: the order of tracks, staves and bar stores, its undo and
// redo, and the moves that cross-staff notes refuse.
#include "TaskFixture.h"

#include "editing/ScoreTask.h"
#include "model/Track.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class SwapTracksTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        SetMessageBoxTestMode(true);
    }
    // Builds three or four tracks, track t named "Tt" with a note of pitch 60 + t in each bar.
    void BuildTracks(int tracks)
    {
        if (tracks == 3)
            Build({"tracks 3 bars 2", "0 0: n60", "0 1: n60", "1 0: n61", "1 1: n61", "2 0: n62",
                   "2 1: n62"});
        else
            Build({"tracks 4 bars 2", "0 0: n60", "0 1: n60", "1 0: n61", "1 1: n61", "2 0: n62",
                   "2 1: n62", "3 0: n63", "3 1: n63"});
        for (int t = 0; t < tracks; ++t)
            Score().GetTrack(int16_t(t))->SetName(("T" + std::to_string(t)).c_str());
        Settle();
    }
    // The tracks in order by where they came from: their names' numbers, checked against the
    // notes their bar stores and staves hold.
    std::vector<int> Order()
    {
        std::vector<int> order;
        for (int16_t t = 0; t < Score().GetTrackCount(); ++t) {
            char name[64];
            Score().GetTrack(t)->GetName(name, false);
            const int from = name[0] == 'T' ? std::atoi(name + 1) : -1;
            EXPECT_EQ(PitchAt(t, 1, 0), 60 + from) << "track " << t;
            EXPECT_EQ(Score().GetTrkBar(t, 1)->GetTrackIndex(), t);
            order.push_back(from);
        }
        return order;
    }
    // Shows head 0 of the first note of track t, bar 0, `offset` staves away.
    void CrossStaff(int t, int offset)
    {
        auto& note = Items(t, 0).at(0)->As<CRawNote>();
        THeadRec head = note.GetHead(0);
        head.trill = uint8_t((head.trill & 0x1F) | ((offset & 7) << 5));
        note.SetHead(0, head);
    }
};

} // namespace

TEST_F(SwapTracksTest, MovesTheTrackAndUndoesAndRedoesTheMove)
{
    BuildTracks(3);
    const TBytes before = Saved();
    ASSERT_TRUE(Doc().SwapTracks(0, 2));
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    EXPECT_EQ(Doc().GetUndoTask()->GetNameId(), 4905);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_NE(std::find(m_shell.commands.begin(), m_shell.commands.end(), kCmdScoreChanged),
              m_shell.commands.end());

    Command(kCmdUndo);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(m_shell.Received(kWindowTrackList, kCmdScoreChanged));

    Command(kCmdRedo);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(SwapTracksTest, CrossStaffNotesOnOrReachingTheMovedTracksRefuseTheMove)
{
    struct Case
    {
        int track;  // whose note has a head on another staff
        int offset; // staves to that head
        int from, to;
        bool refused;
    };
    const Case kCases[] = {
        {1, 1, 0, 3, true},   // a note between the two ends: every track between them moves
        {0, 1, 1, 2, true},   // another track's head shown on the moved track
        {2, 1, 2, 0, true},   // the moved track's own note reaches another staff
        {3, -1, 0, 1, false}, // on and reaching tracks that keep their places
        {0, 3, 1, 2, false},  // reaching over the moved tracks
    };
    for (const Case& c : kCases) {
        BuildTracks(4);
        CrossStaff(c.track, c.offset);
        const TBytes before = Saved();
        const int beeps = GetRecordedBeepCount();
        EXPECT_EQ(Doc().SwapTracks(int16_t(c.from), int16_t(c.to)), !c.refused)
            << c.track << " " << c.from << "->" << c.to;
        if (c.refused) {
            EXPECT_EQ(GetRecordedBeepCount(), beeps + 1);
            EXPECT_EQ(Doc().GetUndoCount(), 0);
            EXPECT_EQ(Saved(), before);
        } else {
            EXPECT_EQ(Doc().GetUndoCount(), 1);
            EXPECT_NE(Saved(), before);
        }
    }
}
