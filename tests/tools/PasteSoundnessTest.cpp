// Pastes through zintool edit that once left a tie ending on its own start note, or joining two
// notes that are not the next of its voice (the score checker runs after every step of a test
// run).
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "editing/AddTieTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/notes/GraceTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>

class PasteSoundness : public EditSoundnessFixture
{
protected:
    // The tie bits of the first head of the first live note of a track-bar (0 when it holds none).
    static uint8_t FirstNoteTies(CZinDoc& doc, int track, int bar)
    {
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote())
                return item->As<CRawNote>().GetHead(0).ties;
        return 0;
    }
    // The tie bits of the first head of each live note of a track-bar, in order.
    static std::string NoteTies(CZinDoc& doc, int track, int bar)
    {
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        std::string ties;
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote())
                ties += (ties.empty() ? "" : " ") +
                        std::to_string(item->As<CRawNote>().GetHead(0).ties);
        return ties;
    }
};

// Two tied quarters cut from a 7/8 bar and pasted into 2/8 bars: the second quarter flows over
// the barline and still stands where it stood in the source bar until the bar is spaced. The
// tie ends on it in the next bar, not on its own start note.
TEST_F(PasteSoundness, TieIntoTheNextBarEndsOnTheNoteThatOpensIt)
{
    const std::string tiedQuarters = "--fill '1 0: n50/2' --cursor 1:0:0 --answer 247 6=7 7=8 ok" +
                                     Command(kCmdSetMeter) + " --select 1-1:0-0" +
                                     Command(CNoteToRawTask::kTranscribe) + " --select 1-1:0-0" +
                                     Command(kCmdCut);
    const std::string intoEighths = tiedQuarters + " --cursor 1:0:0 --answer 247 6=2 7=8 ok" +
                                    Command(kCmdSetMeter) + " --cursor 1:0:0" + Command(kCmdPaste);
    const Case kCases[] = {
        {"tied quarters pasted into 2/8 bars", Path("piano.zin"), intoEighths},
        {"tied quarters pasted back into their 7/8 bar", Path("piano.zin"),
         tiedQuarters + " --cursor 1:0:0" + Command(kCmdPaste)},
    };
    RunCases(kCases);

    auto doc = Edit(intoEighths);
    ASSERT_TRUE(doc);
    EXPECT_EQ(FirstNoteTies(*doc, 1, 0), kHeadTieStart);
    EXPECT_EQ(FirstNoteTies(*doc, 1, 1), kHeadTieEnd);
}

