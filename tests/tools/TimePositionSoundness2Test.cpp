// Edits through zintool edit (the score checker runs after every step of a test run) that once
// left notes and rests at times their bar cannot hold, or not after the item before them in their
// voice.
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/CommandIds.h"
#include "editing/MultiBarTask.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/GraceTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawHead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class TimePositionSoundness2 : public EditSoundnessFixture
{
};

// The value codes of the live notes and rests of a track-bar, in run order.
std::vector<int> ValueCodes(CZinDoc& doc, int track, int bar)
{
    std::vector<int> codes;
    CTrkBar* trkBar = doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
    trkBar->MakeCurrent();
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest())
            codes.push_back(item->As<CRawHead>().GetValueCode());
    return codes;
}

} // namespace

// Values so long that a voice would run on past the latest time a bar holds (32767 ticks) are
// refused, longer values or dots: the notes keep their values, and none is left at a time cut to
// that limit.
TEST_F(TimePositionSoundness2, LongerValuesThatRunPastTheLatestTimeAreRefused)
{
    std::string twentyQuarters = "--fill '0 0:";
    std::string quartersAndRests = "--fill '0 0:";
    for (int n = 0; n < 10; ++n) {
        twentyQuarters += " n60 n64";
        quartersAndRests += " n60 r";
    }
    twentyQuarters += "'";
    quartersAndRests += "'";
    const std::string toWholes = " --select 0-0:0-0" + Command(kCmdDurationFirst + 1);
    const Case kCases[] = {
        {"twenty quarters made whole notes", Path("piano.zin"), twentyQuarters + toWholes},
        {"quarter notes and rests made whole", Path("piano.zin"), quartersAndRests + toWholes},
        {"twenty quarters made double whole notes", Path("piano.zin"),
         twentyQuarters + " --select 0-0:0-0" + Command(kCmdDurationFirst)},
        {"fourteen whole notes dotted", Path("piano.zin"),
         "--fill '0 0: n60/1 n62/1 n64/1 n65/1 n67/1 n69/1 n71/1 n72/1 n71/1 n69/1 n67/1 n65/1"
         " n64/1 n62/1' --select 0-0:0-0" +
             Command(kCmdAddDot)},
    };
    RunCases(kCases);

    auto doc = Edit(twentyQuarters + toWholes);
    ASSERT_TRUE(doc);
    EXPECT_EQ(ValueCodes(*doc, 0, 0), std::vector<int>(20, kValueQuarter));
}

// A note or rest clicked in among the notes of a voice that runs on to near the latest time a
// bar holds (an Encore bar's notes made whole notes: the last starts at 32640) would push its last
// notes past that time: the click is refused with a beep, as longer values are (the last notes
// once all stood at 32767, out of their order). The steps before it stand.
TEST_F(TimePositionSoundness2, AClickThatWouldRunAVoicePastTheLatestTimeIsRefused)
{
    const std::string opoj = std::string(ZIN_TESTDATA_DIR) + "/encore/opoj.enc";
    struct ClickCase
    {
        const char* name;
        std::string before; // steps that stand
        std::string click;  // the click refused
    };
    const ClickCase kCases[] = {
        {"a half note among whole notes and a quarter",
         "--select 0-0:1-1" + Command(kCmdDurationFirst + 1) + " --tool 903:3 --click 0:1:1440:9",
         "--tool 903:2 --click 0:1:1440:4"},
        {"a half rest before whole notes",
         "--select 0-0:0-1" + Command(kCmdDurationFirst + 1), "--tool 903:13 --click 0:1:0:-2"},
    };
    for (const ClickCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Case kBefore[] = {{c.name, opoj, c.before}};
        RunCases(kBefore);
        int status = -1;
        const std::string out = RunTool(
            "edit " + opoj + " " + Path("out.zin") + " " + c.before + " " + c.click, &status);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find(c.click.substr(c.click.find("--click")) + ": refused"),
                  std::string::npos)
            << out;
    }
}

