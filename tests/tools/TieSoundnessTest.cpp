// Edits through zintool edit that once left ties pointing past the next note of their voice, or
// raw notes outside their bar (the score checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/RebarTask.h"
#include "editing/ToolState.h"
#include "editing/CommandIds.h"
#include "editing/clip/DeleteTask.h"
#include "editing/notes/EnharmonicTask.h"
#include "editing/notes/GraceTask.h"
#include "model/Score.h"
#include "model/ScoreCheck.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TieSoundness : public EditSoundnessFixture
{
};

// Grace notes made of the notes of a bar lead in from far back (more than a bar before it):
// Notes to Raw puts them in the bar where they sound (never before the score's start), and
// Transcribe writes those that sound while a written note of the bar before holds into that
// note, rather than between it and the note it is tied to.
TEST_F(TieSoundness, GraceNotesPlayedBeforeTheirBarBecomeRawAndNotationAmongTiedNotes)
{
    const std::string scale = std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid";
    const std::string graces = " --tool " + std::to_string(kToolIdEraser) +
                               ":0 --click 0:1:480:-2 --tool " + std::to_string(kToolIdNotes) +
                               ":1 --click 0:1:1440:-1 --select 0-0:1-1" +
                               Command(CGraceTask::kMenuCommand) + " --select 0-0:0-0" +
                               Command(CNotateAsTask::kTwoTiedNotes) + " --select 0-0:1-1";
    const Case kCases[] = {
        {"Notes to Raw", scale, graces + Command(CNoteToRawTask::kNotesToRaw)},
        {"Transcribe", scale, graces + Command(CNoteToRawTask::kTranscribe)},
    };
    RunCases(kCases);

    // Transcribed, the bar before keeps its tied eighths where they were, the grace notes
    // sounding in chords with them.
    auto doc = Edit(graces + Command(CNoteToRawTask::kTranscribe), scale);
    ASSERT_TRUE(doc);
    CTrkBar& first = *doc->GetScore().GetTrkBar(0, 0);
    first.MakeCurrent();
    int notes = 0;
    int heads = 0;
    for (CBarItem* item = first.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote())
            continue;
        EXPECT_EQ(item->Rec().time, notes * 240) << "note " << notes;
        ++notes;
        heads += item->As<CRawNote>().GetHeadCount();
    }
    EXPECT_EQ(notes, 8);
    EXPECT_EQ(heads, 8 + 4);
}

// An arpeggio over a span no one note value shows, whose last note is tied over the barline:
// the chord holds on to the span's end in tied chords (a rest after it stood between the tie and
// the note it leads to).
TEST_F(TieSoundness, ArpeggioTiedOverTheBarlineHoldsToItsEnd)
{
    const std::string tied = "--fill '0 0: n60/4 n64 n67 n72 n76/4' --fill '0 1: n76 r/2 r' "
                             "--select 0-0:0-1:1680-480" +
                             Command(CAddTieTask::kTie);
    auto doc = Edit(tied + " --select 0-0:0-0:240-1920" + Command(CNotateAsTask::kArpeggio));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int rests = 0;
    int lastNoteEnd = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || item->GetVoice() != 0)
            continue;
        rests += item->IsRest();
        if (item->IsNote())
            lastNoteEnd = int(item->As<CRawHead>().GetEndTimeExact());
    }
    EXPECT_EQ(rests, 0);
    EXPECT_EQ(lastNoteEnd, 1920);

    // Also with a tie inside the span (its notes join in one head), with a pitch the chord holds
    // twice (one tie a line, which spacing the bar again moves with the chord), and on a song
    // rebarred.
    const std::string karaoke = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    const std::string notes = " --tool " + std::to_string(kToolIdNotes);
    const Case kCases[] = {
        {"a tie inside the span", Path("piano.zin"),
         "--fill '0 0: n60/4 n62 n62 n64 n65/4' --fill '0 1: n65 r/2 r' "
         "--select 0-0:0-0:240-1200" +
             Command(CAddTieTask::kTie) + " --select 0-0:0-1:1680-480" +
             Command(CAddTieTask::kTie) + " --select 0-0:0-0:240-1920" +
             Command(CNotateAsTask::kArpeggio)},
        {"a pitch repeated in the span, the bar spaced again", Path("piano.zin"),
         "--fill '0 0: n60/4 n64 n67 n64 n67/4' --fill '0 1: n67 r/2 r' "
         "--select 0-0:0-1:1680-480" +
             Command(CAddTieTask::kTie) + " --select 0-0:0-0:240-1920" +
             Command(CNotateAsTask::kArpeggio) + notes + ":3 --click 1:0:0:0"},
        {"bars of a rebarred song", karaoke,
         notes + ":12 --click 0:2:0:4" + notes + ":4 --click 0:2:1440:-2 --tool " +
             std::to_string(kToolIdSelect) + ":0 --click 0:2:0:9" + Command(CRebarTask::kCommand) +
             " --select 0-0:1-4" + Command(CNotateAsTask::kArpeggio)},
    };
    RunCases(kCases);
}