// A tied note copied without the note its tie ends on: pasted, the tie ends on the next note of
// its voice when that holds the pitch (in its bar, or opening the next one), runs off the bar
// when the note ends its voice there, and goes before another pitch. It kept the end of the copy
// and so ended on no head, or left the next note of the pitch without its tie end (after a split
// over the barline, it kept the copy's end on the note's last part).
TEST_F(PasteSoundness, ATieCopiedWithoutItsEndNoteEndsOnTheNextNoteOfThePitchOrGoes)
{
    // The F closing bar 0 is tied to the F opening bar 1.
    const std::string tied = "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n65 n64 n62 n60'"
                             " --select 0-0:0-1:1440-480" +
                             Command(CAddTieTask::kTie);
    const std::string copyBar = " --select 0-0:0-0" + Command(kCmdCopy);
    const std::string copyLastTwo = " --select 0-0:0-0:960-1920" + Command(kCmdCopy);
    const std::string special =
        " --answer 269 3=1 4=1 5=1 6=1 7=0 8=1 ok" + Command(kCmdPasteSpecial);
    // A whole C tied to the C of the next bar; quarters before each to paste it among, and a G
    // after the second.
    const std::string wholeCopied =
        "--fill '0 0: n60 n60 n60 n60' --fill '0 1: n60/1' --fill '0 2: n60/1'"
        " --fill '0 3: n60 n60 n60 n60' --fill '0 5: n67/1' --select 0-0:1-2" +
        Command(CAddTieTask::kTie) + " --select 0-0:1-1" + Command(kCmdCopy);
    struct Pasted
    {
        const char* name;
        std::string steps;
        int bar;
        const char* ties; // the tie bits of the first head of each note of the bar and the next
    };
    const Pasted kCases[] = {
        {"the bar pasted over itself", tied + copyBar + " --cursor 0:0:0" + Command(kCmdPaste), 0,
         "0 0 0 8 | 4 0 0 0"},
        {"the bar pasted before a bar opening with the F",
         tied + " --fill '0 3: n65 n64 n62 n60'" + copyBar + " --cursor 0:2:0" +
             Command(kCmdPaste),
         2, "0 0 0 8 | 4 0 0 0"},
        {"the bar pasted before a bar opening with another pitch",
         tied + " --fill '0 3: n67 n64 n62 n60'" + copyBar + " --cursor 0:2:0" +
             Command(kCmdPaste),
         2, "0 0 0 8 | 0 0 0 0"},
        {"the bar pasted before an empty bar", tied + copyBar + " --cursor 0:2:0" +
                                                   Command(kCmdPaste),
         2, "0 0 0 8 | "},
        {"E and F pasted before an E", tied + " --fill '0 2: n60 n62 n64 n67'" + copyLastTwo +
                                           " --cursor 0:2:0" + Command(kCmdPaste),
         2, "0 0 0 0 | "},
        {"E and F pasted before an F", tied + " --fill '0 2: n60 n62 n65 n67'" + copyLastTwo +
                                           " --cursor 0:2:0" + Command(kCmdPaste),
         2, "0 8 4 0 | "},
        {"E and F pasted by Paste Special before an E",
         tied + " --fill '0 2: n60 n62 n64 n67'" + copyLastTwo + " --cursor 0:2:0" + special, 2,
         "0 0 0 0 | "},
        {"the bar pasted by Paste Special over itself",
         tied + copyBar + " --cursor 0:0:0" + special, 0, "0 0 0 8 | 4 0 0 0"},
        // Split over the barline, the note hands its tie on to its last part, which ends its
        // voice in the next bar: the tie goes on from there.
        {"a tied whole note pasted a quarter before the barline, before a bar opening with it",
         wholeCopied + " --cursor 0:0:1440" + Command(kCmdPaste), 1, "12 | 4"},
        {"the same before a bar opening with another pitch",
         wholeCopied + " --cursor 0:3:1440" + Command(kCmdPaste), 4, "12 | 0"},
        {"the same undone and done again",
         wholeCopied + " --cursor 0:0:1440" + Command(kCmdPaste) + Command(kCmdUndo) +
             Command(kCmdRedo),
         1, "12 | 4"},
    };
    for (const Pasted& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit(c.steps);
        ASSERT_TRUE(doc);
        EXPECT_EQ(NoteTies(*doc, 0, c.bar) + " | " + NoteTies(*doc, 0, c.bar + 1), c.ties);
    }
}

// A tie over the barline of 3/4 bars, pasted into a 4/4 bar: both of its notes land in that bar,
// and the tie ends on the second one there. It kept the next bar as its end's bar, ended on no
// note and left the second note without its tie end.
TEST_F(PasteSoundness, ATieOverABarlinePastedIntoOneBarEndsInIt)
{
    const std::string steps = "--cursor 0:0:0 --answer '247 6=3 7=4 ok'" + Command(kCmdSetMeter) +
                              " --cursor 0:2:0 --answer '247 6=4 7=4 ok'" + Command(kCmdSetMeter) +
                              " --fill '0 0: n60 n62 n65' --fill '0 1: n65 n64 n62'" +
                              " --select 0-0:0-1:960-480" + Command(CAddTieTask::kTie) +
                              " --select 0-0:0-1" + Command(kCmdCopy) + " --cursor 0:2:0" +
                              Command(kCmdPaste);
    auto doc = Edit(steps);
    ASSERT_TRUE(doc);
    EXPECT_EQ(NoteTies(*doc, 0, 2), "0 0 8 4");
}

// A tied half note pasted a quarter and a sixteenth before the barline is split into tied notes
// of its bar (a quarter, a sixteenth) and one of the next bar. After the first split the split
// lost sight of its later part (the new tie stood in its place), so that part kept its value past
// the barline, and the tie on to the next note spanned the rests filled in before that note.
TEST_F(PasteSoundness, ATiedNoteSplitAtTheBarlineStaysTiedToItsNextNote)
{
    std::string sixteenths;
    for (int i = 0; i < 16; ++i)
        sixteenths += " n64/5";
    const std::string steps = "--fill '0 0: n60/2 n60 r' --select 0-0:0-0:0-1440" +
                              Command(CAddTieTask::kTie) + " --fill '0 2:" + sixteenths + "'" +
                              " --select 0-0:0-0" + Command(kCmdCopy) + " --cursor 0:2:1320" +
                              Command(kCmdPaste);
    auto doc = Edit(steps);
    ASSERT_TRUE(doc);
    // The C's of bars 2 and 3: each tied on to the next, the last tied in only.
    std::string chain;
    for (int b = 2; b <= 3; ++b) {
        CTrkBar& bar = *doc->GetScore().GetTrkBar(0, int16_t(b));
        bar.MakeCurrent();
        for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() &&
                item->As<CRawNote>().GetHead(0).pitch == 60)
                chain += std::to_string(b) + ":" + std::to_string(item->Rec().time) + "/" +
                         std::to_string(item->As<CRawNote>().GetHead(0).ties) + " ";
    }
    EXPECT_EQ(chain, "2:1320/8 2:1800/12 3:0/12 3:360/4 ");
}

