// Edits through zintool edit that once left a tie joining two pitches or broken in other ways
// (the score checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/EnharmonicTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "notation/Tie.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

class TieSoundness8 : public EditSoundnessFixture
{
protected:
    // Two bars of the piano score, the F at the end of the first tied to the F starting the
    // second.
    static std::string TiedOverTheBarline()
    {
        return "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n65 n64 n62 n60'"
               " --select 0-0:0-1:1440-480" +
               Command(CAddTieTask::kTie);
    }
    static int LiveTies(CZinDoc& doc, int track, int bars)
    {
        int ties = 0;
        for (int bar = 0; bar < bars; ++bar) {
            CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
                ties += !item->IsDeleted() && item->Header().kind == CTie::kKind;
        }
        return ties;
    }
};

// Transposing one of two tied notes moved its head and left the tie joining the two pitches: the
// tie comes off, as one between different pitches is none. Notes moved together stay tied.
TEST_F(TieSoundness8, TransposingOneEndOfATieTakesTheTieOff)
{
    const std::string majorThirdDown = " --answer 248 4=1 6=1 7=6 ok" + Command(kCmdTranspose);
    struct Moved
    {
        const char* name;
        std::string steps;
        int ties;
    };
    const Moved kCases[] = {
        {"the end note, a major third down", " --select 0-0:1-1:0-240" + majorThirdDown, 0},
        {"the start note, an octave up", " --select 0-0:0-0:1440-1920" + Command(kCmdOctaveUp), 0},
        {"the end note, undone and done again",
         " --select 0-0:1-1:0-240" + majorThirdDown + Command(kCmdUndo) + Command(kCmdRedo), 0},
        {"both notes", " --select 0-0:0-1:1440-480" + majorThirdDown, 1},
        {"the end note, undone", " --select 0-0:1-1:0-240" + majorThirdDown + Command(kCmdUndo), 1},
    };
    for (const Moved& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit(TiedOverTheBarline() + c.steps);
        ASSERT_TRUE(doc);
        EXPECT_EQ(LiveTies(*doc, 0, 2), c.ties);
    }
}