// Grace notes leading in to a note past the end of a full bar, where the places of the times past
// the barline crowd together: each stands right of the rest before them, and keeps the time after
// it when the voice is retimed (here after a note is entered earlier in the bar).
TEST_F(TimePositionSoundness2, GraceNotesCrowdedPastAFullBarStayAfterTheRestBeforeThem)
{
    EXPECT_TRUE(Edit("--select 0-0:0-1" + Command(CNotateAsTask::kTwoTiedNotes) +
                         " --select 0-0:3-3" + Command(kCmdSharp) +
                         " --tool 900:0 --click 0:1:960:4 --answer 259 3=6 ok" +
                         Command(CMultiBarTask::kCommand) + " --tool 909:5 --select 0-0:0-0" +
                         Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" +
                         Command(kCmdDurationFirst + 1) +
                         " --tool 903:2 --click 0:0:960:5 --tool 903:3 --click 0:0:0:7 "
                         "--tool 903:16 --click 0:0:480:8/ctrl --tool 915:4 --click 0:2:0:-9 "
                         "--tool 903:11 --click 1:0:480:-3 --tool 903:4 --click 1:0:1440:4",
                     std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid"));
}

// Notes to Raw takes away the notes or rests that the tail of a voice fuller than its meter
// followed: the tail, past the barline with no time of its own, starts where what is left of its
// voice ends, and what hangs on it (a tie) moves with it.
TEST_F(TimePositionSoundness2, NotesToRawLeavesTheTailOfAFullVoiceFollowingWhatIsLeft)
{
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const std::string first = " --select 0-0:0-0:0-240" + Command(CNoteToRawTask::kNotesToRaw);
    const Case kCases[] = {
        {"a whole note before two quarters", Path("piano.zin"),
         "--fill '0 0: n60/1 n62 n64'" + first},
        {"a whole rest of another voice before a quarter rest", Path("piano.zin"),
         "--fill '0 0: n60/1 v1 r/1 r'" + first},
        {"a whole note before a quarter tied into the next bar", Path("piano.zin"),
         "--fill '0 0: n60/1 n64' --fill '0 1: n64/1' --select 0-0:0-1:1920-0" +
             Command(CAddTieTask::kTie) + first},
        {"the soak's steps: a half rest filling a bar of three eighths", karaoke,
         "--tool 900:0 --click 0:0:960:5 --tool 903:12 --click 0:2:480:9 "
         "--select 0-0:0-0:240-720" +
             Command(CNotateAsTask::kTwoTiedNotes) +
             " --select 0-0:1-1 --tool 903:12 --click 0:2:960:-2 --tool 903:6 --click "
             "0:2:1440:-5/alt --tool 903:4 --click 0:0:480:-9 --select 0-0:1-3:480-1680" +
             Command(kCmdNudgeUp) + " --select 0-0:0-2" + Command(kCmdDurationFirst + 2) +
             " --cursor 0:3:1440" + Command(kCmdIncreaseSystems) + " --select 0-0:2-2" +
             Command(kCmdCut) + " --cursor 0:3:960 --answer 303 3=1 9=1 ok" +
             Command(kCmdInsertTrack) + " --tool 903:2 --click 1:5:480:6/alt --select 0-0:1-3" +
             Command(kCmdPaste) +
             " --tool 903:4 --click 1:3:1440:1 --tool 903:4 --tool 900:0 --click 0:2:480:9" +
             Command(kCmdDeleteTrack) +
             " --tool 903:3 --click 0:0:480:6 --select 0-0:0-0:720-1200 "
             "--answer 269 3=1 4=1 5=1 6=1 7=1 8=1 ok" +
             Command(kCmdPasteSpecial) +
             " --select 0-0:6-6 --command 35904 --tool 913:0 --click 0:10:960:6 "
             "--tool 903:6 --click 0:5:1440:1 --cursor 0:5:0 --answer 247 6=3 7=8 ok" +
             Command(kCmdSetMeter) + " --select 0-0:3-5:0-240" +
             Command(CNoteToRawTask::kNotesToRaw)},
    };
    RunCases(kCases);
}

// The same when the tail opens with grace notes and a rest at the barline and ends with grace
// notes: the rest follows on from the rests that fill the bar again, and stays (it was taken for
// a rest left alone and went, and the grace notes after it stood outside the bar).
TEST_F(TimePositionSoundness2, NotesToRawKeepsARestAtTheBarlineOfATailOfGraceNotes)
{
    const std::string song = "/usr/share/games/openttd/baseset/openmsx/moo_redfarn.mid";
    if (!std::filesystem::exists(song))
        GTEST_SKIP() << song << " is not installed";
    const Case kCases[] = {
        {"a chord of three eighths before the tail", song,
         "--tool 900:0 --click 0:2:480:9" + Command(kCmdDeleteTrack) +
             " --select 0-0:5-6:240-1200" + Command(CGraceTask::kMenuCommand) +
             " --cursor 0:5:0 --answer 247 6=3 7=8 ok" + Command(kCmdSetMeter) +
             " --select 0-0:3-5:0-240" + Command(CNoteToRawTask::kNotesToRaw)},
    };
    RunCases(kCases);
}

// A key signature set in the middle of a bar takes the time its voice has run to there; when the
// notes before it come to run past the barline (a turn written out), it takes effect at the
// bar's end, inside the bar.
TEST_F(TimePositionSoundness2, AKeySignatureAfterAVoiceRunPastTheBarlineStaysInsideTheBar)
{
    EXPECT_TRUE(Edit("--tool 900:0 --click 1:0:1440:5 --tool 903:2 --click 1:2:480:-9 "
                     "--tool 900:0 --click 0:2:960:6" +
                         Command(kCmdDeleteTrack) +
                         " --tool 903:2 --click 0:2:1200:9 --select 0-0:0-2" +
                         Command(kCmdDurationFirst + 7) +
                         " --tool 900:0 --click 0:2:720:7 --answer 238 scroll:14=14 8=1 ok" +
                         Command(kCmdSetKey) +
                         " --tool 903:14 --click 0:1:1440:7 --tool 903:11 --click 0:1:1440:6 "
                         "--tool 903:2 --click 0:2:1440:-4 --tool 903:2 --click 0:1:960:4 "
                         "--cursor 0:1:0" +
                         Command(CRebarTask::kCommand) +
                         " --tool 913:0 --click 0:0:960:4 --tool 903:6 --click 0:1:720:8 "
                         "--select 0-0:2-2" +
                         Command(CNotateAsTask::kTurn),
                     std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid"));
}
