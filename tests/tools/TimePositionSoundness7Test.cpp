// Edits through zintool edit (the score checker runs after every step of a test run) that once
// left an item outside its bar or out of the order of its voice's times.
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/JumperTask.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/clip/DeleteTask.h"
#include "editing/notes/FlipTask.h"
#include "editing/notes/GraceTask.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TimePositionSoundness7 : public EditSoundnessFixture
{
protected:
    static std::string Encore(const char* name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/encore/" + name;
    }
    // The steps, and the same undone and done again.
    void RunWithUndo(const char* name, const std::string& score, const std::string& steps)
    {
        const Case kCases[] = {
            {name, score, steps},
            {"undone and done again", score, steps + Command(kCmdUndo) + Command(kCmdRedo)},
        };
        RunCases(kCases);
    }
};

} // namespace

// A grace note dragged sideways stays in its bar wherever the pointer goes: dropped over a bar of
// another system, or far left in its own system, it once took a place far outside its bar.
TEST_F(TimePositionSoundness7, ADraggedGraceNoteStaysInsideItsBar)
{
    const std::string piece = Encore("apoghiaturo.enc");
    // The grace note before bar 5's last note; bar 6 begins the next system.
    const std::string press = " --tool 900:0 --click 0:5:960:-1,";
    const std::string midi = std::string(ZIN_TESTDATA_DIR) + "/midi/test-gs-doggy-01-00-7b.mid";
    const std::string selection = " --tool 903:11 --click 0:0:0:-7 --select 0-0:0-0" +
                                  Command(kCmdVoiceFirst + 2) +
                                  " --tool 903:6 --click 0:0:1440:-8 --select 0-0:0-0" +
                                  Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" +
                                  Command(CFlipTask::kFlip);
    const std::string drag = " --tool 909:6 --click 0:0:0:8,0:0:480:-6";
    const Case kCases[] = {
        {"to the next system's first bar", piece, press + "0:6:0:-1"},
        {"to the bar before in its system", piece, press + "0:4:960:-1"},
        {"to the first bar of its system", piece, press + "0:3:0:-1"},
        {"with the graphics tool over it", piece, " --tool 909:7 --click 0:5:960:-1,0:6:0:-1"},
        {"undone and done again", piece,
         press + "0:6:0:-1" + Command(kCmdUndo) + Command(kCmdRedo)},
        // The first bar's notes set to voice 3, which then ends in grace notes close to the bar's
        // end, and the bar selected: the text over it, dragged rightwards, takes the selection
        // along. The grace notes went on past the bar's end while the notes before them had room.
        {"in a selection dragged to the right", midi, selection + drag},
        {"in a selection dragged, undone and done again", midi,
         selection + drag + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Swing Eighths moves the second note of a beat to its half; a tie starting on it kept the time
// the note had, and stood before it at its place. (The beam drawn first leaves the pair's beam
// as it is, so nothing else retimes the bar.)
TEST_F(TimePositionSoundness7, SwingEighthsTakeTheTieOfTheNoteTheyMove)
{
    const std::string steps = "--fill '0 0: n60/4 r/5 n62/5 n62 n64/2' --select 0-0:0-0:0-480" +
                              Command(kCmdBeamManually) + " --select 0-0:0-0:360-720" +
                              Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-480" +
                              Command(CNotateAsTask::kSwingEighths);
    RunWithUndo("a sixteenth tied on, after a sixteenth rest", Path("piano.zin"), steps);
}

// Notes to Raw folds the notes tied on from the next bar into the raw note; a rest left there
// past the bar's end (the tail of a voice fuller than its meter) followed those notes and then
// stood alone outside the bar. The voice of that bar is filled with rests again.
TEST_F(TimePositionSoundness7, NotesToRawMendsTheTailOfTheBarItsTiesReach)
{
    const std::string steps = "--fill '0 0: n60/2 n62/2' --fill '0 1: n62/2 n62/2'"
                              " --select 0-0:0-1:960-1440" +
                              Command(CAddTieTask::kTie) +
                              " --tool 903:14 --click 0:1:1440:9 --select 0-0:0-0" +
                              Command(CNoteToRawTask::kNotesToRaw);
    RunWithUndo("a rest after the tied notes", Path("piano.zin"), steps);
}

// A text at the place of the bar's first note, left behind when placing the bar moved the note
// back: right of the note it took the next note's time, and a nudge that took both to one place
// put it before the note with a later time. It stays with the note of its own time.
TEST_F(TimePositionSoundness7, AFreeItemStaysWithTheNoteOfItsTimeWhenTheBarIsPlaced)
{
    const std::string steps = "--fill '0 0: n60 r r/2' --tool 913:0 --click 0:0:0:9 --type hello"
                              " --end-text --select 0-0:0-0" +
                              Command(kCmdNudgeRight) + " --tool 914:6 --click 0:0:1200:-1" +
                              " --select 0-0:0-0" + Command(kCmdNudgeLeft);
    RunWithUndo("a text on the first note, a clef at the end", Path("piano.zin"), steps);
}

// A voice's first note nudged left into the bar's prefix, with a text of a later time of its voice
// a step right of it: the text, nudged along, came to the note's place and stood before it. The
// note's place left of the note area guides the text as any other does, and it stays right of it.
TEST_F(TimePositionSoundness7, ATextNudgedWithANoteIntoTheBarsPrefixStaysRightOfIt)
{
    // The note entered into the empty first voice pushes the text, a step right of the bar's
    // start, on to the time after it.
    const std::string steps = "--fill '0 0: v1 n60 n62 n64 n65' --tool 913:0 --click 0:0:0:8"
                              " --type hello --end-text --select 0-0:0-0" +
                              Command(kCmdNudgeRight) + " --tool 903:2 --click 0:0:0:0" +
                              " --select 0-0:0-0" + Command(kCmdNudgeLeft);
    RunWithUndo("a text of a later time a step right of the first note", Path("piano.zin"), steps);
}

// A drag of several items (here a text, with two notes of the bar before selected) moves the
// selected notes past the others of their voice: they take the times of their new places, and a
// tie from a note they passed into the next bar, which no longer starts on the bar's last note,
// goes.
TEST_F(TimePositionSoundness7, AGroupDragRetimesTheNotesItMovesPastOthers)
{
    const std::string drag = " --tool 913:0 --click 0:1:0:9 --type hello --end-text"
                             " --select 0-0:0-0:0-960 --tool 900:0 --click 0:1:0:9,0:1:960:9";
    const std::string tied = "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n65 n62 n64 n65'"
                             " --select 0-0:0-1:1440-1" +
                             Command(CAddTieTask::kTie) + drag;
    const std::string piano = Path("piano.zin");
    const Case kCases[] = {
        {"two notes moved past two", piano,
         "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n60 n62 n64 n65'" + drag},
        {"past a note tied into the next bar", piano, tied},
        {"undone and done again", piano, tied + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A jumper dragged to a place after a voice fuller than its meter took that place's time, past
// the barline; an item of the bar's own list keeps inside its bar.
TEST_F(TimePositionSoundness7, ADraggedJumperKeepsATimeInsideItsBar)
{
    const std::string steps = "--fill '0 0: n60/2 n62/2 n64' --cursor 0:0:0 --answer 264 4=1 ok" +
                              Command(CJumperTask::kCommand) +
                              " --tool 900:0 --click 0:0:0:9,0:0:1440:-2";
    RunWithUndo("past the tail of the voice", Path("piano.zin"), steps);
}

// A clef after the last note of a voice, then music of another voice written across the bar:
// spacing the bar put that voice's later rests and notes after the clef, which kept the time of
// the music before it. The clef reads the first of them.
TEST_F(TimePositionSoundness7, SpacingABarTimesAClefByTheMusicPlacedAfterIt)
{
    int status = -1;
    const std::string made = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string steps = "--fill '0 0: r n60/5' --tool 914:0 --click 0:0:720:4"
                              " --fill '0 0: v1 r/2 r/2 n72'";
    RunWithUndo("a second voice after a clef", Path("single.zin"), steps);
}

// A grace note and the note after it, of one time, whose note is played from before the grace
// note: putting the bar's run in time order (here when Delete Beam takes the notes' beams)
// ordered them by their played starts, and the grace note followed its note, past the barline
// of a voice fuller than its meter. (Steps a soak run found on the public file, cut down.)
TEST_F(TimePositionSoundness7, AGraceNoteStaysBeforeItsNoteWhenTheBarIsSorted)
{
    const std::string sounds = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-sounds.mid";
    // Steps undone and done again.
    const auto undoRedo = [](int steps) {
        std::string words;
        for (int n = 0; n < steps; ++n)
            words += Command(kCmdUndo);
        for (int n = 0; n < steps; ++n)
            words += Command(kCmdRedo);
        return words;
    };
    const std::string steps =
        "--select 0-0:1-1" + Command(kCmdVoiceFirst + 7) + " --tool 903:5 --click 0:1:1440:-7" +
        undoRedo(2) + " --select 0-0:2-2" + Command(CGraceTask::kMenuCommand) +
        " --select 0-0:2-2" + Command(kCmdDurationFirst + 1) + " --click 0:2:960:4" +
        " --select 0-0:2-2" + Command(kCmdVoiceFirst + 6) + " alt" + undoRedo(6) +
        " --select 0-0:0-3" + Command(CFlipTask::kStemUp) + Command(CDeleteTask::kDeleteBeam) +
        " alt";
    RunWithUndo("voices set, grace notes made, beams taken", sounds, steps);
}

// A dynamic or hairpin clicked beside other items of its voice takes a time between theirs. In a
// bar of performed notes there is no note before the place to take a time from: a dynamic took
// time 0 right of a guitar mark at half the bar. A hairpin clicked left of a whole rest kept the
// caret's later time.
TEST_F(TimePositionSoundness7, AClickedDynamicOrHairpinTakesTheTimeOfItsPlace)
{
    const std::string raw = "--fill '0 0: n60/2 n62/2' --tool 918:22 --click 0:0:960:0"
                            " --select 0-0:0-0" +
                            Command(CNoteToRawTask::kNotesToRaw);
    const std::string piano = Path("piano.zin");
    const Case kCases[] = {
        {"a dynamic right of a mark", piano, raw + " --tool 904:6 --click 0:0:1440:-1"},
        {"undone and done again", piano,
         raw + " --tool 904:6 --click 0:0:1440:-1" + Command(kCmdUndo) + Command(kCmdRedo)},
        {"a hairpin left of a whole rest", Encore("atraing.enc"),
         " --tool 904:14 --click 17:4:480:-8"},
    };
    RunCases(kCases);
}
