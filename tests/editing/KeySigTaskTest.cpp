// Set Key Signature: the key a scroll position picks, which staves take it, the concert key of a
// staff shown transposed, and the double barline before a real change.
#include "MeasureFixture.h"

#include "model/Bar.h"
#include "model/Track.h"
#include "notation/KeySig.h"
#include "editing/Preferences.h"
#include "shell/dialogs/KeySigDlg.h"

namespace {

class KeySigTaskTest : public MeasureFixture
{
protected:
    void SetUp() override
    {
        MeasureFixture::SetUp();
        gKeySigSettings = TKeySigSettings{};
        m_doubleBars = gPreferences.doubleBarForKeys;
    }
    void TearDown() override
    {
        gPreferences.doubleBarForKeys = m_doubleBars;
        gKeySigSettings = TKeySigSettings{};
        MeasureFixture::TearDown();
    }
    // The key of the key signature in the track-bar (-1 none).
    int KeyIn(int t, int b)
    {
        CTrkBar& trkBar = *Score().GetTrkBar(int16_t(t), int16_t(b));
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == CKeySig::kKind)
                return item->As<CKeySig>().GetKey();
        return -1;
    }
    void SetKey(int position, std::vector<std::pair<int, std::string>> more = {})
    {
        TDialogAnswer answer{238, {{14, std::to_string(position)}}, true, "test"};
        answer.actions = {EDialogAnswerAction::kScroll};
        for (auto& value : more) {
            answer.values.push_back(value);
            answer.actions.push_back(EDialogAnswerAction::kValue);
        }
        QueueDialogAnswer(answer);
        Command(34004);
    }

    uint8_t m_doubleBars = 0;
};

} // namespace

TEST_F(KeySigTaskTest, TheScrollBarRunsFromSevenFlatsUpToSevenSharps)
{
    struct Case
    {
        int position;
        int key;
    };
    const Case kCases[] = {{0, 14}, {14, 7}, {7, 0}, {6, 8}, {8, 1}, {5, 9}};
    for (const Case& c : kCases) {
        EXPECT_EQ(CKeySigDlg::KeyOfPosition(int16_t(c.position)), c.key);
        EXPECT_EQ(CKeySigDlg::PositionOfKey(int16_t(c.key)), c.position);
    }
    Build({"tracks 1 bars 4"});
    Place(0, 2);
    const TBytes before = Saved();
    SetKey(0);
    EXPECT_EQ(LastAnswer().outcome, EDialogAnswerOutcome::kOK);
    EXPECT_EQ(KeyIn(0, 2), 14);
    Command(57643);
    EXPECT_EQ(Saved(), before);
}

TEST_F(KeySigTaskTest, OnlyTheCursorsStaffWithAllStavesOffAndNeverAPercussionStaff)
{
    Build({"tracks 3 bars 4"});
    Score().GetTrack(2)->SetKind(kTrackPercussion);
    Place(0, 1);
    SetKey(5, {{3, "0"}});
    EXPECT_EQ(KeyIn(0, 1), 9);
    EXPECT_EQ(KeyIn(1, 1), -1);
    Place(1, 2);
    SetKey(6, {{3, "1"}});
    EXPECT_EQ(KeyIn(0, 2), 8);
    EXPECT_EQ(KeyIn(1, 2), 8);
    EXPECT_EQ(KeyIn(2, 2), -1);
}

TEST_F(KeySigTaskTest, AStaffShownTransposedStoresTheConcertKey)
{
    Build({"tracks 1 bars 4"});
    CTrack& track = *Score().GetTrack(0);
    track.SetTransposition(2);
    track.Rec().trackFlags |= kTrackTransposed;
    Place(0, 1);
    SetKey(CKeySigDlg::PositionOfKey(11)); // E major as written
    EXPECT_EQ(KeyIn(0, 1), 9);             // D major sounds
    Place(0, 2);
    SetKey(CKeySigDlg::PositionOfKey(9)); // D major as written
    EXPECT_EQ(gKeySigSettings.key, 0);
    EXPECT_EQ(KeyIn(0, 2), 0); // C major again
}

TEST_F(KeySigTaskTest, ARealChangeEndsThePreviousBarWithADoubleBarline)
{
    gPreferences.doubleBarForKeys = 1;
    Build({"tracks 1 bars 4"});
    Place(0, 2);
    SetKey(7); // C major, the key in force: no change
    EXPECT_EQ(Score().GetBar(1)->GetEndBarline(), kBarlineStandard);
    SetKey(6); // G major
    EXPECT_EQ(Score().GetBar(1)->GetEndBarline(), kBarlineDouble);
    SetKey(7); // back to the key before: the double barline goes
    EXPECT_EQ(Score().GetBar(1)->GetEndBarline(), kBarlineStandard);
    gPreferences.doubleBarForKeys = 0;
    SetKey(6);
    EXPECT_EQ(Score().GetBar(1)->GetEndBarline(), kBarlineStandard);
}
