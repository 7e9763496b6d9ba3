// Notate As through zintool edit on music linked to what lies around it (the checker runs after
// every step of a test run and stops the tool at the first broken rule).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/notes/GlissTask.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NotateAsSoundness : public EditSoundnessFixture
{
};

} // namespace

// Two eighths made a triplet quarter and eighth, the second tied over the barline: the eighth
// moves to its triplet place with its tie (the tie once stayed where the eighth had stood, and
// the eighth lost its tie).
TEST_F(NotateAsSoundness, TripletsTakeAlongTheTieOfANoteTheyMove)
{
    const std::string tied = "--fill '0 0: n60/2 n62 n64/4 n62/4' --fill '0 1: n62 n64 n65/2' "
                             "--select 0-0:0-1:1680-1" +
                             Command(CAddTieTask::kTie);
    const Case cases[] = {
        {"the last two eighths of the bar", Path("piano.zin"),
         tied + " --select 0-0:0-0:1440-1920" + Command(CNotateAsTask::kTriplets)},
    };
    RunCases(cases);

    auto doc = Edit(tied + " --select 0-0:0-0:1440-1920" + Command(CNotateAsTask::kTriplets));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    const CRawNote* eighth = nullptr;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->Rec().time > 1440)
            eighth = &item->As<CRawNote>();
    ASSERT_NE(eighth, nullptr);
    EXPECT_EQ(eighth->Rec().head.item.time, 1760);
    EXPECT_NE(eighth->GetHead(0).ties & kHeadTieStart, 0);
}

// A trill over an F and an F sharp (one line of the staff) that lasts no single note value holds
// on in a tied copy; the F sharp is tied on to the next note. The copy holds the line's pitch
// that is tied on, and shows it: it once held the F (its tie joined F to F sharp), and holding
// the hidden F sharp alone took the copy away.
TEST_F(NotateAsSoundness, ACombinedChordHoldsOnThePitchThatIsTiedOn)
{
    const std::string tiedOn = "--fill '0 0: n65/4 n66/2 n66/4 r/3' --select 0-0:0-0:240-1201" +
                               Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-1200";
    const std::string twoLines =
        "--fill '0 0: n73/4 n67/5 n68/5 n69/5 n73/5 n72/3 n72/3 r/4' --select 0-0:0-0:720-1201" +
        Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-1200";
    const Case cases[] = {
        {"trill", Path("piano.zin"), tiedOn + Command(CNotateAsTask::kTrill)},
        {"turn", Path("piano.zin"), tiedOn + Command(CNotateAsTask::kTurn)},
        {"arpeggio", Path("piano.zin"), tiedOn + Command(CNotateAsTask::kArpeggio)},
        // Two lines held twice (C sharp and C, G and G sharp): the heads that go are deleted by
        // what they are, not by where they stood (deleting one lays the rest out anew, and the
        // G sharp stayed in the G's place, which its tie ended on).
        {"turn over two doubled lines", Path("piano.zin"),
         twoLines + Command(CNotateAsTask::kTurn)},
        {"trill over two doubled lines", Path("piano.zin"),
         twoLines + Command(CNotateAsTask::kTrill)},
    };
    RunCases(cases);

    auto doc = Edit(tiedOn + Command(CNotateAsTask::kTrill));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::vector<int> notes; // time * 1000 + first pitch
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            notes.push_back(item->Rec().time * 1000 + item->As<CRawNote>().GetHead(0).pitch);
    EXPECT_EQ(notes, (std::vector<int>{65, 960066, 1200066}));
}

// Triplets keep the bar in order: on a half and two eighths under a beam that runs on past them
// (the beam, rebuilt, stayed before the triplet while joining only the later notes), on notes
// already of a 3:2 ratio after a dotted half (left as they are: their new values moved the music
// after them), and on a grace note and its quarter (the grace note stays out of the triplet: it
// was made its first eighth, alone under the tuplet).
TEST_F(NotateAsSoundness, TripletsKeepTheBarInOrder)
{
    const std::string testdata = ZIN_TESTDATA_DIR;
    const Case cases[] = {
        {"a half and two eighths, the second tied on",
         testdata + "/midi/test-all-gm-percussion.mid",
         "--select 0-0:1-4" + Command(kCmdDurationFirst + 2) + " --select 0-0:1-4:480-1680" +
             Command(kCmdDurationFirst + 4) + " --select 0-0:1-1" +
             Command(CNotateAsTask::kTriplets)},
        {"a dotted half and triplet eighths", testdata + "/encore/opeco_vochoj.enc",
         "--select 0-0:2-3" + Command(CNotateAsTask::kTriplets)},
        {"a grace note and its quarter", testdata + "/encore/apoghiaturo.enc",
         "--select 0-0:1-1" + Command(CNotateAsTask::kTriplets)},
    };
    RunCases(cases);
}

