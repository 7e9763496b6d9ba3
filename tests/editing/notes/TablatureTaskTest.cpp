// Notes to Tablature (35802) and the Tablature Settings dialog (258).
#include "editing/notes/NoteTaskFixture.h"

#include "editing/ToolState.h"
#include "editing/notes/TablatureSettings.h"
#include "model/Staff.h"
#include "platform/MessageBox.h"

namespace {

class TablatureTaskTest : public NoteTaskFixture
{
protected:
    void TearDown() override
    {
        gTablatureOptions = TTablatureOptions{};
        ResetToolState();
        NoteTaskFixture::TearDown();
    }
    // Track 1 becomes a six-string tablature track in standard tuning, E4 on top.
    void MakeTablature()
    {
        CTrack& track = *Score().GetTrack(1);
        track.Rec().lineMask = kSixLineMask;
        track.SetKind(kTrackTablature);
        const int standard[] = {64, 59, 55, 50, 45, 40};
        for (int s = 0; s < 6; ++s)
            track.SetStringTuning(s, standard[s]);
    }
    // The fret of each tablature head at the time, by its string's line.
    std::vector<std::pair<int, int>> Frets(int b, int time)
    {
        std::vector<std::pair<int, int>> frets;
        for (CBarItem* item : Items(1, b))
            if (item->IsNote() && item->GetTime() == time) {
                const auto& note = item->As<CRawNote>();
                for (int h = 0; h < note.GetHeadCount(); ++h)
                    frets.emplace_back(note.GetHead(h).line,
                                       CRawNote::GetHeadType(note.GetHead(h)) - kHeadFirstFret);
            }
        std::sort(frets.begin(), frets.end());
        return frets;
    }
};

TEST_F(TablatureTaskTest, ATriadTakesTheHighestStringsItFits)
{
    Build({"tracks 2 bars 1", "0 0: n60 r r r"});
    Settle();
    AddHeads(0, 0, 64);
    AddHeads(0, 0, 67);
    MakeTablature();
    const TBytes original = Saved();
    SelectBars(0, 0, 0, 0);
    Answer(258, {});
    Command(35802);
    // String 1 fret 3 for G; E and C fret 5 on strings 2 and 3.
    int8_t lines[8] = {};
    Score().GetTrack(1)->GetStringLines(lines);
    std::vector<std::pair<int, int>> expected{{lines[0], 3}, {lines[1], 5}, {lines[2], 5}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Frets(0, 0), expected);
    // The rests the tablature is filled with are hidden.
    for (CBarItem* item : Items(1, 0)) {
        if (item->IsRest()) {
            EXPECT_TRUE(item->Rec().flags & kItemInvisible);
        }
    }
    // Undo takes the tuning back too.
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), original);
}

TEST_F(TablatureTaskTest, ANoteOutOfRangeIsNamedAndCancelUndoesAll)
{
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        Build({"tracks 2 bars 2", "0 0: n64 r r r", "0 1: n100 r r r"});
        Settle();
        MakeTablature();
        SelectBars(0, 0, 0, 1);
        const TBytes original = Saved();
        ClearRecordedMessageBoxes();
        Answer(258, {});
        Command(35802, {answer});
        ASSERT_FALSE(GetRecordedMessageBoxes().empty());
        EXPECT_NE(GetRecordedMessageBoxes().back().text.find("measure 2"), std::string::npos);
        if (answer == IDOK) {
            EXPECT_EQ(Frets(0, 0).size(), 1u);
            EXPECT_TRUE(Frets(1, 0).empty());
        } else {
            EXPECT_EQ(Saved(), original);
        }
    }
}

TEST_F(TablatureTaskTest, CancellingTheDialogLeavesTheTrackAsItWas)
{
    Build({"tracks 2 bars 1", "0 0: n60 r r r"});
    Settle();
    MakeTablature();
    // Without a tuning the track would get the default one: Cancel takes that back too.
    for (int s = 0; s < 8; ++s)
        Score().GetTrack(1)->SetStringTuning(s, 0);
    const TBytes original = Saved();
    SelectBars(0, 0, 0, 0);
    Answer(258, {}, false);
    Command(35802);
    EXPECT_EQ(Saved(), original);
}

// The Tablature palette's fret buttons (Set Tablature Head): the selected fret number sounds that
// fret of its string, as the number says; Undo brings back the fret and the pitch.
TEST_F(TablatureTaskTest, AFretButtonSoundsTheFretItShows)
{
    Build({"tracks 2 bars 1", "0 0: n64 r r r"});
    Settle();
    MakeTablature();
    SelectBars(0, 0, 0, 0);
    Answer(258, {});
    Command(35802);
    ASSERT_EQ(Frets(0, 0).size(), 1u);
    const int line = Frets(0, 0)[0].first;
    const int open = Score().GetTrack(1)->GetStringPitch(Score().GetTrack(1)->FindString(line));
    const TBytes before = Saved();
    for (int fret : {5, 0, 12}) {
        SCOPED_TRACE(fret);
        PickNote(1, 0, 0);
        gToolButton = int16_t(fret);
        Command(kCmdSetTabHead);
        EXPECT_EQ(Frets(0, 0), (std::vector<std::pair<int, int>>{{line, fret}}));
        EXPECT_EQ(HeadAt(1, 0, 0).pitch, open + fret);
    }
    for (int n = 0; n < 3; ++n)
        Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

} // namespace
