// Pastes through zintool edit of music whose notes moved or go on past a barline: a tremolo pair
// taken apart over a barline, a slur or glissando that ends past its bar's meter, and music
// pasted among the close-packed notes of a voice fuller than its meter.
#include "EditSoundnessFixture.h"
#include "editing/AddSlurTask.h"
#include "editing/AddTieTask.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"
#include "editing/notes/GlissTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class PasteSoundness3 : public EditSoundnessFixture
{
protected:
    // The times of the live notes and rests of one voice of a track-bar, in store order.
    static std::vector<int> VoiceTimes(CZinDoc& doc, int track, int bar, int voice)
    {
        std::vector<int> times;
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == voice)
                times.push_back(item->Rec().time);
        return times;
    }
};

TEST_F(PasteSoundness3, ATremoloTakenApartRetimesTheBarItReachedInto)
{
    const std::string song = std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid";
    // Bar 1 runs past its meter; the tremolo pairs its last note with the first of bar 2, and
    // a new value for the notes of bar 1 (the palette's third) takes the pair apart.
    const std::string tremoloTakenApart =
        "--cursor 0:1:480 --answer 247 6=5 7=2 ok" + Command(kCmdSetMeter) +
        " --click 0:2:4560:-4 --answer 247 6=1 7=2 ok" + Command(kCmdSetMeter) +
        " --select 0-0:3-3:240-960" + Command(kCmdVoiceLast) +
        " --cursor 0:0:960 --answer 236 3=1 ok" + Command(kCmdDeleteMeasure) +
        " --tool 914:2 --select 0-0:0-2" + Command(kCmdTremoloEighths) + " --select 0-0:1-1" +
        Command(kCmdDurationFirst + 2);
    const Case kCases[] = {
        {"the pair taken apart", song, tremoloTakenApart},
        {"the bars cut and pasted into the next track", song,
         tremoloTakenApart + " --select 0-0:0-2:0-960" + Command(kCmdCut) +
             " --click 0:0:480:-3 --click 0:0:2880:-3 --tool 915:4 --click 0:2:480:9 --tool "
             "900:0 --click 1:0:1440:1" +
             Command(kCmdPaste)},
    };
    RunCases(kCases);

    auto doc = Edit(tremoloTakenApart, song);
    ASSERT_TRUE(doc);
    // An eighth, an eighth rest and a quarter rest, then the bar's own tremolo pair.
    const std::vector<int> expected = {0, 240, 480, 960, 1200};
    EXPECT_EQ(VoiceTimes(*doc, 0, 2, 0), expected);
}

// A bar holding more than its meter, with a glissando or slur from its second half to the note
// past its meter. Pasted, that note goes on into the next bar, and the glissando or slur ends
// there on it (it once ended on the place the note had in its own bar, on no note).
TEST_F(PasteSoundness3, ALinkEndingPastItsBarsMeterEndsOnItsNoteInTheNextBar)
{
    const std::string overfull =
        "--fill '0 0: n60/2 n62/2 n64/2 n65/2' --select 0-0:0-0:960-1921";
    const Case cases[] = {
        {"glissando, bar copied", Path("piano.zin"),
         overfull + Command(CGlissTask::kStraight) + " --select 0-0:0-0" + Command(kCmdCopy) +
             " --cursor 0:2:0" + Command(kCmdPaste)},
        {"slur, bar cut and pasted a bar on", Path("piano.zin"),
         overfull + Command(CAddSlurTask::kSlur) + " --select 0-0:0-0" + Command(kCmdCut) +
             " --cursor 0:1:0" + Command(kCmdPaste)},
    };
    RunCases(cases);
}

