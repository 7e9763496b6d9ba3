// The score checker on scores the program's own commands build (ties, slurs, a triplet, beams):
// a sound score gives no finding, and each rule reports the record that breaks it, with its place.
#include "TaskFixture.h"

#include "editing/AddSlurTask.h"
#include "editing/AddTieTask.h"
#include "model/ScoreCheck.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Lyric.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"

#include <algorithm>
#include <functional>

namespace {

class ScoreCheckTest : public TaskFixture
{
public:
    // The table of broken scores below reaches the fixture through its cases' lambdas.
    using TaskFixture::Items;

    // Two bars of 4/4: quarters tied across the barline and slurred, a triplet of eighths and
    // beamed eighths, all made by the program's commands.
    void BuildLinked()
    {
        Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n64", "0 1: n64 n62/4 n64/4 n65/4 n67/4 n69/4",
               "0 2: n60/4 n62/4 n64/4 n65/4 n67/2"});
        Settle();
        Selection().SelectSpan(0, 0, 960, 0, 1, 480);
        Command(CAddTieTask::kTie); // tie the three E's
        Selection().SelectSpan(0, 0, 0, 0, 0, 960);
        Command(CAddSlurTask::kSlur); // slur the first two
        Selection().SelectSpan(0, 1, 480, 0, 1, 1200);
        Command(kCmdTuplet); // a triplet of three eighths
        SelectBars(0, 0, 2, 2);
        Command(kCmdBeamByMeter); // beam the last bar by the meter
        Doc().ClearSelection();
    }
    std::vector<TScoreFinding> Broken()
    {
        std::vector<TScoreFinding> broken;
        const CScoreCheck check(Score());
        for (const TScoreFinding& finding : check.GetFindings())
            if (finding.broken)
                broken.push_back(finding);
        return broken;
    }
    // The live records of track 0's bar of the kind, in run order.
    std::vector<CBarItem*> OfKind(int bar, uint8_t kind)
    {
        std::vector<CBarItem*> found;
        for (CBarItem* item = Score().GetTrkBar(0, int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == kind)
                found.push_back(item);
        return found;
    }
    CRawNote& NoteAt(int bar, int n) { return Items(0, bar).at(std::size_t(n))->As<CRawNote>(); }
    void SetHeadBits(int bar, int n, uint8_t set, uint8_t clear)
    {
        CRawNote& note = NoteAt(bar, n);
        THeadRec head = note.GetHead(0);
        head.ties = uint8_t((head.ties | set) & ~clear);
        note.SetHead(0, head);
    }
};

TEST_F(ScoreCheckTest, ScoresTheCommandsBuildAreSound)
{
    BuildLinked();
    ASSERT_EQ(OfKind(0, CTie::kKind).size(), 2u); // E to E, and E over the barline
    ASSERT_EQ(OfKind(1, CTuplet::kKind).size(), 1u);
    ASSERT_FALSE(OfKind(2, CBeam::kKind).empty());
    const CScoreCheck check(Score());
    EXPECT_EQ(check.GetFindings().size(), 0u) << check.Report();
    EXPECT_EQ(check.GetFirstBroken(), nullptr);
}