// A turn over a chord of F and F sharp (one line) whose F sharp is tied to the next note: the F
// stays in the turn's chord. Asked for a tie it does not have, the F once found the F sharp's on
// its line, took up the later F sharp and dropped out of the chord (as a drum of a percussion
// staff, whose heads all share a line, dropped the ties of the others).
TEST_F(NotateAsSoundness, CombiningKeepsAHeadThatSharesItsLineWithATiedOne)
{
    auto doc = Edit("--fill '0 0: n65+66/4 n66/4 n67/3 r/2 r/4' --select 0-0:0-0:0-241" +
                    Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-960" +
                    Command(CNotateAsTask::kTurn));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::vector<int> heads; // pitch * 10000 + start offset
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            for (int h = 0; h < item->As<CRawNote>().GetHeadCount(); ++h) {
                const THeadRec head = item->As<CRawNote>().GetHead(h);
                heads.push_back(head.pitch * 10000 + head.startOffset);
            }
    // The F, the F sharp held through its tie, and the G.
    EXPECT_EQ(heads, (std::vector<int>{650000, 660000, 670480}));
}

// An arpeggio over a voice fuller than its meter (notes entered into a full bar) sounds past the
// barline; the rests that follow a chord no note value shows whole end at the barline. They once
// went on past it, each further right, until they stood beyond the bar's end.
TEST_F(NotateAsSoundness, AnArpeggioPastTheBarlineLeavesNoRestsBeyondIt)
{
    auto doc = Edit("--fill '0 0: n60/2 n64/2' --tool 903:4 --click 0:0:480:4 --tool 903:5 "
                    "--click 0:0:480:2 --tool 903:6 --click 0:0:480:0 --select 0-0:0-0" +
                    Command(CNotateAsTask::kArpeggio));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int notes = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNoteOrRest())
            continue;
        notes += item->IsNote() ? 1 : 0;
        EXPECT_LT(item->Rec().time, bar.GetBarDuration()) << "a rest at " << item->Rec().time;
    }
    EXPECT_EQ(notes, 1);
}