// Rebar pours a bar's music in after a bar holding less than its meter; timing the bar again then
// brings a voice's note forward over the gap before it. A tie from such a note into the bar after
// the run was kept for a note that would run on over the barline, and so spanned a bar of silence
// once the note no longer did: it goes.
TEST_F(TieSoundness8, RebarTakesOffATieThatTimingTheBarLeavesABarShort)
{
    const std::string portamento =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-control-54-portamento-control.mid";
    const std::string steps =
        "--select 0-0:0-0:480-1680" + Command(kCmdVoiceFirst + 6) +
        " --tool 903:2 --click 0:0:1440:-5/ctrl --select 0-0:1-1:480-1200"
        " --answer 234 3=4 4=6 6=0 ok --cursor 0:1:1440 --answer 233 3=1 4=1 ok" +
        Command(kCmdInsertPage) +
        " --tool 903:2 --click 0:0:1440:6 --tool 915:0 --click 0:1:480:8"
        " --tool 903:11 --click 1:2:0:5 --cursor 1:0:1440" +
        Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"a tie into the bar after the run", portamento, steps},
        {"undone and done again", portamento, steps + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A turn is a chord of hidden heads, two of them of one pitch on one line, which share one tie to
// the next note. Arpeggio joined the first of them with the head it was tied to, and left the
// second standing with the next note's head that it was tied to still marked as tied in.
TEST_F(TieSoundness8, ArpeggioJoinsBothTiedHeadsOfOnePitchOfATurn)
{
    const std::string apoghiaturo = std::string(ZIN_TESTDATA_DIR) + "/encore/apoghiaturo.enc";
    const std::string turned = "--tool 903:4 --click 0:5:960:0 --select 0-0:5-8:720-240" +
                               Command(CNotateAsTask::kTurn) + Command(CRebarTask::kCommand) +
                               " --select 0-0:4-7";
    const Case kCases[] = {
        {"a turn held on in a tied chord", apoghiaturo, turned + Command(CNotateAsTask::kArpeggio)},
        {"undone and done again", apoghiaturo,
         turned + Command(CNotateAsTask::kArpeggio) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A turn written as one chord holds each of its pitches twice, tied on to the next chord with a
// tie for each pitch; Set Key to seven sharps spells them again.
// - C flat beside C on one line: the first C flat took the C flat tie to the B line; the second
//   found no tie of its pitch left there and took the C's.
// - C flat twice beside B flat twice: the first C flat kept its line (the B line held the B flats),
//   the second saw that line held by its twin and went to the B line anyway, taking the tie
//   the two share from the first.
TEST_F(TieSoundness8, ANewKeyKeepsTheTiesOfATurnsHeadsOnTheirPitches)
{
    const std::string key = " --cursor 0:0:0 --answer 238 scroll:14=7 7=1 ok" + Command(kCmdSetKey);
    const std::string flatBesideNatural =
        "--fill '0 0: n60 n59 n59 n60' --select 0-0:0-0:240-1440" +
        Command(CEnharmonicTask::kEnharmonic) + " --select 0-0:0-0" +
        Command(CNotateAsTask::kTurn) + " --select 0-0:0-0" +
        Command(CNotateAsTask::kTwoTiedNotes) + key;
    const std::string twoFlats = "--fill '0 0: n60 n59 n59 n60' --select 0-0:0-0" +
                                 Command(CNotateAsTask::kTurn) + " --select 0-0:0-0" +
                                 Command(kCmdFlat) + " --select 0-0:0-0" +
                                 Command(CNotateAsTask::kTwoTiedNotes) + key;
    const Case kCases[] = {
        {"C flat beside C", Path("piano.zin"), flatBesideNatural},
        {"C flat beside C, undone and done again", Path("piano.zin"),
         flatBesideNatural + Command(kCmdUndo) + Command(kCmdRedo)},
        {"C flat twice beside B flat twice", Path("piano.zin"), twoFlats},
        {"C flat twice beside B flat twice, undone and done again", Path("piano.zin"),
         twoFlats + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A turn's tied chord holds one pitch twice on one line, both heads tied with one tie. Cutting or
// clearing the note the tie ends on took the tie away and the tie bit off the first of the two
// heads only: the second still started a tie that was no longer there.
TEST_F(TieSoundness8, TakingTheEndOfATieSharedByTwoHeadsFreesBothHeads)
{
    const std::string apoghiaturo = std::string(ZIN_TESTDATA_DIR) + "/encore/apoghiaturo.enc";
    const std::string turned = "--tool 903:4 --click 0:5:960:0 --select 0-0:5-8:720-240" +
                               Command(CNotateAsTask::kTurn) + Command(CRebarTask::kCommand) +
                               " --select 0-0:6-6";
    const Case kCases[] = {
        {"cut", apoghiaturo, turned + Command(kCmdCut)},
        {"cleared", apoghiaturo, turned + Command(kCmdClear)},
        {"cut, undone and done again", apoghiaturo,
         turned + Command(kCmdCut) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Delete Accidental gives each head the pitch of its line, also a head that showed no accidental
// (a drum part imported with pitches its lines do not spell). The tied notes followed only a
// changed accidental, so the tie then joined the new pitch to the old one.
TEST_F(TieSoundness8, DeleteAccidentalCarriesTheNewPitchAlongTheTie)
{
    const std::string drums =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-percussion.mid";
    const Case kCases[] = {
        {"a tie into the next bar", drums, "--select 0-0:0-0" + Command(kCmdDeleteAccidental)},
        {"ties from the bar before and within the bar", drums,
         "--select 0-0:1-1" + Command(kCmdDeleteAccidental)},
        {"undone and done again", drums,
         "--select 0-0:0-0" + Command(kCmdDeleteAccidental) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A staff whose clef differs from its track's (as an imported score may have) is set to the
// track's clef by Setup Track, whichever track the dialog changed, and its notes are spelled
// again. Those notes were not kept for undo: undo put back the clef and half of each tie, and
// left heads starting ties that were no longer at their lines.
TEST_F(TieSoundness8, UndoingSetupTrackGivesBackTheNotesItsClefPassSpelledAgain)
{
    const std::string atraing = std::string(ZIN_TESTDATA_DIR) + "/encore/atraing.enc";
    const std::string setup = "--cursor 26:79:960 --answer 253 ok" + Command(kCmdSetupTrack);
    const Case kCases[] = {
        {"undone", atraing, setup + Command(kCmdUndo)},
        {"undone and done again", atraing, setup + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// On a tablature staff Nudge Down takes a note, and the notes tied to it, to the next string
// that can play its pitch. The ties stayed on the line of the string the heads left, so the heads
// started and ended ties that were not at their lines; they go to the new string with the heads.
TEST_F(TieSoundness8, NudgingTiedNotesToAnotherStringTakesTheirTiesAlong)
{
    int status = -1;
    const std::string made = RunTool("new --type guitar " + Path("guitar.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    // Rebar splits the whole note over the barline and ties its parts.
    const std::string tied = "--fill '1 0: n64/2 n64/1' --cursor 1:0:0" +
                             Command(CRebarTask::kCommand);
    const Case kCases[] = {
        {"the second part nudged down", Path("guitar.zin"),
         tied + " --select 1-1:1-1" + Command(kCmdNudgeDown)},
        {"both parts nudged down, then up", Path("guitar.zin"),
         tied + " --select 1-1:0-1" + Command(kCmdNudgeDown) + " --select 1-1:0-1" +
             Command(kCmdNudgeUp)},
        {"nudged down and undone", Path("guitar.zin"),
         tied + " --select 1-1:1-1" + Command(kCmdNudgeDown) + Command(kCmdUndo)},
    };
    RunCases(kCases);
}

// A tie on the last note of a bar runs into the empty bar after it. A note of its pitch entered
// there, away from the tie's end, became the next note of the voice without the tie's end: the
// tie goes. One entered where the tie ends takes the end, as before.
TEST_F(TieSoundness8, ANoteOfThePitchEnteredAfterATieIntoAnEmptyBarPartsOrJoinsIt)
{
    const std::string tied = "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0:1440-1920" +
                             Command(CAddTieTask::kTie) + " --tool 903:3";
    const Case kCases[] = {
        {"entered later in the bar", Path("piano.zin"), tied + " --click 0:1:960:-3"},
        {"entered where the tie ends", Path("piano.zin"), tied + " --click 0:1:0:-3"},
    };
    RunCases(kCases);
}

// A B tied in from the left twice (Tie, then Dotted Tie, on the note opening its bar); Set Key to
// seven flats spells it C flat, a line higher. Only the first tie went up with the head; the
// second stayed on the line the head had left, joining no heads. Every tie at the head follows it.
TEST_F(TieSoundness8, RespellingAHeadMovesEveryTieThatEndsOnIt)
{
    const Case kCases[] = {
        {"two ties in from the left, the key set to seven flats", Path("piano.zin"),
         "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n71 r r/2' --select 0-0:1-1:0-240" +
             Command(CAddTieTask::kTie) + " --select 0-0:1-1:0-240" +
             Command(CAddTieTask::kDottedTie) +
             " --cursor 0:0:0 --answer '238 scroll:14=11 8=1 ok'" + Command(kCmdSetKey)},
    };
    RunCases(kCases);
}

// A C sharp tied over the barline to the note of the next bar, which Set Key to seven flats from
// that bar spells D flat. An accidental on either end was set on the other end's line too, which
// there gave another pitch (C sharp to D sharp, C flat to D double flat): the tie between the
// two spellings cannot join the pitches that come of them, and goes.
TEST_F(TieSoundness8, AnAccidentalOnOneEndOfATieBetweenTwoSpellingsTakesTheTieOff)
{
    const std::string spelt = "--fill '0 0: n60 n62 n64 n61' --fill '0 1: n61 n64 n62 n60'"
                              " --select 0-0:0-1:1440-480" +
                              Command(CAddTieTask::kTie) +
                              " --cursor 0:1:0 --answer '238 scroll:14=11 8=1 ok'" +
                              Command(kCmdSetKey);
    const Case kCases[] = {
        {"a sharp on the D flat", Path("piano.zin"),
         spelt + " --select 0-0:1-1:0-240" + Command(kCmdSharp)},
        {"a flat on the C sharp", Path("piano.zin"),
         spelt + " --select 0-0:0-0:1440-1920" + Command(kCmdFlat)},
    };
    RunCases(kCases);
}

// A tie made on a note whose pitch the next note lacks runs off the bar. An accidental that gives
// its head the pitch of a head of the next note ends the tie there (the head was left tied with
// the next note's head of its pitch carrying no end), on that head's line also when it is
// another spelling (F flat tied to E).
TEST_F(TieSoundness8, AnAccidentalGivingAnOpenTieTheNextNotesPitchEndsItThere)
{
    const auto open = [](const std::string& last) {
        return "--fill '0 0: r r r " + last + "' --fill '0 1: n64 r/2 r' --select 0-0:0-0" +
               Command(CAddTieTask::kTie) + " --select 0-0:0-0";
    };
    const Case kCases[] = {
        {"natural on E flat", Path("piano.zin"), open("n63") + Command(kCmdNatural)},
        {"flat on F", Path("piano.zin"), open("n65") + Command(kCmdFlat)},
        {"undone and done again", Path("piano.zin"),
         open("n63") + Command(kCmdNatural) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The E of the next bar takes the tie's end.
    auto doc = Edit(open("n63") + Command(kCmdNatural));
    ASSERT_TRUE(doc);
    CTrkBar& next = *doc->GetScore().GetTrkBar(0, 1);
    next.MakeCurrent();
    CBarItem* first = next.GetItems();
    while (first && !first->IsEnd() && (first->IsDeleted() || !first->IsNote()))
        first = first->GetNext();
    ASSERT_TRUE(first && !first->IsEnd());
    EXPECT_TRUE(first->As<CRawNote>().GetHead(0).ties & kHeadTieEnd);
    EXPECT_EQ(LiveTies(*doc, 0, 2), 1);
}

// A clef change moves every head of a chord by the same steps, one head after another, and each
// head takes the ties it finds on its line. A turn keeps its heads in the order it was played,
// not by line: a head moved onto a line where another head still to move stood took that line's
// ties for its own, and a tie went twice (to a line no head of its pitch was on, or onto another
// head's pitch, the pitch it had carried lost).
TEST_F(TieSoundness8, AClefChangeMovesEachTieOfAChordWhoseHeadsTradeLinesOnce)
{
    // The turn C5 C6 C5 C4 made two tied notes in bar 1; the clef in bar 0 puts its heads an
    // octave down, C6 onto the line the two C5s leave. An import's bars, made eighths and turned,
    // break the same way.
    auto doc = Edit("--fill '0 1: n72 n84 n72 n60' --select 0-0:1-1" +
                    Command(CNotateAsTask::kTurn) + " --select 0-0:1-1" +
                    Command(CNotateAsTask::kTwoTiedNotes) + " --tool 914:3 --click 0:0:480:0");
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 1);
    trkBar.MakeCurrent();
    CBarItem* first = trkBar.GetItems();
    while (first && !first->IsEnd() && (first->IsDeleted() || !first->IsNote()))
        first = first->GetNext();
    ASSERT_TRUE(first && !first->IsEnd());
    const auto& chord = first->As<CRawNote>();
    for (int h = 0; h < chord.GetHeadCount(); ++h) {
        const THeadRec head = chord.GetHead(h);
        SCOPED_TRACE("the head of pitch " + std::to_string(head.pitch));
        EXPECT_NE(head.ties & kHeadTieStart, 0);
        const CBarItem* tie = trkBar.FindTieFrom(chord, h);
        ASSERT_TRUE(tie);
        EXPECT_EQ(tie->As<CTieType>().Rec().startLine, head.line);
    }

    const std::string sounds = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-sounds.mid";
    const std::string turnedAndTied =
        "--select 0-0:1-4" + Command(kCmdDurationFirst + 4) +
        " --tool 903:3 --click 0:4:480:8/alt --select 0-0:4-4" + Command(CNotateAsTask::kTurn) +
        " --select 0-0:3-6" + Command(CNotateAsTask::kTwoTiedNotes) +
        " --click 0:4:0:5 --tool 914:3 --click 0:2:480:5";
    const Case kCases[] = {
        {"a turn over tied notes of an import, a clef two bars before", sounds, turnedAndTied},
        {"undone and done again", sounds, turnedAndTied + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