// Tie on a voice fuller than its meter: the note that ends the bar's length is not the last of
// its voice there, so it is not tied to the same pitch opening the next bar.
TEST_F(TieSoundness, TieSkipsTheNextBarWhileTheVoiceGoesOnPastTheBarline)
{
    const std::string overfull = "--fill '0 0: n60 n62 n64 n65 n67' --fill '0 1: n65 r/2 r' ";
    const Case kCases[] = {
        {"both notes selected", Path("piano.zin"),
         overfull + "--select 0-0:0-1" + Command(CAddTieTask::kTie)},
        {"the note before the barline alone", Path("piano.zin"),
         overfull + "--select 0-0:0-0:1440-1920" + Command(CAddTieTask::kTie)},
    };
    RunCases(kCases);
}

// Set to Voice on a bar whose first note ends a tie from the bar before, where a note of another
// voice takes the target voice's room first: the tied chain stays whole in its voice (its first
// note once went on alone, its tie leading nowhere).
TEST_F(TieSoundness, SetToVoiceMovesATiedChainWholeOrNotAtAll)
{
    auto doc =
        Edit("--fill '0 0: n60/1 v3 n60 n62 n64 n65' --fill '0 1: n76/2 r/2 v3 n65 n67 n69 n71' "
             "--select 0-0:0-1" +
             Command(CAddTieTask::kTie) + " --select 0-0:1-1" + Command(kCmdVoiceFirst + 5));
    ASSERT_TRUE(doc);
    auto tiedF = [&](int bar) -> const CRawNote* {
        CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() && item->As<CRawNote>().GetHead(0).pitch == 65)
                return &item->As<CRawNote>();
        return nullptr;
    };
    const CRawNote* start = tiedF(0);
    const CRawNote* end = tiedF(1);
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->GetVoice(), end->GetVoice());
    EXPECT_TRUE(start->GetHead(0).ties & kHeadTieStart);
    EXPECT_TRUE(end->GetHead(0).ties & kHeadTieEnd);
}

// A chord that holds a pitch twice (an arpeggio or a trill made of notes that repeat one) ends
// the tie that comes in on either of the two heads: the checker looks for the one carrying the
// tie's end, not the first of the pitch.
TEST_F(TieSoundness, ATieEndsOnEitherHeadOfAPitchTheChordHoldsTwice)
{
    auto doc = Edit("--fill '0 0: n60 n62 n64 n67' --fill '0 1: n67+67 r/2 r' "
                    "--select 0-0:0-1:1440-480" +
                    Command(CAddTieTask::kTie));
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 1);
    trkBar.MakeCurrent();
    CRawNote* chord = nullptr;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd() && !chord;
         item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            chord = &item->As<CRawNote>();
    ASSERT_TRUE(chord && chord->GetHeadCount() == 2);
    for (int h = 0; h < 2; ++h) {
        THeadRec head = chord->GetHead(h);
        head.ties = uint8_t(h == 1 ? head.ties | kHeadTieEnd : head.ties & ~kHeadTieEnd);
        chord->SetHead(h, head);
    }
    const CScoreCheck check(doc->GetScore());
    EXPECT_EQ(check.CountBroken(), 0) << check.Report();
}