// The items around notes split or joined keep their order with them: the second half of a half
// note split in two stands before a symbol put in after the note (of the next note's time; the
// half was placed by the notes alone, past the symbol), and the tie on from three tied quarters
// joined into a half takes the half's time (it kept the time of the quarter that went). A
// sixteenth split in two with an expression of a later time one place after it (the soak's steps
// on a new single-staff score, cut down): with no room between them the second half shares the
// sixteenth's place (it took the expression's, where the expression stood before it).
TEST_F(NotateAsSoundness, SplitAndJoinedNotesKeepTheirMarksInOrder)
{
    int status = -1;
    const std::string made = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    const std::string crowded =
        "--select 0-0:1-1:480-960 --tool 900:0 --click 0:5:0:1 --command 34011 "
        "--select 0-0:4-4 --tool 903:15 --click 0:0:1200:9 --select 0-0:1-1 --tool 903:4 "
        "--click 0:3:0:-7 --tool 903:2 --click 0:0:960:-2/ctrl --select 0-0:4-4:0-960 "
        "--command 4101 --tool 913:0 --click 0:3:0:7 --select 0-0:0-0:480-960 "
        "--select 0-0:0-0 --command 1024 --select 0-0:3-6:480-960 --command 4126 --tool 909:8 "
        "--click 0:4:480:0,0:4:480:7 --tool 903:16 --click 0:0:0:-6 --tool 900:0 "
        "--click 0:0:0:1 --tool 904:16 --click 0:0:1680:2 --tool 905:0 "
        "--click 0:1:960:8,0:1:1680:3 --select 0-0:6-6 --tool 918:25 --click 0:0:1440:-6 "
        "--select 0-0:0-0:240-1680 --command 35903 --tool 900:0 --click 0:1:1440:1 "
        "--answer 253 3=Soak18 13=0 16=54 ok --command 33009 --select 0-0:8-10:240-1200 "
        "--command 1002 --cursor 0:10:960 --answer 240 3=4 4=6 5=9 6=0 7=0 8=1 ok "
        "--command 33010 --tool 903:13 --click 0:0:960:3 --select 0-0:3-6 --command 4006 "
        "--tool 903:5 --click 0:4:960:-1 --tool 903:6 --tool 903:6 --click 0:2:1440:-7 "
        "--select 0-0:4-5 --command 35101 --tool 919:4 --click 0:0:480:-7 --cursor 0:12:0 "
        "--command 33004 --select 0-0:1-1:0-480 --command 4005 --tool 903:2 --click 0:3:0:-9 "
        "--select 0-0:2-2:480-960 --command 1001 --tool 903:6 --click 0:5:960:-3 "
        "--select 0-0:4-4:480-960 --tool 903:6 --click 0:0:960:-1 --cursor 0:4:1440 "
        "--command 34009 --select 0-0:2-2 --command 1533 --select 0-0:1-3 --command 32876 "
        "--tool 903:5 --click 0:0:480:9 --tool 900:0 --click 0:1:1440:9 "
        "--select 0-0:0-0:480-720 --command 1005 --tool 900:0 --click 0:3:480:0 "
        "--answer 240 3=6 4=9 5=5 6=0 7=0 8=1 ok --command 33010 --tool 903:1 --tool 900:0 "
        "--select 0-0:0-2:480-240 --command 4904 --select 0-0:2-5:240-960 --command 1023 "
        "--select 0-0:4-7 --command 35907 --tool 903:3 --click 0:15:0:7 --tool 903:3 "
        "--click 0:1:240:-8 --tool 903:5 --click 0:3:1680:-2 --select 0-0:3-5:240-1680 "
        "--command 4004 --tool 903:4 --click 0:2:480:5 --select 0-0:1-1 --command 1006 "
        "--select 0-0:17-17 --command 4126 --select 0-0:2-4 --command 4310 --select 0-0:4-4 "
        "--command 35905 --tool 903:2 --click 0:1:1440:1/alt --select 0-0:1-1:720-1920 "
        "--select 0-0:0-1" +
        Command(CNotateAsTask::kTwoTiedNotes);
    const Case cases[] = {
        {"a sixteenth with an expression one place after it", Path("single.zin"), crowded},
        {"two tied notes before a symbol", Path("piano.zin"),
         "--fill '0 0: n69/2 n71/2' --tool 906:4 --click 0:0:240:-4 --select 0-0:0-0" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        // The soak's steps on a MIDI import, cut down: an eighth tied on, with a text of the
        // next note's time one place after it. Split, its second half shared its place, and the
        // tie on from there was read as the one between the halves: it stays whole.
        {"a tied eighth with a text one place after it",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid",
         "--select 0-0:0-1:0-1920 --command 35903 --cursor 0:1:1440 --answer 236 3=2 ok "
         "--command 34001 --tool 903:4 --click 0:0:240:2 --select 0-0:0-0 --command 35401 "
         "--select 0-0:0-0 --command 35705 --select 0-0:0-0 --command 1023 --tool 903:6 "
         "--click 0:0:480:1 --cursor 0:0:0 --answer 253 3=Soak0 13=1 16=86 ok --command 33009 "
         "--select 0-0:0-0 --command 1005 --tool 903:4 --click 0:0:1440:-7 --select 0-0:0-0 "
         "--command 1003 --select 0-0:0-0 --command 35707 --tool 913:0 --click 0:0:480:4 "
         "--type soak3 --end-text --tool 903:4 --click 0:0:1680:7 --select 0-0:0-0" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        {"a single note of the first two of three tied", Path("piano.zin"),
         "--fill '0 0: n64 n64 n64 r' --select 0-0:0-0:0-1200" + Command(CAddTieTask::kTie) +
             " --select 0-0:0-0" + Command(CNotateAsTask::kSingleNote)},
    };
    RunCases(cases);
}

// Single Note on a note whose tie runs on past the next note (a tie made on a lone note leaves
// the bar) and that next note of another pitch: the joined note keeps the tie that runs on (its
// head lost the tie's start, the tie stayed), and a tie on from the second note's pitch, which
// the joined note lacks, goes with its end mark (it was moved to a head that is not there).
TEST_F(NotateAsSoundness, SingleNoteKeepsATieThatRunsPastTheNextNote)
{
    const std::string runsOn =
        "--fill '0 0: n64 n60 n62 n62' --select 0-0:0-0:480-960" + Command(CAddTieTask::kTie);
    const std::string single = " --select 0-0:0-0:480-1440" + Command(CNotateAsTask::kSingleNote);
    const Case cases[] = {
        {"a tie off the bar over a note of another pitch", Path("piano.zin"), runsOn + single},
        {"and that note tied on", Path("piano.zin"),
         runsOn + " --select 0-0:0-0:960-1441" + Command(CAddTieTask::kTie) + single},
    };
    RunCases(cases);

    auto doc = Edit(runsOn + single);
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::vector<int> notes; // time * 10 + whether the first head starts a tie
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            notes.push_back(item->Rec().time * 10 +
                            ((item->As<CRawNote>().GetHead(0).ties & kHeadTieStart) ? 1 : 0));
    EXPECT_EQ(notes, (std::vector<int>{0, 4801, 14400}));
}

// A clef placed before a rest or note that Reduced Rests or Single Note takes into the note before
// it governs the next note or rest: an eighth and its rest joined into a quarter, two tied
// quarters joined into a half, and the soak's steps on an import (a sixteenth and its dotted
// eighth rest in voice 5). The clef kept the time of the item that went, before nothing there.
TEST_F(NotateAsSoundness, NotesJoinedOverAClefLeaveItBeforeTheNextOne)
{
    const std::string eighthAndRest = "--fill '0 0: n72/4 r/4 r r/2' --tool 914:4 "
                                      "--click 0:0:240:4 --select 0-0:0-0" +
                                      Command(CNotateAsTask::kReducedRests);
    const Case cases[] = {
        {"an eighth and its rest", Path("piano.zin"), eighthAndRest},
        {"two tied quarters", Path("piano.zin"),
         "--fill '0 0: n72 n72 r/2' --select 0-0:0-0:0-481" + Command(CAddTieTask::kTie) +
             " --tool 914:4 --click 0:0:480:4 --select 0-0:0-0" +
             Command(CNotateAsTask::kSingleNote)},
        {"a sixteenth and a dotted eighth rest of voice 5",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-running-status-metaevent.mid",
         "--select 0-0:0-1" + Command(kCmdClear) +
             " --tool 903:5 --click 0:1:0:9 --tool 903:5 --click 0:0:960:9 --tool 914:4 "
             "--click 0:1:1440:4 --select 0-0:1-1" +
             Command(kCmdVoiceFirst + 4) + " --select 0-0:1-1" +
             Command(CNotateAsTask::kReducedRests)},
    };
    RunCases(cases);

    auto doc = Edit(eighthAndRest);
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::vector<int> times; // the clef's time, then each note's and rest's
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && (item->IsClef() || item->IsNoteOrRest()))
            times.push_back(item->Rec().time);
    EXPECT_EQ(times, (std::vector<int>{0, 480, 480, 960}));
}

// A chord made of notes where one is tied to a later one of the group: the later head takes up
// the tied one, and with it a glissando that leaves the tied note for the next bar or comes into
// it from the bar before (the later head was left without the glissando's mark, and the glissando
// stood on no head of the chord).
TEST_F(NotateAsSoundness, ACombinedChordKeepsTheGlissandoOfATiedNote)
{
    const std::string leaving = "--fill '0 0: n60 n67 n67 n64' --fill '0 1: n72/1' "
                                "--select 0-0:0-0:480-961" +
                                Command(CAddTieTask::kTie) + " --select 0-0:0-1:480-1" +
                                Command(CGlissTask::kStraight) + " --select 0-0:0-0:0-1440";
    const std::string arriving = "--fill '0 0: n72/1' --fill '0 1: n60 n67 n67 n64' "
                                 "--select 0-0:1-1:480-961" +
                                 Command(CAddTieTask::kTie) + " --select 0-0:0-1:0-481" +
                                 Command(CGlissTask::kStraight) + " --select 0-0:1-1:0-1440";
    const Case cases[] = {
        {"arpeggio, leaving", Path("piano.zin"), leaving + Command(CNotateAsTask::kArpeggio)},
        {"trill, leaving", Path("piano.zin"), leaving + Command(CNotateAsTask::kTrill)},
        {"turn, leaving", Path("piano.zin"), leaving + Command(CNotateAsTask::kTurn)},
        {"arpeggio, arriving", Path("piano.zin"), arriving + Command(CNotateAsTask::kArpeggio)},
        {"trill, arriving", Path("piano.zin"), arriving + Command(CNotateAsTask::kTrill)},
        {"turn, arriving", Path("piano.zin"), arriving + Command(CNotateAsTask::kTurn)},
    };
    RunCases(cases);
}

// A chord made of two tied eighths with a bass clef between them: the tie ends on another line
// than it starts, and the later head takes up the earlier one by the tie's end line (matched by
// the start's line, it was left alone, and the tie stood inside the chord).
TEST_F(NotateAsSoundness, ACombinedChordTakesUpATieOverAClef)
{
    const std::string overClef = "--fill '0 0: n60/4 n60/4 n64 n65/2' --tool 914:1 "
                                 "--click 0:0:240:4 --select 0-0:0-0:0-241" +
                                 Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-960";
    const Case cases[] = {
        {"arpeggio", Path("piano.zin"), overClef + Command(CNotateAsTask::kArpeggio)},
        {"trill", Path("piano.zin"), overClef + Command(CNotateAsTask::kTrill)},
        {"turn", Path("piano.zin"), overClef + Command(CNotateAsTask::kTurn)},
    };
    RunCases(cases);
}

// Swing eighths on a triplet quarter and eighth: the two become eighths at the beat and the half
// beat, and their tuplet goes with their ratio (it stayed over the two, which were no longer its
// members).
TEST_F(NotateAsSoundness, SwingEighthsTakeAPairOutOfItsTuplet)
{
    auto doc = Edit("--fill '0 0: n60/4 n62/4 n64/3 n65/2' --select 0-0:0-0:0-480" +
                    Command(CNotateAsTask::kTriplets) + " --select 0-0:0-0:0-480" +
                    Command(CNotateAsTask::kSwingEighths));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::vector<int> pair; // time * 10 + value code
    int tuplets = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        tuplets += item->IsTuplet() ? 1 : 0;
        if (item->IsNote() && item->Rec().time < 480)
            pair.push_back(item->Rec().time * 10 + item->As<CRawHead>().GetValueCode());
    }
    EXPECT_EQ(pair, (std::vector<int>{4, 2404}));
    EXPECT_EQ(tuplets, 0);
}