// Merge of a tied chain onto notes of the same values: the chain's first note joins a chord there,
// and the tie pass ties it again to the chain's next note in the next bar (the chord was left out
// of the pass, and both notes lost their tie).
TEST_F(PasteSoundness3, AChainMergedIntoAChordKeepsItsTie)
{
    const std::string merged = "--fill '0 0: n60 n62 n64 n67' --fill '0 1: n67 n65 n64 n62' "
                               "--select 0-0:0-1 --command 35300 --select 0-0:0-1" +
                               Command(kCmdCopy) + " --cursor 0:1:0" + Command(kCmdMerge);
    const Case kCases[] = {
        {"merged a bar on", Path("piano.zin"), merged},
        {"undone and done again", Path("piano.zin"),
         merged + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit(merged);
    ASSERT_TRUE(doc);
    EXPECT_EQ(VoiceTimes(*doc, 0, 1, 0), (std::vector<int>{0, 480, 960, 1440}));
    CTrkBar& bar1 = *doc->GetScore().GetTrkBar(0, 1);
    CTrkBar& bar2 = *doc->GetScore().GetTrkBar(0, 2);
    auto headOf = [](CTrkBar& trkBar, int time, int pitch) -> THeadRec {
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() && item->Rec().time == time)
                for (int n = 0; n < item->As<CRawNote>().GetHeadCount(); ++n)
                    if (item->As<CRawNote>().GetHead(n).pitch == pitch)
                        return item->As<CRawNote>().GetHead(n);
        return THeadRec{};
    };
    EXPECT_TRUE(headOf(bar1, 1440, 67).ties & kHeadTieStart);
    EXPECT_TRUE(headOf(bar2, 0, 67).ties & kHeadTieEnd);
}

// A voice fuller than its meter packs its notes close: tied halves at the places of quarters.
// A bar of quarters pasted over the first two halves went in at the places it had in its own bar,
// the last of them after the third half's place, and the bar, timed again in the order of its
// places, played that half first (and its tie then ended on a note that no longer followed it).
TEST_F(PasteSoundness3, MusicPastedIntoAFullerVoiceStaysBeforeWhatFollowsIt)
{
    const std::string fuller = "--fill '0 0: n60/2 n60/2 n60/2 n60/2' --select 0-0:0-0" +
                               Command(CAddTieTask::kTie) + " --fill '0 1: n67 n67 n67 n67'";
    const std::string pasted =
        fuller + " --select 0-0:1-1" + Command(kCmdCopy) + " --cursor 0:0:0" + Command(kCmdPaste);
    const Case kCases[] = {
        {"a bar of quarters pasted over tied halves", Path("piano.zin"), pasted},
        {"undone and done again", Path("piano.zin"),
         pasted + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit(pasted);
    ASSERT_TRUE(doc);
    EXPECT_EQ(VoiceTimes(*doc, 0, 0, 0), (std::vector<int>{0, 480, 960, 1440, 1920, 2880}));
    std::vector<int> pitches;
    CTrkBar& bar0 = *doc->GetScore().GetTrkBar(0, 0);
    bar0.MakeCurrent();
    for (CBarItem* item = bar0.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == 0)
            pitches.push_back(item->As<CRawNote>().GetHead(0).pitch);
    EXPECT_EQ(pitches, (std::vector<int>{67, 67, 67, 67, 60, 60}));
}

// A bar pasted from the middle of a bar reaches into the next one, where it replaces a note tied
// on into the bar after: that bar loses the tie's end, and it is kept for undo (only the bars
// the block would cover from the bar's start were, and undo left the restored tie without its
// end). The soak's steps on the public piece.
TEST_F(PasteSoundness3, APasteFromMidBarKeepsTheBarAfterItsLastForUndo)
{
    const std::string song = "/usr/share/games/openttd/baseset/openmsx/flying_scotsman.mid";
    if (!std::filesystem::exists(song))
        GTEST_SKIP() << song << " is not installed";
    const std::string pasted = "--cursor 2:4:1440 --answer '236 3=2 ok'" +
                               Command(kCmdDeleteMeasure) + " --select 1-1:48-48" +
                               Command(kCmdCopy) + " --cursor 4:40:960" + Command(kCmdPaste);
    const Case kCases[] = {
        {"undone", song, pasted + Command(kCmdUndo)},
        {"undone and done again", song, pasted + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// Chords tied on into the next bar, pasted from a piano track into a drum kit's track: the heads
// move to the lines of their drums, and their ties with them. A tie whose end note was not
// pasted was then no longer found on the line it was met on and kept the end of its copy (on
// no head); a chord split over the barline kept its lines in its later part, and its tie joined
// two pitches. The soak's steps on the public piece, and the same paste copied.
TEST_F(PasteSoundness3, TiesPastedIntoADrumTrackFollowTheirHeadsToTheirLines)
{
    const std::string song = "/usr/share/games/openttd/baseset/openmsx/boogi_marabi_redfarn.mid";
    if (!std::filesystem::exists(song))
        GTEST_SKIP() << song << " is not installed";
    const std::string cutAfterADeletedTrack =
        "--tool 900:0 --click 1:20:960:-5 --answer '237 3=2 4=1 ok'" +
        Command(kCmdInsertMeasure) + " --select 2-2:81-83" + Command(kCmdCut) +
        " --tool 900:0 --click 2:34:480:-4" + Command(kCmdDeleteTrack) + " --cursor 3:2:480" +
        Command(kCmdPaste);
    const std::string copied = "--select 2-2:80-82" + Command(kCmdCopy) + " --cursor 4:2:480" +
                               Command(kCmdPaste);
    const Case kCases[] = {
        {"cut after a bar was added, pasted after a track was deleted", song,
         cutAfterADeletedTrack},
        {"copied", song, copied},
        {"copied, undone and done again", song, copied + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A bar holding more than its meter, a clef at its middle and a tie from its last quarter to the
// quarter past its meter. Pasted where the clef is not in force, the heads move by the clefs'
// difference; the note past the meter goes on into the next bar, where the tie found it by its
// start's line, but kept its copy's end line: it ended on no head, and the note lost its tie end.
TEST_F(PasteSoundness3, ATiePastItsBarsMeterPastedWithoutItsClefEndsOnItsHead)
{
    const std::string overfull = "--fill '0 0: n60 n62 n64 n65 n65' --select 0-0:0-0:1440-1921" +
                                 Command(CAddTieTask::kTie) + " --tool 914:5 --click 0:0:960:2" +
                                 " --select 0-0:0-0" + Command(kCmdVoiceLast);
    const std::string pasted = overfull + " --select 0-0:0-0" + Command(kCmdCopy) +
                               " --cursor 0:2:0" + Command(kCmdPaste);
    const std::string tuning =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-sysex-7x-08-0x-scale-tuning.mid";
    const Case kCases[] = {
        {"pasted two bars on", Path("piano.zin"), pasted},
        {"undone and done again", Path("piano.zin"),
         pasted + Command(kCmdUndo) + Command(kCmdRedo)},
        {"the soak's steps: a 5/8 bar cut and pasted", tuning,
         "--select 0-0:2-2:480-1440" + Command(CNotateAsTask::kTwoTiedNotes) +
             " --tool 914:5 --click 0:2:960:2 --answer '247 6=5 7=8 ok'" +
             Command(kCmdSetMeter) + " --select 0-0:2-5" + Command(kCmdVoiceLast) +
             " --select 0-0:2-2" + Command(kCmdCut) + " --cursor 0:8:0" + Command(kCmdPaste)},
    };
    RunCases(kCases);

    auto doc = Edit(pasted);
    ASSERT_TRUE(doc);
    auto firstHeadTies = [&](int bar, int time) {
        CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() && item->Rec().time == time)
                return int(item->As<CRawNote>().GetHead(0).ties);
        return -1;
    };
    EXPECT_EQ(firstHeadTies(2, 1440), kHeadTieStart);
    EXPECT_EQ(firstHeadTies(3, 0), kHeadTieEnd);
}

// Sextuplets cut from the middle of a bar, whose first pairs were then made tremolos (which lays
// the bar out anew), pasted back where they came from: they went in at their old places, the very
// places of the pairs' notes, and laying the bar out again (by place) gave the pairs' tremolo
// beams pasted notes as their ends. The soak's steps on the Encore piece.
TEST_F(PasteSoundness3, MusicPastedAtItsOldPlacesKeepsApartFromTheBeamsBeforeIt)
{
    const std::string piece = std::string(ZIN_TESTDATA_DIR) + "/encore/opoj.enc";
    const std::string pasted = "--tool 903:4 --click 0:1:1440:-9 --select 0-0:1-1:240-720" +
                               Command(kCmdCut) + " --cursor 0:1:1440 --command 34011" +
                               " --select 0-0:1-1" + Command(kCmdTremoloEighths) +
                               " --cursor 0:1:480 --command 33011 --select 0-0:0-0" +
                               Command(kCmdPaste);
    const Case kCases[] = {
        {"pasted back", piece, pasted},
        {"undone and done again", piece, pasted + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// A note of a fuller voice tied on to the next note: pasted where its bar's meter ends while it
// sounds, it is split into tied notes over the barline, and its own tie goes on from its last
// part to the note it was tied to, now in the next bar (the tie kept its end in the note's own
// bar, and the note after it stood untied). An imported piece given a shorter meter is fuller
// so in every bar.
TEST_F(PasteSoundness3, ATiedNoteSplitAtTheBarlineKeepsItsTieToTheNoteAfter)
{
    const std::string fuller = "--fill '0 0: n60 n62 n64 n67/2 n67' --select 0-0:0-0:1440-2400" +
                               Command(CAddTieTask::kTie);
    const std::string pasted =
        fuller + " --select 0-0:0-0" + Command(kCmdCopy) + " --cursor 0:2:0" + Command(kCmdPaste);
    const std::string sounds = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-sounds.mid";
    const std::string halves = "--cursor 0:1:0 --answer 247 6=2 7=4 ok" + Command(kCmdSetMeter);
    const Case kCases[] = {
        {"copied two bars on", Path("piano.zin"), pasted},
        {"cut and pasted a bar on", Path("piano.zin"),
         fuller + " --select 0-0:0-0" + Command(kCmdCut) + " --cursor 0:1:0" +
             Command(kCmdPaste)},
        {"undone and done again", Path("piano.zin"),
         pasted + Command(kCmdUndo) + Command(kCmdRedo)},
        {"a bar of the piece in 2/4 pasted five bars back", sounds,
         halves + " --select 0-0:6-6" + Command(kCmdCopy) + " --cursor 0:1:0" +
             Command(kCmdPaste)},
        {"two bars of it pasted at the start", sounds,
         halves + " --select 0-0:4-6" + Command(kCmdCopy) + " --cursor 0:0:0" +
             Command(kCmdPaste)},
    };
    RunCases(kCases);

    auto doc = Edit(pasted);
    ASSERT_TRUE(doc);
    EXPECT_EQ(VoiceTimes(*doc, 0, 2, 0), (std::vector<int>{0, 480, 960, 1440}));
    EXPECT_EQ(VoiceTimes(*doc, 0, 3, 0), (std::vector<int>{0, 480}));
    // G4 tied from the last quarter of bar 2 over the barline, and on to the quarter after.
    auto ties = [&](int bar, int time) {
        CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() && item->Rec().time == time)
                return item->As<CRawNote>().GetHead(0).ties & (kHeadTieStart | kHeadTieEnd);
        return -1;
    };
    EXPECT_EQ(ties(2, 1440), kHeadTieStart);
    EXPECT_EQ(ties(3, 0), kHeadTieStart | kHeadTieEnd);
    EXPECT_EQ(ties(3, 480), kHeadTieEnd);
}

// Bars fuller than their meter take pasted music only up to the block's length: what they held
// past it stays, after the pasted notes of the bar. A pasted note tied on into the next bar is
// then followed by that music in its own bar, and the tie goes (it ended on the pasted note that
// opens the next bar, past the music left between them). An imported piece given 2/4 is fuller
// so in every bar.
TEST_F(PasteSoundness3, ATieIntoTheNextBarGoesWhereMusicLeftInAFullerBarFollowsItsNote)
{
    const std::string sounds = std::string(ZIN_TESTDATA_DIR) + "/midi/test-all-gm-sounds.mid";
    const std::string halves = "--cursor 0:1:0 --answer 247 6=2 7=4 ok" + Command(kCmdSetMeter);
    const Case kCases[] = {
        {"two bars pasted mid-bar", sounds,
         halves + " --select 0-0:5-6" + Command(kCmdCopy) + " --cursor 0:0:480" +
             Command(kCmdPaste)},
        {"three bars pasted mid-bar", sounds,
         halves + " --select 0-0:4-6" + Command(kCmdCopy) + " --cursor 0:0:480" +
             Command(kCmdPaste)},
        {"three bars pasted mid-bar with their meters", sounds,
         halves + " --select 0-0:4-6" + Command(kCmdCopy) + " --cursor 0:0:480" +
             " --answer 269 3=1 4=0 5=0 6=1 7=0 8=0 ok" + Command(kCmdPasteSpecial)},
        {"undone and done again", sounds,
         halves + " --select 0-0:5-6" + Command(kCmdCopy) + " --cursor 0:0:480" +
             Command(kCmdPaste) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}
