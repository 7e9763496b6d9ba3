// Edits through zintool edit that once left a tie joining notes across silence or a grace note,
// or a tie off the score's last bar that the checker took for one ending nowhere (the score
// checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/CommandIds.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TieSoundness4 : public EditSoundnessFixture
{
protected:
    // The live notes of one voice of a track-bar, in time order.
    struct TVoiceNote
    {
        int time;
        bool grace;
        std::vector<THeadRec> heads;
    };
    static std::vector<TVoiceNote> VoiceNotes(CZinDoc& doc, int track, int bar, int voice)
    {
        std::vector<TVoiceNote> notes;
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == voice) {
                const auto& note = item->As<CRawNote>();
                TVoiceNote entry{item->Rec().time, note.IsGrace(), {}};
                for (int h = 0; h < note.GetHeadCount(); ++h)
                    entry.heads.push_back(note.GetHead(h));
                notes.push_back(entry);
            }
        return notes;
    }
    static std::string Tie() { return Command(CAddTieTask::kTie); }
};

// A shorter value for a note tied over the barline ends its voice before the barline: the tie
// into the next bar goes, with its marks on both heads (it once joined the notes across silence,
// and Set to Voice then filled rests in between).
TEST_F(TieSoundness4, AShorterValueDropsTheTieOverTheSilenceItLeaves)
{
    const std::string eighth = Command(kCmdDurationFirst + 4);
    const std::string shortened = "--fill '0 0: n60/1' --fill '0 1: n60/1' --select 0-0:0-1" +
                                  Tie() + " --select 0-0:0-0" + eighth;
    const std::string toVoice2 = Command(kCmdVoiceFirst + 1);
    const Case kCases[] = {
        {"both bars to another voice, undone and done again", Path("piano.zin"),
         shortened + " --select 0-0:0-1" + toVoice2 + Command(kCmdUndo) + Command(kCmdRedo)},
        {"the next bar to another voice", Path("piano.zin"),
         shortened + " --select 0-0:1-1" + toVoice2},
        {"the shortening undone", Path("piano.zin"), shortened + Command(kCmdUndo)},
        {"a chord of the scale made sixty-fourths",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid",
         "--tool 903:3 --click 0:1:1440:-8 --tool 903:5 --click 0:2:1440:-8 --tool 903:6 "
         "--click 0:2:480:-3 --select 0-0:1-2" +
             Tie() + " --select 0-0:1-1" + Command(kCmdDurationFirst + 7) + " --select 0-0:1-2" +
             toVoice2},
    };
    RunCases(kCases);

    auto doc = Edit(shortened);
    ASSERT_TRUE(doc);
    for (int bar = 0; bar < 2; ++bar)
        for (const TVoiceNote& note : VoiceNotes(*doc, 0, bar, 0))
            EXPECT_EQ(note.heads.at(0).ties & (kHeadTieStart | kHeadTieEnd), 0)
                << "bar " << bar << " time " << note.time;
}

// Set to Voice with a grace note before a tied note on the beat: the tied note's head joins no
// grace note of the voice at its time, and stays a note of its own with its tie (its head once
// went into the grace note, and the tie led from a grace note). Tie passes over grace notes
// between main notes (it once tied a main note to the grace note after it).
TEST_F(TieSoundness4, SetToVoiceKeepsATiedNoteApartFromTheGraceNoteBeforeIt)
{
    const std::string graceBeforeTie =
        "--fill '0 0: n74/4 n57/4 n57/4 r/4 r/2' --select 0-0:0-0:0-240" + Command(kCmdGraceNote) +
        " --select 0-0:0-0" + Tie();
    const std::string toVoice7 = " --select 0-0:0-0" + Command(kCmdVoiceFirst + 6);
    const Case kCases[] = {
        {"a new score, undone and done again", Path("piano.zin"),
         graceBeforeTie + toVoice7 + Command(kCmdUndo) + Command(kCmdRedo)},
        {"two tied notes after a grace note of a song's fifth bar",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid",
         "--click 0:1:0:3 --command 33004 --command 33004 --tool 903:6 --click 0:5:240:9 "
         "--tool 903:6 --select 0-0:5-6" +
             Command(kCmdGraceNote) + " --click 0:5:240:-8 --select 0-0:3-5 --command 35707" +
             " --select 0-0:3-5" + Command(kCmdVoiceFirst + 6)},
    };
    RunCases(kCases);

    // Tie on a main note, a grace note and a main note of one pitch joins the main notes.
    const Case kTieOverGrace[] = {
        {"a grace note between tied main notes", Path("piano.zin"),
         "--fill '0 0: n60 n60/4 n60 r/2' --select 0-0:0-0:480-600" + Command(kCmdGraceNote) +
             " --select 0-0:0-0" + Tie()},
    };
    RunCases(kTieOverGrace);

    auto doc = Edit(graceBeforeTie + toVoice7);
    ASSERT_TRUE(doc);
    const std::vector<TVoiceNote> notes = VoiceNotes(*doc, 0, 0, 6);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_TRUE(notes[0].grace);
    ASSERT_EQ(notes[0].heads.size(), 1u);
    EXPECT_EQ(notes[0].heads[0].pitch, 74);
    for (int n = 1; n < 3; ++n) {
        SCOPED_TRACE("note " + std::to_string(n));
        EXPECT_FALSE(notes[n].grace);
        ASSERT_EQ(notes[n].heads.size(), 1u);
        EXPECT_EQ(notes[n].heads[0].pitch, 57);
    }
    EXPECT_TRUE(notes[1].heads[0].ties & kHeadTieStart);
    EXPECT_TRUE(notes[2].heads[0].ties & kHeadTieEnd);
}

// A lone note of the score's last bar gets a tie that leaves the bar; drawing cuts it back to the
// bar's end, and it stays so when bars are added after it: such a tie runs off its bar.
TEST_F(TieSoundness4, ATieOffTheLastBarRunsToItsEnd)
{
    const std::string lastBar =
        "--fill '0 11: n60/2 n62/2' --select 0-0:11-11:960-1920" + Tie() + " --redraw";
    const Case kCases[] = {
        {"a solid tie", Path("piano.zin"), lastBar},
        {"a bar added after it, undone and done again", Path("piano.zin"),
         lastBar + " --cursor 0:11:0" + Command(kCmdAppendMeasure) + " --redraw" +
             Command(kCmdUndo) + Command(kCmdRedo)},
        {"a dotted tie in the one bar left of a song",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid",
         "--cursor 1:1:0 --answer 236 3=1 ok --command 34001 --cursor 1:0:1440 --answer 236 3=1 "
         "ok --command 34001 --tool 903:13 --click 1:0:1200:-5 --tool 903:5 --click 1:0:0:8 "
         "--tool 903:5 --click 1:0:480:-6 --select 1-1:0-0:240-1200" +
             Command(CAddTieTask::kDottedTie)},
    };
    RunCases(kCases);
}