TEST_F(ScoreCheckTest, EachBrokenRuleIsReportedAtItsPlace)
{
    struct Case
    {
        const char* name;
        std::function<void(ScoreCheckTest&)> breakIt;
        const char* rule;
        int bar;
    };
    const Case kCases[] = {
        {"a note past the bar's end",
         [](ScoreCheckTest& t) { t.Items(0, 0).back()->Rec().time = 1920; }, "time", 0},
        {"a later note left of an earlier one",
         [](ScoreCheckTest& t) {
             t.Items(0, 2).back()->Rec().position = t.Items(0, 2).front()->Rec().position;
         },
         "position", 2},
        {"a tie end gone from the next note",
         [](ScoreCheckTest& t) { t.SetHeadBits(1, 0, 0, kHeadTieEnd); }, "tie", 0},
        {"a tie start whose tie item is gone",
         [](ScoreCheckTest& t) { t.OfKind(0, CTie::kKind)[0]->Rec().flags |= kItemDeleted; }, "tie",
         0},
        {"a tie end no start leads to",
         [](ScoreCheckTest& t) { t.SetHeadBits(0, 1, kHeadTieEnd, 0); }, "tie", 0},
        {"a slur start without its slur",
         [](ScoreCheckTest& t) { t.NoteAt(0, 2).SetSlurStart(true); }, "slur", 0},
        {"a slur whose end note lost its link",
         [](ScoreCheckTest& t) { t.NoteAt(0, 1).SetSlurEnd(false); }, "slur", 0},
        {"a triplet member left out",
         [](ScoreCheckTest& t) {
             t.Items(0, 1)[2]->As<CRawHead>().Rec().rhythm &= uint8_t(~kRhythmInTuplet);
         },
         "tuplet", 1},
        {"a triplet that lost a member",
         [](ScoreCheckTest& t) { t.Items(0, 1)[3]->Rec().flags |= kItemDeleted; }, "tuplet", 1},
        {"a beamed note under no beam", [](ScoreCheckTest& t) { t.NoteAt(0, 0).SetBeamed(true); },
         "beam", 0},
        {"a beam whose end lies past its last note",
         [](ScoreCheckTest& t) { ++t.OfKind(2, CBeam::kKind)[0]->As<CBeam>().Rec().primary.endPos; },
         "beam", 2},
        {"a beamed note without a stem",
         [](ScoreCheckTest& t) { t.NoteAt(2, 1).Rec().notation |= kNotationNoStem; }, "beam", 2},
        {"a head on a staff the score does not have",
         [](ScoreCheckTest& t) {
             THeadRec head = t.NoteAt(0, 0).GetHead(0);
             head.trill = uint8_t(1 << 5);
             t.NoteAt(0, 0).SetHead(0, head);
         },
         "staff", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BuildLinked();
        c.breakIt(*this);
        const std::vector<TScoreFinding> broken = Broken();
        ASSERT_FALSE(broken.empty());
        EXPECT_EQ(broken.front().rule, c.rule) << broken.front().Format();
        EXPECT_EQ(broken.front().bar, c.bar) << broken.front().Format();
        EXPECT_EQ(broken.front().track, 0);
        // A check for the broken rules alone (as between script steps) finds the same ones.
        const CScoreCheck brokenOnly(Score(), CScoreCheck::EScope::kBrokenOnly);
        ASSERT_EQ(brokenOnly.GetFindings().size(), broken.size()) << brokenOnly.Report();
        for (std::size_t n = 0; n < broken.size(); ++n)
            EXPECT_EQ(brokenOnly.GetFindings()[n].Format(), broken[n].Format());
    }
}

TEST_F(ScoreCheckTest, FullVoicesAndNotesOverOthersAreNotesNotBrokenRules)
{
    Build({"tracks 1 bars 2", "0 0: n60/2 n62 n64/2", "0 1: n60/2 n64"});
    Settle();
    Items(0, 1)[1]->Rec().time = 480; // within the half note before it
    const CScoreCheck check(Score());
    EXPECT_EQ(check.CountBroken(), 0) << check.Report();
    ASSERT_EQ(check.CountNotes(), 2) << check.Report();
    EXPECT_EQ(check.GetFindings()[0].rule, "full");
    EXPECT_EQ(check.GetFindings()[1].rule, "overlap");
    EXPECT_EQ(check.Report(),
              "note: bar 0 track 0 voice 0: full: the voice runs to 2400 in a 1920-tick bar\n"
              "note: bar 1 track 0 voice 0: overlap: Note at time 480 pos " +
                  std::to_string(Items(0, 1)[1]->Rec().position) +
                  " starts before Note at time 0 pos " +
                  std::to_string(Items(0, 1)[0]->Rec().position) + " ends\n");
    EXPECT_TRUE(CScoreCheck(Score(), CScoreCheck::EScope::kBrokenOnly).GetFindings().empty());
}

// A whole rest alone in its voice stands in the middle of the bar whatever its time: a clef after
// the last notes of another voice, left of that rest, follows those notes and governs no rest.
TEST_F(ScoreCheckTest, AClefLeftOfAWholeRestInTheMiddleFollowsTheNotesBeforeIt)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 v1 r/1"});
    Settle();
    CBarItem* rest = nullptr;
    int lastNote = -1; // the position of the notes' last column
    for (CBarItem* item : Items(0, 0)) {
        if (item->IsRest() && item->GetVoice() == 1)
            rest = item;
        else if (item->IsNote())
            lastNote = std::max<int>(lastNote, item->Rec().position);
    }
    ASSERT_NE(rest, nullptr);
    // Right of the notes, as a narrow first half of the bar leaves it.
    rest->Rec().position = int16_t(lastNote + 100);
    CBarItem* clef = Score().GetTrkBar(0, 0)->InsertNewItem(18, 960);
    ASSERT_NE(clef, nullptr);
    clef->Rec().position = int16_t(lastNote + 50);
    const CScoreCheck check(Score());
    EXPECT_EQ(check.CountBroken(), 0) << check.Report();
}

// Where voices cross (a half note of the lower voice placed left of a quarter of the upper voice
// that starts before it), a clef between them takes the later music: the first note placed after
// it that does not start before the half note placed before it, as the timing pass gives it.
TEST_F(ScoreCheckTest, AClefWhereVoicesCrossTakesTheMusicAfterTheNotesBeforeIt)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65 v1 n48/2 n50/2"});
    Settle();
    CBarItem* upper = nullptr; // the quarter at 480
    CBarItem* lower = nullptr; // the half note at 960
    for (CBarItem* item : Items(0, 0)) {
        if (item->IsNote() && item->GetVoice() == 0 && item->Rec().time == 480)
            upper = item;
        else if (item->IsNote() && item->GetVoice() == 1 && item->Rec().time == 960)
            lower = item;
    }
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    const int place = upper->Rec().position;
    lower->Rec().position = int16_t(place - 40);
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    CBarItem* clef = trkBar.InsertNewItem(18, 0);
    ASSERT_NE(clef, nullptr);
    clef->Rec().position = int16_t(place - 20);
    trkBar.Retime();
    const std::vector<CBarItem*> clefs = OfKind(0, 18);
    ASSERT_EQ(clefs.size(), 1u);
    EXPECT_EQ(clefs[0]->Rec().time, 960);
    const CScoreCheck check(Score());
    EXPECT_EQ(check.CountBroken(), 0) << check.Report();
}

TEST_F(ScoreCheckTest, ASyllableOfAVerseThatIsGoneBreaksARule)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    CBarItem* lyric = trkBar.InsertNewItem(CLyric::kKind, 0);
    ASSERT_NE(lyric, nullptr);
    lyric->Rec().position = Items(0, 0)[0]->Rec().position;
    lyric->As<CLyric>().Rec().verse = 3;
    const std::vector<TScoreFinding> broken = Broken();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].Format(), "bar 0 track 0 voice 0: lyric: the syllable at time 0 pos " +
                                      std::to_string(lyric->Rec().position) +
                                      " names verse 3 of 0");
}

} // namespace
