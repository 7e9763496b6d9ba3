// Edits through zintool edit that once left a tuplet whose members no longer fill it (the score
// checker runs after every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTupletTask.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/ToolState.h"
#include "editing/notes/GraceTask.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

class TupletSoundness2 : public EditSoundnessFixture
{
};

} // namespace

// Notate As Triplets over music whose third note already stood in a triplet gave that note a
// triplet eighth's value of a new triplet, and its old triplet kept one member short. Notes
// already grouped so stay as they are.
TEST_F(TupletSoundness2, TripletsLeaveTheMembersOfATupletAlone)
{
    const std::string triplets = Command(CNotateAsTask::kTriplets);
    const std::string tripletOnTheSecondBeat =
        "--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67/2' --select 0-0:0-0:480-960" + triplets;
    const std::string ritmo = std::string(ZIN_TESTDATA_DIR) + "/encore/ritmo.enc";
    const Case kCases[] = {
        {"the whole bar", Path("piano.zin"),
         tripletOnTheSecondBeat + " --select 0-0:0-0" + triplets},
        {"undone and done again", Path("piano.zin"),
         tripletOnTheSecondBeat + " --select 0-0:0-0" + triplets + Command(kCmdUndo) +
             Command(kCmdRedo)},
        {"three bars of a song", ritmo,
         "--select 0-0:3-3:480-960" + triplets + " --select 0-0:3-5" + triplets},
    };
    RunCases(kCases);
}