// Two pitches on one line (C sharp spelled D flat beside a D) keep a tie each, which names its
// pitch. A file may keep a chord's heads in another order than their lines give: the checker
// ends each tie on the head of its own pitch, as the editor finds it, not on the first head of
// the line.
TEST_F(TieSoundness, TwoTiesOfOneLineEndOnTheHeadsOfTheirPitches)
{
    auto doc = Edit("--fill '0 0: r/2 r n61+62' --fill '0 1: n61+62 r r/2'"
                    " --select 0-0:0-1:1440-480" +
                    Command(CAddTieTask::kTie) + " --select 0-0:0-1" +
                    Command(CEnharmonicTask::kSharpsToFlats));
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 1);
    trkBar.MakeCurrent();
    CRawNote* chord = nullptr;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd() && !chord;
         item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            chord = &item->As<CRawNote>();
    ASSERT_TRUE(chord && chord->GetHeadCount() == 2);
    const THeadRec first = chord->GetHead(0);
    const THeadRec second = chord->GetHead(1);
    ASSERT_EQ(first.line, second.line);
    ASSERT_NE(first.pitch, second.pitch);
    chord->SetHead(0, second);
    chord->SetHead(1, first);
    const CScoreCheck check(doc->GetScore());
    EXPECT_EQ(check.CountBroken(), 0) << check.Report();
}

