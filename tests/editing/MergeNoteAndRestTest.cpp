// Joining a note with the rest or tied note after it: where the longer note may stand in the bar,
// what value it takes, and that a refused merge leaves both items as they were.
#include "TaskFixture.h"

#include "editing/MergeNoteAndRest.h"

namespace {

class MergeNoteAndRestTest : public TaskFixture
{
protected:
    // Merges live item n of bar 0 with the item after it.
    bool MergeAt(std::size_t n)
    {
        CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
        trkBar.MakeCurrent();
        auto items = Items(0, 0);
        return MergeNoteAndRest(trkBar, items.at(n)->As<CRawHead>(),
                                items.at(n + 1)->As<CRawHead>());
    }
    void TieAllHeads(std::size_t n)
    {
        auto& note = Items(0, 0).at(n)->As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            head.ties |= kHeadTieStart;
            note.SetHead(h, head);
        }
    }
};

struct MergeCase
{
    const char* line;  // bar 0 of one track
    std::size_t first; // the note merged with the item after it
    bool merged;
    int code; // the note's value code afterwards
    int dots;
};

const MergeCase kMergeCases[] = {
    // eighth and eighth rest on a beat: a quarter
    {"0 0: n60/4 r/4", 0, true, kValueQuarter, 0},
    // the same off the beat: an eighth and its rest cross no beat, but the quarter would
    {"0 0: n60/4 n62/4 r/4 r/4", 1, false, kValueEighth, 0},
    // quarter and quarter rest on beat 1: a half
    {"0 0: n60 r", 0, true, kValueHalf, 0},
    // quarter and eighth rest on the beat: the dotted quarter would end off a beat
    {"0 0: n60 r/4", 0, false, kValueQuarter, 0},
    // eighth and quarter rest on the beat: a dotted quarter ending within the next beat
    {"0 0: n60/4 r n62/4", 0, false, kValueEighth, 0},
    // dotted-quarter total off the beat, ending on one: allowed
    {"0 0: n60/4 n62/4 r", 1, true, kValueQuarter, 1},
    // quarter and quarter rest from beat 2: a half note on beat 2
    {"0 0: r n60 r", 1, true, kValueHalf, 0},
    // quarter and half rest from beat 2: a dotted half
    {"0 0: r n60 r/2", 1, true, kValueHalf, 1},
    // sixteenth and sixteenth rest on the half beat: an eighth
    {"0 0: n60/4 n62/5 r/5", 1, true, kValueEighth, 0},
    // half and half rest: a whole
    {"0 0: n60/2 r/2", 0, true, kValueWhole, 0},
    // a rest first is never merged
    {"0 0: r/4 r/4", 0, false, kValueEighth, 0},
};

TEST_F(MergeNoteAndRestTest, NoteAndRestMergeWhereTheLongerNoteMayStand)
{
    for (const MergeCase& c : kMergeCases) {
        SCOPED_TRACE(c.line);
        Build({"tracks 1 bars 1", c.line});
        const std::size_t before = Items(0, 0).size();
        EXPECT_EQ(MergeAt(c.first), c.merged);
        auto items = Items(0, 0);
        EXPECT_EQ(items.size(), c.merged ? before - 1 : before);
        auto& note = items.at(c.first)->As<CRawHead>();
        EXPECT_EQ(note.GetValueCode(), c.code);
        EXPECT_EQ(note.GetDots(), c.dots);
    }
}

TEST_F(MergeNoteAndRestTest, AMergedQuarterIsUnbeamed)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 r/4"});
    Items(0, 0).at(0)->As<CRawHead>().SetBeamed(true);
    ASSERT_TRUE(MergeAt(0));
    EXPECT_FALSE(Items(0, 0).at(0)->As<CRawHead>().IsBeamed());
}

TEST_F(MergeNoteAndRestTest, TwoNotesMergeOnlyWhenEveryHeadOfTheFirstIsTied)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n60/4"});
    EXPECT_FALSE(MergeAt(0));
    EXPECT_EQ(Items(0, 0).size(), 2u);

    TieAllHeads(0);
    EXPECT_TRUE(MergeAt(0));
    ASSERT_EQ(Items(0, 0).size(), 1u);
    EXPECT_EQ(Items(0, 0).at(0)->As<CRawHead>().GetValueCode(), kValueQuarter);
}

TEST_F(MergeNoteAndRestTest, TiedNotesInATupletStayApart)
{
    Build({"tracks 1 bars 1", "0 0: n60/4 n60/4"});
    TieAllHeads(0);
    Items(0, 0).at(0)->As<CRawHead>().Rec().tupletDivisor = 3;
    Items(0, 0).at(0)->As<CRawHead>().Rec().tupletMultiplier = 2;
    EXPECT_FALSE(MergeAt(0));
    EXPECT_EQ(Items(0, 0).size(), 2u);
}

TEST_F(MergeNoteAndRestTest, TwoTripletsBecomeTheNextLongerTriplet)
{
    // Two triplet eighths (160 ticks each) and their third: note and rest make a triplet quarter.
    Build({"tracks 1 bars 1", "0 0: n60/4 r/4 n62/4"});
    for (CBarItem* item : Items(0, 0)) {
        item->As<CRawHead>().Rec().tupletDivisor = 3;
        item->As<CRawHead>().Rec().tupletMultiplier = 2;
    }
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    trkBar.Retime();
    ASSERT_TRUE(MergeAt(0));
    auto& note = Items(0, 0).at(0)->As<CRawHead>();
    EXPECT_EQ(note.GetValueCode(), kValueQuarter);
    EXPECT_EQ(note.GetDots(), 0);
    EXPECT_EQ(note.Rec().tupletDivisor, 3);
}

} // namespace