// A note pasted over the barline goes on into the next bar for as long as it lasts: a whole note
// a quarter before the barline (a half and a dotted quarter there: no one value), a triplet
// quarter an eighth before it (triplet eighths either side, by the tuplet's ratio) and a
// tremolo's note (its parts written at twice what they last). A part took the longest value
// short of it, or a value read without the ratio or the tremolo, and the rest filled in after it
// stood between it and the note it is tied on to.
TEST_F(PasteSoundness, ANoteSplitOverTheBarlineLastsUpToTheNoteItIsTiedTo)
{
    struct Split
    {
        const char* name;
        std::string steps;
        const char* times; // of the notes and rests of the next bar
    };
    const Split kCases[] = {
        {"a whole note tied on",
         "--fill '0 2: n60/1' --fill '0 3: n60' --select 0-0:2-3" + Command(CAddTieTask::kTie) +
             " --select 0-0:2-3" + Command(kCmdCopy) + " --fill '0 0: n64/2 n64 n64/4'" +
             " --cursor 0:0:1680" + Command(kCmdPaste),
         "0 960 1680"},
        {"a triplet quarter tied on",
         "--fill '0 2: n60 n62 n62' --select 0-0:2-2" + Command(kCmdNotesToTuplet) +
             " --select 0-0:2-2" + Command(CAddTieTask::kTie) + " --select 0-0:2-2" +
             Command(kCmdCopy) + " --fill '0 0: n64/2 n64' --cursor 0:0:1440" +
             Command(kCmdPaste),
         "0 160"},
    };
    for (const Split& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit(c.steps);
        ASSERT_TRUE(doc);
        CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 1);
        bar.MakeCurrent();
        std::string times;
        for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == 0)
                times += (times.empty() ? "" : " ") + std::to_string(item->Rec().time);
        EXPECT_EQ(times, c.times);
    }

    const Case kTremolo[] = {
        {"a tremolo pasted over the barline",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-track-length.mid",
         "--cursor 0:0:960" + Command(kCmdIncreaseSystems) + " --tool 903:6 --click 0:3:480:-3" +
             " --tool 903:2 --click 0:3:480:-7" + Command(kCmdIncreaseSystems) +
             " --select 0-0:3-4" + Command(kCmdTremoloSixtyFourths) + " --select 0-0:1-3" +
             Command(kCmdCopy) + " --tool 903:2 --click 0:1:720:8 --tool 903:3" +
             " --click 0:1:1200:6" + Command(kCmdPaste)},
    };
    RunCases(kTremolo);
}

// Grace notes take no time of their voice. Pasted as the last notes of their voice a quarter
// before the barline (the grace notes of a MIDI import without their main note, pasted into bars
// of 3/8), each was still split at the barline by its own value into tied notes of the next bar,
// where every tie came to stand on one of the grace notes after it in the bar. They stay whole.
TEST_F(PasteSoundness, GraceNotesPastedBeforeTheBarlineAreNotSplitOverIt)
{
    std::string eighths;
    for (int i = 0; i < 8; ++i)
        eighths += " n67/4";
    const std::string graces = "--fill '0 0: n60 n62 n64 n65' --fill '0 1:" + eighths + "'" +
                               " --select 0-0:0-0:960-1920" + Command(CGraceTask::kMenuCommand) +
                               " --select 0-0:0-0:960-1920" + Command(kCmdCopy);
    const Case kCases[] = {
        {"an eighth before the barline", Path("piano.zin"),
         graces + " --cursor 0:1:1680" + Command(kCmdPaste)},
        {"undone and done again", Path("piano.zin"),
         graces + " --cursor 0:1:1680" + Command(kCmdPaste) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The bar after holds no part of them.
    auto doc = Edit(graces + " --cursor 0:1:1680" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    EXPECT_EQ(NoteTies(*doc, 0, 1), "0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(NoteTies(*doc, 0, 2), "");
}
