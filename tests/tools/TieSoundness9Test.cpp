// Edits through zintool edit that once left a tie passing over notes of its voice (the score
// checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/AddTupletTask.h"
#include "editing/BarFill.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/RebarTask.h"
#include "editing/WrapBarTask.h"
#include "editing/notes/GraceTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class TieSoundness9 : public EditSoundnessFixture
{
};

// Performed notes stand beside a tied pair of notated ones (Notes to Raw, then Two Tied Notes
// on a note entered among them). A note value given to the bar makes the performed notes notated
// ones at their own times, between the two tied notes: the tie, which no longer joins a note to
// the next one of its voice, goes.
TEST_F(TieSoundness9, ANoteValueThatPutsNotesBetweenTiedOnesTakesTheTieOff)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string tiedAmongPerformed =
        "--select 0-0:0-2" + Command(kCmdDurationFirst + 6) +
        " --tool 900:0 --click 0:0:1440:1 --answer 236 3=1 ok" + Command(kCmdDeleteMeasure) +
        " --select 0-0:0-1" + Command(CNoteToRawTask::kNotesToRaw) +
        " --tool 903:3 --click 0:1:480:9 --tool 903:3 --click 0:0:1440:8"
        " --tool 903:6 --click 0:1:1440:-7 --select 0-0:0-0" +
        Command(CNotateAsTask::kTwoTiedNotes) + " --select 0-0:0-0";
    const Case kCases[] = {
        {"128th notes", scale, tiedAmongPerformed + Command(kCmdDurationLast)},
        {"undone and done again", scale,
         tiedAmongPerformed + Command(kCmdDurationLast) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Set to Voice puts a moved head into the chord the new voice holds at its time. Where that chord
// stood at another place (a note of the other voice nudged aside; an import lays voices out apart)
// the tie on the head stayed at the old place: the head's tie start, or the tie's end, was found
// no longer. The tie goes to the chord's place with it.
TEST_F(TieSoundness9, SetToVoiceTakesATieIntoAChordStandingApart)
{
    const std::string tiedOverAVoice = "--fill '0 0: n60 n62 n62 n60 v1 @0 n55 n57 n59 n55'"
                                       " --select 0-0:0-0:480-1000" +
                                       Command(CAddTieTask::kTie) + " --tool 900:0";
    const std::string nudged =
        Command(kCmdNudgeLeft) + " --select 0-0:0-0" + Command(kCmdVoiceFirst + 1);
    const Case kCases[] = {
        {"the tie's first note apart", Path("piano.zin"),
         tiedOverAVoice + " --click 0:0:480:-8" + nudged},
        {"the tie's last note apart", Path("piano.zin"),
         tiedOverAVoice + " --click 0:0:960:-7" + nudged},
        {"undone and done again", Path("piano.zin"),
         tiedOverAVoice + " --click 0:0:480:-8" + nudged + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A tied chain goes to another voice whole or not at all. A tremolo's note that goes there too
// leaves its tremolo and lasts its whole value again: the room it takes was measured at half that,
// so the chain's first note was let go, then found no room, and its tie went on without it.
TEST_F(TieSoundness9, SetToVoiceMeasuresATremoloNoteAtItsWholeValue)
{
    const std::string sounds = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm2-sounds.mid";
    const std::string steps = "--select 0-0:0-2" + Command(kCmdTremoloEighths) +
                              " --select 0-0:2-2:240-960" + Command(kCmdVoiceFirst + 1) +
                              " --select 0-0:1-3" + Command(kCmdVoiceFirst + 2);
    const Case kCases[] = {
        {"a tremolo note over the chain's first note", sounds, steps},
        {"undone and done again", sounds, steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A note dragged up or down with a selection standing elsewhere moves as a group of one: its head
// took its tie's line along, and the tie, still ending on the next bar's note that stayed, joined
// two pitches. The tie comes off, as when one end of a tie is transposed.
TEST_F(TieSoundness9, AGroupDragThatMovesOneEndOfATieTakesTheTieOff)
{
    const std::string sounds = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gs-sounds.mid";
    const std::string dragged = "--select 0-0:796-796 --click 0:0:1440:-7,0:0:1440:-3";
    const Case kCases[] = {
        {"the first note of a tie over the barline, two steps up", sounds, dragged},
        {"undone and done again", sounds, dragged + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A rest dragged sideways takes the time of its new place, and the notes after its old place move
// up: a rest dropped between the notes of a tie stood between them. The tie goes.
TEST_F(TieSoundness9, ARestDraggedBetweenTiedNotesTakesTheTieOff)
{
    const std::string tiedAfterARest = "--fill '0 0: r n62/2 n62' --select 0-0:0-0:480-1920" +
                                       Command(CAddTieTask::kTie);
    const Case kCases[] = {
        {"into the first note's span", Path("piano.zin"),
         tiedAfterARest + " --click 0:0:0:0,0:0:960:0"},
        {"near the second note", Path("piano.zin"),
         tiedAfterARest + " --click 0:0:0:0,0:0:1200:0"},
        {"past the second note", Path("piano.zin"),
         tiedAfterARest + " --click 0:0:0:0,0:0:1440:0"},
        {"undone and done again", Path("piano.zin"),
         tiedAfterARest + " --click 0:0:0:0,0:0:960:0" + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A note entered where grace notes lead to the end of a tie joins the first of them, which becomes
// a main note between the tied notes. The tie goes.
TEST_F(TieSoundness9, ANoteEnteredAmongTheGraceNotesBeforeATiesEndTakesTheTieOff)
{
    const std::string apoghiaturo = std::string(ZIN_TESTDATA_DIR) + "/encore/apoghiaturo.enc";
    const std::string entered = "--select 0-0:4-4" + Command(CAddTieTask::kTie) +
                                " --tool 903:3 --click 0:4:480:8";
    const Case kCases[] = {
        {"an eighth over the grace notes", apoghiaturo, entered},
        {"undone and done again", apoghiaturo, entered + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A grace note may carry a tie (a turn written over grace notes and a tied note is one grace
// chord that keeps the tie); its tie goes on to the very next note of its voice. A note entered
// right after the grace chord comes between the tie's two notes: the tie goes. A main note's tie
// goes on to the next main note: a grace chord tied on to a grace chord, made a main note by a
// head entered on it, parts from that tie too.
TEST_F(TieSoundness9, ANoteEnteredAfterATiedGraceNoteTakesTheTieOff)
{
    const std::string tiedGraceChord =
        "--fill '0 0: n60 n62 n64 n67' --fill '0 1: n67' --select 0-0:0-1:1440-0" +
        Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-480" +
        Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" + Command(CNotateAsTask::kTurn);
    const std::string entered = tiedGraceChord + " --tool 903:3 --click 0:0:960:2";
    // An import's bar made cue notes, tied notes, a tuplet, tremolos and a turn: a chain of grace
    // chords tied one to the next. A head added to the second makes it a main note, whose tie
    // went on to the grace chord after it.
    const std::string doggy =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-gm2-doggy-78-00-38-4c.mid";
    const std::string graceChain =
        "--tool 903:15 --click 0:0:960:-7 --select 0-0:0-0" + Command(CGraceTask::kMenuCommand) +
        " --answer 247 6=3 7=2 ok" + Command(kCmdSetMeter) +
        " --tool 903:14 --select 0-0:0-0:0-1440" + Command(CNotateAsTask::kCueNotes) +
        " --click 0:0:480:4,0:0:2160:2 --tool 903:1 --click 0:0:2400:-9 --answer 233 3=1 4=1 ok" +
        Command(kCmdInsertPage) + " --click 0:1:720:3 --select 0-0:1-1:720-1680" +
        Command(CNotateAsTask::kTwoTiedNotes) +
        " --tool 903:3 --click 0:0:480:8/alt --select 0-0:1-1:720-1440"
        " --answer 234 3=3 4=6 6=1 ok" +
        Command(CAddTupletTask::kTupletDialog) + Command(CWrapBarTask::kIncrease) +
        " --cursor 0:1:480" + Command(CRebarTask::kCommand) + " --select 0-0:0-1" +
        Command(kCmdTremoloEighths) + " --select 0-0:1-1" + Command(CNotateAsTask::kTurn) +
        " --click 0:1:1200:2";
    const Case kCases[] = {
        {"a quarter after a grace chord tied over the barline", Path("piano.zin"), entered},
        {"undone and done again", Path("piano.zin"),
         entered + Command(kCmdUndo) + Command(kCmdRedo)},
        {"a head added to a grace chord tied on to another", doggy, graceChain},
        {"the head added, undone and done again", doggy,
         graceChain + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A rest may follow a note of its voice at the note's own time (an imported voice fuller than its
// meter does so). The rest, not the note after it, is then the note's next one: Tie and Dotted Tie
// leave the note that follows the rest alone, in the bar or at the start of the next one.
TEST_F(TieSoundness9, TieLeavesANoteAfterARestAtTheTiedNotesTime)
{
    // Writes NAME: the piano score with the items in bar 0 at the times given (in their order,
    // placed as the times fall), and a D in bar 1.
    const auto write = [this](const char* name, const char* items, std::vector<int16_t> times) {
        CZinDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path("piano.zin").c_str()));
        CTrkBar& first = *doc.GetScore().GetTrkBar(0, 0);
        std::string why;
        ASSERT_TRUE(FillTrkBar(first, items, why)) << why;
        std::size_t n = 0;
        for (CBarItem* item = first.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsNoteOrRest() && n < times.size()) {
                item->Rec().time = times[n];
                item->Rec().position = int16_t(times[n++] * 512 / 960);
            }
        }
        ASSERT_EQ(n, times.size());
        ASSERT_TRUE(FillTrkBar(*doc.GetScore().GetTrkBar(0, 1), "n62", why)) << why;
        ASSERT_TRUE(doc.OnSaveDocument(Path(name).c_str()));
    };
    write("last.zin", "n60 n60 n60 n62 r/4", {0, 480, 960, 1440, 1440});
    write("inner.zin", "n62 r n62", {0, 0, 480});
    const std::string overTheBarline = "--select 0-0:0-1:1440-480";
    const std::string inTheBar = "--select 0-0:0-0:0-960";
    const Case kCases[] = {
        {"the bar's last note", Path("last.zin"), overTheBarline + Command(CAddTieTask::kTie)},
        {"the bar's last note, a dotted tie", Path("last.zin"),
         overTheBarline + Command(CAddTieTask::kDottedTie)},
        {"a note in the bar", Path("inner.zin"), inTheBar + Command(CAddTieTask::kTie)},
        {"undone and done again", Path("last.zin"),
         overTheBarline + Command(CAddTieTask::kTie) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Nudged up or down, a chord of tablature heads moves one head only. A tie on another head of
// it, whose notes before and after moved, joined two pitches: it comes off.
TEST_F(TieSoundness9, NudgingATabChordTakesOffTheTieOfAHeadThatStays)
{
    const std::string tiedTabChord = "--fill '0 0: n60 n60 n60 r' --select 0-0:0-0" +
                                     Command(CAddTieTask::kDottedTie) + " --select 0-0:0-0" +
                                     Command(kCmdSetTabHead) +
                                     " --tool 903:3 --click 0:0:480:-8 --select 0-0:0-0";
    const Case kCases[] = {
        {"up", Path("piano.zin"), tiedTabChord + Command(kCmdNudgeUp)},
        {"down", Path("piano.zin"), tiedTabChord + Command(kCmdNudgeDown)},
        {"undone and done again", Path("piano.zin"),
         tiedTabChord + Command(kCmdNudgeUp) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A single note tied where no note of its pitch follows gets a tie that leaves the bar. Where the
// next bar opens with a head on its line that already ends a tie, the new tie would be read as
// ending there, over the notes after it: the note keeps no tie.
TEST_F(TieSoundness9, ATieLeavingTheBarDoesNotLandOnAHeadEndingATie)
{
    const std::string bars = "--fill '0 0: n60 n62 n64 n62' --fill '0 1: n62'";
    const std::string tieTheSecondNote = " --select 0-0:0-0:480-960" + Command(CAddTieTask::kTie);
    const Case kCases[] = {
        {"a tie in from the left", Path("piano.zin"),
         bars + " --select 0-0:1-1:0-480" + Command(CAddTieTask::kTie) + tieTheSecondNote},
        {"a tie over the barline", Path("piano.zin"),
         bars + " --select 0-0:0-1:1440-480" + Command(CAddTieTask::kTie) + tieTheSecondNote},
        {"dotted, undone and done again", Path("piano.zin"),
         bars + " --select 0-0:1-1:0-480" + Command(CAddTieTask::kTie) +
             " --select 0-0:0-0:480-960" + Command(CAddTieTask::kDottedTie) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Merge into the room a longer meter left at the end of a bar whose last note is tied on into the
// next bar: the merged notes come after that note in its voice, so its tie no longer reaches the
// next note of the voice and goes (a tied pair among the merged notes is tied again).
TEST_F(TieSoundness9, NotesMergedAfterANoteTiedOnTakeItsTieOff)
{
    const auto merged = [](const std::string& copied) {
        return "--fill '0 0: n60 n62 n64 n67' --fill '0 1: n67 n65 n64 n62' --select 0-0:0-1" +
               Command(CAddTieTask::kTie) + " --select " + copied + Command(kCmdCopy) +
               " --cursor 0:0:0 --answer '247 6=5 7=2 ok'" + Command(kCmdSetMeter) +
               " --cursor 0:0:1920" + Command(kCmdMerge);
    };
    const Case kCases[] = {
        {"a bar merged after the tied note", Path("piano.zin"), merged("0-0:1-1")},
        {"a tied pair merged after the tied note", Path("piano.zin"), merged("0-0:0-1:960-480")},
        {"undone and done again", Path("piano.zin"),
         merged("0-0:0-1:960-480") + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The G that was tied on is tied no more; the merged G's are tied to each other.
    auto doc = Edit(merged("0-0:0-1:960-480"));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::vector<std::pair<int, int>> ties; // time and tie bits of each G
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->As<CRawNote>().GetHead(0).pitch == 67)
            ties.emplace_back(int(item->Rec().time),
                              item->As<CRawNote>().GetHead(0).ties & (kHeadTieStart | kHeadTieEnd));
    EXPECT_EQ(ties, (std::vector<std::pair<int, int>>{
                        {1440, 0}, {2400, kHeadTieStart}, {2880, kHeadTieEnd}}));
}

// A clef change at the barline puts the next bar's note of the same pitch on another line. Tie on
// the bar's last note (alone, or with that note) joins the two: the tie ends on the next note's
// own line, and no tie runs off the bar past a note of its pitch.
TEST_F(TieSoundness9, TieJoinsTheSamePitchOnAnotherLineAfterAClefChange)
{
    const std::string bars = "--fill '0 0: n60 n62 n64 n64' --fill '0 1: n64 n65 n67 n65'";
    const std::string clefAtTheNextBar = " --tool 914:1 --click 0:1:0:0";
    const std::string clefAfterTheLastNote = " --tool 914:1 --click 0:0:1900:0";
    const std::string lastNote = " --select 0-0:0-0:1440-1920" + Command(CAddTieTask::kTie);
    const std::string overTheBarline = " --select 0-0:0-1:1440-480" + Command(CAddTieTask::kTie);
    const Case kCases[] = {
        {"the last note alone, the clef in the next bar", Path("piano.zin"),
         bars + clefAtTheNextBar + lastNote},
        {"the last note alone, the clef after it", Path("piano.zin"),
         bars + clefAfterTheLastNote + lastNote},
        {"both notes", Path("piano.zin"), bars + clefAtTheNextBar + overTheBarline},
        {"undone and done again", Path("piano.zin"),
         bars + clefAtTheNextBar + lastNote + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto doc = Edit(c.steps);
        ASSERT_TRUE(doc);
        CTrkBar& next = *doc->GetScore().GetTrkBar(0, 1);
        CBarItem* first = next.GetItems();
        while (first && !first->IsEnd() && (first->IsDeleted() || !first->IsNote()))
            first = first->GetNext();
        ASSERT_TRUE(first && !first->IsEnd());
        const THeadRec head = first->As<CRawNote>().GetHead(0);
        EXPECT_EQ(head.pitch, 64);
        EXPECT_NE(head.ties & kHeadTieEnd, 0);
    }
}