// Tuplet over notes picked one by one (Ctrl-clicks with the select tool; a rubber band of the
// group tool over some heads picks so too) that skip notes between them. Their values alone
// filled the tuplet, so it was made, and its span took in the notes skipped, which kept their
// values: its members no longer made whole notes of it. The notes between are grouped with
// those picked, and the tuplet is made only when all of them fill it.
TEST_F(TupletSoundness2, ATupletOverNotesPickedApartTakesInTheNotesBetween)
{
    const std::string eighths = "--fill '0 0: n72/4 n72/4 n72/4 n72/4 n72/4 n72/4 n72/4 n72/4'";
    // The eighths at the times given, picked with the select tool, then Tuplet.
    auto pick = [](std::initializer_list<int> times) {
        std::string steps = " --tool " + std::to_string(kToolIdSelect) + ":0";
        for (const int time : times)
            steps += " --click 0:0:" + std::to_string(time) + ":1" +
                     (time == *times.begin() ? "" : "/ctrl");
        return steps + Command(kCmdTuplet);
    };
    const Case kCases[] = {
        {"three of five eighths: five do not fill a triplet", Path("piano.zin"),
         eighths + pick({0, 480, 960})},
        {"three of six eighths: the six make a triplet of quarters", Path("piano.zin"),
         eighths + pick({0, 480, 1200})},
        {"undone and done again", Path("piano.zin"),
         eighths + pick({0, 480, 1200}) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // Six eighths under the one tuplet, the last two outside it.
    auto doc = Edit(eighths + pick({0, 480, 1200}));
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int tuplets = 0;
    int members = 0;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        tuplets += item->IsTuplet();
        members += item->IsNote() && item->As<CRawHead>().IsInTuplet();
    }
    EXPECT_EQ(tuplets, 1);
    EXPECT_EQ(members, 6);
}

// Tuplet over a bar whose first three eighths are already a triplet: the triplet stayed beside the
// new tuplet, and its notes were played at the two ratios at once. It goes; the notes of the
// soak's run (a bar of whole notes, three of them a triplet, voices fuller than their meter) were
// left at times past the barline that followed nothing.
TEST_F(TupletSoundness2, ATupletOverATupletTakesItsPlace)
{
    const std::string steps = "--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67/4 n69/4'"
                              " --select 0-0:0-0:0-720" +
                              Command(kCmdTuplet) + " --select 0-0:0-0" + Command(kCmdTuplet);
    auto doc = Edit(steps);
    ASSERT_TRUE(doc);
    CTrkBar& bar = *doc->GetScore().GetTrkBar(0, 0);
    bar.MakeCurrent();
    int tuplets = 0;
    std::vector<int> times;
    for (CBarItem* item = bar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        tuplets += item->IsTuplet();
        if (item->IsNote())
            times.push_back(item->Rec().time);
    }
    EXPECT_EQ(tuplets, 1);
    EXPECT_EQ(times, (std::vector<int>{0, 160, 320, 480, 640, 800}));

    const Case kCases[] = {
        {"undone and done again", Path("piano.zin"),
         steps + Command(kCmdUndo) + Command(kCmdRedo)},
        {"the soak's steps", std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid",
         "--tool 903:3 --click 0:0:1440:2 --tool 907:5 --click 0:0:1440:3 --select 0-0:0-3"
         " --command 35702 --select 0-0:2-2:720-1680 --command 4124 --tool 903:3"
         " --click 0:1:480:-5 --select 0-0:3-3:0-960 --command 35203 --select 0-0:0-0"
         " --command 35603 --select 0-0:0-0:240-960 --answer 234 3=3 4=4 6=1 ok --command 35303"
         " --select 0-0:0-0 --command 35901 --select 0-0:0-2" +
             Command(kCmdDurationFirst) + " --select 0-0:0-0" + Command(kCmdTuplet)},
    };
    RunCases(kCases);
}

// Transcribe over the first half of a bar's third beat: the two notes played there (at 960 and a
// little before 1320, as an import writes a dotted eighth and a sixteenth) looked like the first
// two thirds of a quarter triplet over beats three and four, and were made one, though the rest
// and the note of the fourth beat, left out of the transcription, stood in the third third. The
// triplet took the rest as its member and did not add up. A written note inside the window now
// keeps the window free of a tuplet.
TEST_F(TupletSoundness2, TranscribeMakesNoTupletOverMusicItLeavesAlone)
{
    struct Played
    {
        int tick;
        int length;
        unsigned char key;
    };
    const Played kNotes[] = {{0, 318, 38},    {318, 79, 50},   {480, 318, 41},
                             {798, 79, 53},   {960, 318, 38},  {1278, 120, 50},
                             {1758, 162, 38}, {1920, 318, 44}, {2238, 79, 45}};
    struct Event
    {
        int tick;
        unsigned char status;
        unsigned char key;
    };
    std::vector<Event> events;
    for (const Played& n : kNotes) {
        events.push_back({n.tick, 0x90, n.key});
        events.push_back({n.tick + n.length, 0x80, n.key});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.status < b.status;
    });
    std::string track;
    int last = 0;
    for (const Event& e : events) {
        const int delta = e.tick - last;
        last = e.tick;
        if (delta >= 128)
            track += char(0x80 | (delta >> 7));
        track += char(delta & 0x7F);
        track += {char(e.status), char(e.key), char(e.status == 0x90 ? 100 : 0)};
    }
    track += std::string("\0\xFF\x2F\0", 4);
    const auto size = [](std::size_t n) {
        return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    };
    std::ofstream(Path("beats.mid"), std::ios::binary)
        << "MThd" << size(6) << std::string("\0\0\0\1\1\xE0", 6) << "MTrk" << size(track.size())
        << track;

    const std::string transcribed =
        "--select 0-0:0-0:720-1440" + Command(CNoteToRawTask::kTranscribe);
    const Case kCases[] = {
        {"the third beat's first half", Path("beats.mid"), transcribed},
        {"undone and done again", Path("beats.mid"),
         transcribed + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);
}

// The eraser takes a member out of a tuplet (the later members move up into its time): a 3:2 over
// a rest and two quarters kept the two left, which fill no whole number of its notes. The tuplet
// goes, as it does when a new value leaves it unfilled.
TEST_F(TupletSoundness2, ErasingAMemberDropsATupletItNoLongerFills)
{
    const std::string triplet = "--fill '0 1: r n62 n64 n65/2' --select 0-0:1-1:0-1440"
                                " --answer '234 3=3 4=2 6=1 ok'" +
                                Command(CAddTupletTask::kTupletDialog) + " --tool 901:0";
    const Case kCases[] = {
        {"its rest", Path("piano.zin"), triplet + " --click 0:1:0:0"},
        {"its second note", Path("piano.zin"), triplet + " --click 0:1:320:-5"},
        {"its last note", Path("piano.zin"), triplet + " --click 0:1:640:-4"},
    };
    RunCases(kCases);
}

// Grace Notes on a tuplet member takes the note away when it gives up every head: a 3:2 over
// three eighths kept the two left, and a 3:6 over a sixteenth, a quarter and a sixteenth (the
// soak's steps on an Encore file, cut down) kept the quarter and one sixteenth. The tuplet goes,
// as it does when its member is erased.
TEST_F(TupletSoundness2, AMemberMadeAGraceNoteDropsATupletItNoLongerFills)
{
    const Case kCases[] = {
        {"the second of three triplet eighths", Path("piano.zin"),
         "--fill '0 0: n60/4 n62/4 n64/4 r/4 r/2' --select 0-0:0-0:0-720"
         " --answer '234 3=3 4=2 6=1 ok'" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:160-161" +
             Command(CGraceTask::kMenuCommand)},
        {"the last sixteenth of a 3:6", std::string(ZIN_TESTDATA_DIR) + "/encore/ripetoj.enc",
         "--select 0-0:1-4 --command 1004 --select 0-0:3-5:720-480" +
             Command(CNotateAsTask::kTwoTiedNotes) +
             " --tool 903:3 --click 0:4:480:8/alt --select 0-0:3-6:720-480"
             " --answer '234 3=3 4=6 6=1 ok'" +
             Command(CAddTupletTask::kTupletDialog) +
             " --select 0-0:3-5:720-720 --command 4126 --select 0-0:4-4:720-1440" +
             Command(CGraceTask::kMenuCommand)},
    };
    RunCases(kCases);
}

// A tuplet that loses all members but one, cut or cleared, is none: the note left keeps its value
// and is its member no longer (it stayed marked as a member under no tuplet). An imported piece's
// tuplet cut so.
TEST_F(TupletSoundness2, ANoteLeftAloneInItsTupletIsItsMemberNoLonger)
{
    const std::string triplet = "--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67/2 n69/2' "
                                "--select 0-0:0-0:0-480" +
                                Command(CNotateAsTask::kTriplets);
    const Case kCases[] = {
        {"the second member cut", Path("piano.zin"),
         triplet + " --select 0-0:0-0:240-400" + Command(kCmdCut)},
        {"it and the notes after cleared", Path("piano.zin"),
         triplet + " --select 0-0:0-0:240-720" + Command(kCmdClear)},
        {"cut, undone and done again", Path("piano.zin"),
         triplet + " --select 0-0:0-0:240-400" + Command(kCmdCut) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);
    const std::string song = "/usr/share/games/openttd/baseset/openmsx/5432gone_redfarn.mid";
    if (std::filesystem::exists(song)) {
        const Case kSong[] = {
            {"a tuplet of a piece cut", song,
             "--select 1-1:2-2:240-720" + Command(kCmdCut) + " alt"},
        };
        RunCases(kSong);
    }

    auto doc = Edit(triplet + " --select 0-0:0-0:240-400" + Command(kCmdCut));
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    std::vector<int> times;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNoteOrRest())
            continue;
        times.push_back(item->Rec().time);
        EXPECT_FALSE(item->As<CRawHead>().IsInTuplet()) << "at " << item->Rec().time;
    }
    EXPECT_EQ(times, (std::vector<int>{0, 320, 560, 800, 1760}));
}