// Triplets on two eighths and a quarter rest under one beam with the eighth after them: the
// beam is taken apart (rebuilt, it joined only that eighth from its place before the triplet).
TEST_F(NotateAsSoundness, TripletsTakeApartABeamThatRunsOnPastThem)
{
    const Case cases[] = {
        {"an eighth beamed over a rest to the triplet's notes",
         std::string(ZIN_TESTDATA_DIR) + "/encore/opeco_vochoj.enc",
         "--tool 903:1 --click 0:4:480:-5 --tool 903:4 --click 0:4:1440:-7/alt "
         "--select 0-0:1-4:480-1680" +
             Command(kCmdDurationFirst + 4) + " --tool 903:14 --click 0:4:1440:0" +
             " --select 0-0:4-4:0-960" + Command(CNotateAsTask::kTriplets)},
    };
    RunCases(cases);
}

// A trill whose first note is tied to the second: the second's head takes up the first's and
// shows as the first note's heads do (every head of the chord was hidden, and the tied copies
// that hold such a chord on went with their hidden heads).
TEST_F(NotateAsSoundness, ATrillOverATiedFirstNoteShowsItsHead)
{
    auto doc = Edit("--fill '0 0: n55/4 n55/2 n62/5 n62/5 n64/3' --select 0-0:0-0:0-241" +
                    Command(CAddTieTask::kTie) + " --select 0-0:0-0:1200-1321" +
                    Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-1320" +
                    Command(CNotateAsTask::kTrill));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::vector<int> shown; // time * 1000 + pitch of each shown head
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->Rec().time < 1320)
            for (int h = 0; h < item->As<CRawNote>().GetHeadCount(); ++h)
                if (!CRawNote::IsHeadHidden(item->As<CRawNote>().GetHead(h)))
                    shown.push_back(item->Rec().time * 1000 +
                                    item->As<CRawNote>().GetHead(h).pitch);
    EXPECT_EQ(shown, (std::vector<int>{55, 960055}));
}