// A file may tie a chord that holds a pitch twice on one line with two equal ties. Delete
// Duplicates took away the second head with one of them, and the head that stayed lost its bits
// with it: the other tie joined no heads. The head that stays takes the duplicate's tie ends, and
// the ties stay.
TEST_F(TieSoundness, DeleteDuplicatesLeavesTheTiesOfTheHeadItTakesAway)
{
    auto tied = Edit("--fill '0 0: r/2 r n65+65' --fill '0 1: n65+65 r r/2'"
                     " --select 0-0:0-1:1440-480" +
                     Command(CAddTieTask::kTie));
    ASSERT_TRUE(tied);
    CTrkBar& trkBar = *tied->GetScore().GetTrkBar(0, 0);
    const CBarItem* tie = nullptr;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd() && !tie;
         item = item->GetNext())
        if (!item->IsDeleted() && item->IsTie())
            tie = item;
    ASSERT_TRUE(tie);
    const std::vector<uint8_t> bytes(tie->Bytes(), tie->Bytes() + tie->Header().length);
    ASSERT_TRUE(trkBar.InsertItemCopy(*reinterpret_cast<const CBarItem*>(bytes.data())));
    ASSERT_TRUE(tied->OnSaveDocument(Path("twin.zin").c_str()));

    const std::string deleteDuplicates =
        "--select 0-0:0-1" + Command(CDeleteTask::kDeleteDuplicates);
    const Case kCases[] = {
        {"the chords of both ends", Path("twin.zin"), deleteDuplicates},
        {"undone and done again", Path("twin.zin"),
         deleteDuplicates + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Copy and Paste of a bar whose first note a tie comes in to from the left: the pasted tie comes
// in to the pasted first note again, not to a later note of its pitch.
TEST_F(TieSoundness, PastedTieFromTheLeftEndsOnThePastedFirstNote)
{
    auto doc =
        Edit("--fill '0 1: n67 n64 n67 r' --select 0-0:1-1:0-240" + Command(CAddTieTask::kTie) +
             " --select 0-0:1-1" + Command(kCmdCopy) + " --cursor 0:3:480" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    CTrkBar& pasted = *doc->GetScore().GetTrkBar(0, 3);
    pasted.MakeCurrent();
    std::vector<uint8_t> ties; // of the pasted G's, in time order
    for (CBarItem* item = pasted.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->As<CRawNote>().GetHead(0).pitch == 67)
            ties.push_back(item->As<CRawNote>().GetHead(0).ties);
    ASSERT_EQ(ties.size(), 2u);
    EXPECT_TRUE(ties[0] & kHeadTieEnd);
    EXPECT_FALSE(ties[1] & kHeadTieEnd);
}

// Tie on one selected note ties it to the next note of its voice when that holds its pitch, in its
// own bar too (a lone note in the middle of a bar once took a tie off its bar's end over the equal
// note after it). A grace note never takes a tie in from the left: that comes in to the first main
// note of the voice.
TEST_F(TieSoundness, ALoneNoteTiesToTheNextNoteOfItsVoice)
{
    const std::string middle =
        "--fill '0 0: n71 n71 n71 r' --select 0-0:0-0:480-720" + Command(CAddTieTask::kTie);
    const std::string graceAlone = "--fill '0 1: n60/1' --select 0-0:1-1:0-240" +
                                   Command(CGraceTask::kMenuCommand) + " --select 0-0:1-1:0-240";
    const Case kCases[] = {
        {"the second of three equal notes", Path("piano.zin"), middle},
        {"a dotted tie on the second of three", Path("piano.zin"),
         "--fill '0 0: n71 n71 n71 r' --select 0-0:0-0:480-720" +
             Command(CAddTieTask::kDottedTie)},
        {"a grace note opening its bar, the rest of the bar silent", Path("piano.zin"),
         graceAlone + Command(CAddTieTask::kTie)},
        {"the grace note's tie undone and done again", Path("piano.zin"),
         graceAlone + Command(CAddTieTask::kTie) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // The second note starts a tie to the third, which ends it; the first is left alone.
    auto doc = Edit(middle);
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    std::vector<uint8_t> ties;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            ties.push_back(item->As<CRawNote>().GetHead(0).ties & (kHeadTieStart | kHeadTieEnd));
    const std::vector<uint8_t> expected = {0, kHeadTieStart, kHeadTieEnd};
    EXPECT_EQ(ties, expected);
}

// Paste of a bar whose first note a tie comes in to from the left, where that note no longer opens
// its voice: it lands later than the start of a bar (shorter bars under the block, and rests fill
// in front of it), or a note of its voice stands at the start already (the paste begins past the
// end of an overfull bar's voice). The tie from the left goes (it stayed, coming in to a note
// after others of its voice).
TEST_F(TieSoundness, PastedTieFromTheLeftGoesWhenItsNoteNoLongerOpensItsVoice)
{
    const std::string threeEight = "--fill '0 0: n62/4 r/2' --fill '0 1: n60/4' "
                                   "--select 0-0:1-1" +
                                   Command(CAddTieTask::kTie) + " --select 0-0:0-1" +
                                   Command(kCmdCopy) + " --cursor 0:3:0 --answer '247 6=3 7=8 ok'" +
                                   Command(kCmdSetMeter) + " --cursor 0:3:0" + Command(kCmdPaste);
    const std::string afterOverfull = "--fill '0 1: n60/5' --select 0-0:1-1" +
                                      Command(CAddTieTask::kTie) + " --select 0-0:1-1" +
                                      Command(kCmdCopy) +
                                      " --fill '0 3: n81/5 r/1' --fill '0 4: n65/5' "
                                      "--cursor 0:3:480" +
                                      Command(kCmdPaste);
    const Case kCases[] = {
        {"pasted over three-eight bars", Path("piano.zin"), threeEight},
        {"undone and done again", Path("piano.zin"),
         threeEight + Command(kCmdUndo) + Command(kCmdRedo)},
        {"pasted after an overfull bar", Path("piano.zin"), afterOverfull},
        {"after an overfull bar, undone and done again", Path("piano.zin"),
         afterOverfull + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // Neither pasted C ends a tie.
    for (const std::string& steps : {threeEight, afterOverfull}) {
        auto doc = Edit(steps);
        ASSERT_TRUE(doc);
        for (int bar = 3; bar < 7; ++bar) {
            CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, int16_t(bar));
            trkBar.MakeCurrent();
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (!item->IsDeleted() && item->IsNote() &&
                    item->As<CRawNote>().GetHead(0).pitch == 60) {
                    EXPECT_EQ(item->As<CRawNote>().GetHead(0).ties & kHeadTieEnd, 0)
                        << "bar " << bar;
                }
            }
        }
    }
}

// Transcribe of a bar whose last note was played on past the barline: the note is tied on into
// the next bar only while its voice is free there. A rest of that voice in the next bar is music
// left as it stands, and the note was tied over it, to a note under the rest. It ends at the
// barline now, keeping its played length; an empty next bar still takes the tie.
TEST_F(TieSoundness, TranscribeTiesAPlayedOnNoteOverTheBarlineOnlyIntoAFreeVoice)
{
    const std::string playedOn = " --select 0-0:0-0:1440-1920 --answer '250 combo:3=0 combo:4=0 "
                                 "5=2 6=0 ok'" +
                                 Command(kCmdModifyNotes) + " --select 0-0:0-0" +
                                 Command(CNoteToRawTask::kTranscribe);
    const std::string beforeRest = "--fill '0 0: n60/2 n62 n64' --fill '0 1: r/2 n65/2'" + playedOn;
    const std::string intoEmpty = "--fill '0 0: n60/2 n62 n64'" + playedOn;
    const Case kCases[] = {
        {"before a rest", Path("piano.zin"), beforeRest},
        {"before a rest, undone and done again", Path("piano.zin"),
         beforeRest + Command(kCmdUndo) + Command(kCmdRedo)},
        {"into an empty bar", Path("piano.zin"), intoEmpty},
    };
    RunCases(kCases);

    struct Expect
    {
        const std::string& steps;
        bool tied;
    };
    for (const Expect& expect : {Expect{beforeRest, false}, Expect{intoEmpty, true}}) {
        auto doc = Edit(expect.steps);
        ASSERT_TRUE(doc);
        CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
        bar.MakeCurrent();
        const CRawNote* last = nullptr;
        for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote())
                last = &item->As<CRawNote>();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->Rec().head.item.time, 1440);
        EXPECT_EQ((last->GetHead(0).ties & kHeadTieStart) != 0, expect.tied);
        if (!expect.tied) {
            EXPECT_EQ(last->GetHead(0).duration, 960) << "the played length is kept";
        }
    }
}

// Transcribe of a whole note followed by the tail of a voice fuller than its meter (a rest and a
// note past the barline): the rests that fill the note's place once it is raw give way to it,
// and the tail's rest, left as it stands, ends it: the whole note stays whole. It was written
// after those rests, or held over the tail's rest into a tie, and the tail was pushed on by as
// much.
TEST_F(TieSoundness, TranscribeBeforeATailLeavesTheTailInPlace)
{
    auto doc = Edit("--fill '0 0: n64/1' --tool 903:3 --click 0:0:1440:0 --tool 903:14 "
                    "--click 0:0:960:2 --select 0-0:0-0:0-480" +
                    Command(CNoteToRawTask::kTranscribe));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    std::vector<int> voice; // time * 10 + 1 for a note, 0 for a rest
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == 0)
            voice.push_back(item->Rec().time * 10 + (item->IsNote() ? 1 : 0));
    EXPECT_EQ(voice, (std::vector<int>{1, 19200, 24001}));
}
