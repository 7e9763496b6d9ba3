// Notes > Transpose (35000) and the octave commands (4912, 4913): diatonic and chromatic moves,
// the dialog's kinds and remembered intervals, tracks that are not pitched, and undo.
#include "editing/notes/NoteTaskFixture.h"

#include "editing/notes/TransposeSettings.h"
#include "editing/notes/TransposeTask.h"

namespace {

class TransposeTaskTest : public NoteTaskFixture
{
protected:
    void SetUp() override
    {
        NoteTaskFixture::SetUp();
        gTransposeSettings = TTransposeSettings{};
    }
    void TearDown() override
    {
        gTransposeSettings = TTransposeSettings{};
        NoteTaskFixture::TearDown();
    }
};

TEST_F(TransposeTaskTest, MovesTheSelectionByTheChosenInterval)
{
    struct TCase
    {
        const char* name;
        std::vector<std::pair<int, std::string>> answer; // dialog 248, or empty: octave command
        int command;
        std::vector<int> before, after;
    };
    const TCase cases[] = {
        // Diatonic third up in C major: each head two staff steps up, in the key.
        {"diatonic third", {{3, "1"}, {5, "1"}, {7, "2"}}, 35000, {60, 64, 67}, {64, 67, 71}},
        {"diatonic second down", {{3, "1"}, {6, "1"}, {7, "1"}}, 35000, {60, 64, 67}, {59, 62, 65}},
        // Chromatic major second: F to G.
        {"chromatic major second", {{4, "1"}, {5, "1"}, {7, "3"}}, 35000, {65, 60}, {67, 62}},
        {"octave up", {}, 4912, {60, 64, 67}, {72, 76, 79}},
        {"octave down", {}, 4913, {60, 64, 67}, {48, 52, 55}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = "0 0:";
        for (int pitch : c.before)
            line += " n" + std::to_string(pitch);
        Build({"tracks 1 bars 2", line.c_str()});
        SpellAll();
        const TBytes original = Saved();
        SelectBars(0, 0, 0, 0);
        if (!c.answer.empty())
            Answer(248, c.answer);
        Command(c.command);
        EXPECT_EQ(Pitches(0, 0), c.after);
        // The selection stays for the next step; undo gives the notes back as they were.
        EXPECT_GT(Selection().GetItemCount(), 0);
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), original);
    }
}

TEST_F(TransposeTaskTest, ChromaticStepSpellsTheResultInTheKey)
{
    // B flat up a major second is C (no accidental left), F is G.
    Build({"tracks 1 bars 1", "0 0: n71 n65"});
    SpellAll();
    const CTrack& track = *Score().GetTrack(0);
    NoteAt(0, 0, 0).SetAccidental(0, kAccFlat, false, track.GetClef(), track.GetKey());
    ASSERT_EQ(PitchAt(0, 0, 0), 70);
    const int bFlatLine = HeadAt(0, 0, 0).line;
    SelectBars(0, 0, 0, 0);
    Answer(248, {{4, "1"}, {5, "1"}, {7, "3"}});
    Command(35000);
    EXPECT_EQ(Pitches(0, 0), (std::vector<int>{72, 67}));
    EXPECT_EQ(HeadAt(0, 0, 0).line, bFlatLine + 1);
    EXPECT_EQ(CRawNote::GetAccidental(HeadAt(0, 0, 0)), kAccNone);
}

TEST_F(TransposeTaskTest, LeavesTracksThatAreNotPitched)
{
    Build({"tracks 2 bars 1", "0 0: n60", "1 0: n60"});
    SpellAll();
    Score().GetTrack(1)->SetKind(kTrackPercussion);
    SelectBars(0, 1, 0, 0);
    Command(4912);
    EXPECT_EQ(PitchAt(0, 0, 0), 72);
    EXPECT_EQ(PitchAt(1, 0, 0), 60);
}

TEST_F(TransposeTaskTest, DialogRemembersAnIntervalPerKindAndKeepsItOnlyOnOk)
{
    Build({"tracks 1 bars 1", "0 0: n60"});
    SpellAll();
    SelectBars(0, 0, 0, 0);
    // Chromatic perfect fifth, then back to diatonic: that kind's own interval (the octave)
    // comes back in the list.
    Answer(248, {{4, "1"}, {7, "11"}, {3, "1"}, {6, "1"}});
    Command(35000);
    EXPECT_EQ(PitchAt(0, 0, 0), 48);
    EXPECT_EQ(gTransposeSettings.chromaticIndex, 11);
    EXPECT_EQ(gTransposeSettings.diatonicIndex, 7);
    EXPECT_EQ(gTransposeSettings.up, 0);
    // Cancel keeps the settings and the notes.
    Answer(248, {{4, "1"}, {5, "1"}, {7, "0"}}, false);
    Command(35000);
    EXPECT_EQ(PitchAt(0, 0, 0), 48);
    EXPECT_EQ(gTransposeSettings.diatonic, 1);
    EXPECT_EQ(gTransposeSettings.chromaticIndex, 11);
    // The octave commands leave their settings for the next use.
    Command(4912);
    EXPECT_EQ(gTransposeSettings.up, 1);
    EXPECT_EQ(gTransposeSettings.diatonicIndex, 7);
}

} // namespace
