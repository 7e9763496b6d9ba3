// Edits through zintool edit that once left a bar's measure of its content behind an undo, or let
// a nudged note pass another note of its voice or a text stand right of a later grace note (the
// score checker runs after every step of a test run).
#include "UndoBytesFixture.h"
#include "editing/CommandIds.h"
#include "editing/MultiBarTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/PageLayoutTask.h"
#include "editing/RebarTask.h"
#include "editing/RecalcLayoutTask.h"
#include "editing/ToolState.h"
#include "editing/WrapBarTask.h"
#include "editing/notes/MoveTrackTask.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <gtest/gtest.h>

#include <string>

class UndoBytesSoundness2 : public UndoBytesFixture
{
protected:
    static std::string Tool(int tool, int value)
    {
        return " --tool " + std::to_string(tool) + ":" + std::to_string(value);
    }
    static std::string Repeat(int id, int times)
    {
        std::string steps;
        for (int n = 0; n < times; ++n)
            steps += Command(id);
        return steps;
    }
};

// A bar's content is measured across its tracks. Delete Track measures every bar again (the
// deleted track may be the one that filled a bar past its meter) and keeps the bars for undo;
// a task that keeps a track-bar keeps its bar's record with it, since retiming the track-bar
// measures the bar again (undo left the new measure: the bytes before differed).
TEST_F(UndoBytesSoundness2, ABarsMeasureGoesBackWithItsTrackBars)
{
    const std::string chords =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid";
    // A long note at the start of the first track fills its first bar past the meter; the cursor
    // then stands on that track.
    const std::string overfull =
        Tool(kToolIdNotes, 15) + " --click 0:0:0:9" + Tool(kToolIdSelect, 0) + " --click 0:1:0:6";
    // A 2/8 meter from bar 2 on, notes entered into two tracks there, then the first track
    // deleted.
    const std::string shortBars = "--cursor 1:2:0 --answer 247 6=2 7=8 ok" + Command(kCmdSetMeter) +
                                  " --tool 915:0 --click 0:5:0:2" + Tool(kToolIdNotes, 11) +
                                  " --click 2:1:480:-4 --tool 915:6 --click 2:2:0:0" +
                                  Tool(kToolIdNotes, 11) + " --click 0:4:0:4 --select 0-0:4-4" +
                                  Command(kCmdDeleteTrack);
    const UndoCase kCases[] = {
        {"Delete Track of the overfull track", chords, overfull, Command(kCmdDeleteTrack), 1},
        {"an expression placed after the overfull track was deleted", chords,
         overfull + Command(kCmdDeleteTrack), Tool(kToolIdExpressions, 3) + " --click 0:0:0:8", 1},
        {"a clef placed after a track was deleted", "", shortBars,
         " --tool 914:4 --click 3:1:240:-7", 1},
    };
    ExpectBytesBack(kCases);

    // What is left of the bar fills it exactly.
    auto doc = Edit(overfull + Command(kCmdDeleteTrack), chords);
    ASSERT_TRUE(doc);
    const CBar& first = *doc->GetScore().GetBar(0);
    EXPECT_EQ(first.Rec().contentLength, first.GetLength());
}

// Nudged sideways, a note stops at the nearest note of its voice that it would pass: a nudge put
// a later note left of an earlier one (Move to Next Track once left notes of different times at
// one place, and a nudge from there did the same).
TEST_F(UndoBytesSoundness2, ANudgedNoteStopsAtTheNotesOfItsVoice)
{
    const std::string chords =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid";
    const std::string merged =
        "--answer 233 3=2 4=1 ok" + Command(kCmdInsertPage) + Tool(kToolIdNotes, 6) +
        " --click 1:2:1440:2 --cursor 1:4:0 --answer 233 3=2 4=1 ok" + Command(kCmdInsertPage) +
        " --select 0-0:12-14" + Command(kCmdDurationFirst + 4) + " --select 0-0:11-13" +
        Command(CMoveTrackTask::kNextTrack);
    const std::string eighths = "--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67/4 n69/4 n71/4 n72/4'";
    const Case kCases[] = {
        {"left, after eighths moved into the next track", chords,
         merged + " --select 1-1:12-12:720-1920" + Command(kCmdNudgeLeft)},
        {"right, after eighths moved into the next track", chords,
         merged + " --select 1-1:12-12:480-720" + Command(kCmdNudgeRight)},
        {"left, far past the note before", Path("piano.zin"),
         eighths + " --select 0-0:0-0:240-480" + Repeat(kCmdNudgeLeft, 20)},
        {"right, far past the note after", Path("piano.zin"),
         eighths + " --select 0-0:0-0:240-480" + Repeat(kCmdNudgeRight, 20)},
    };
    RunCases(kCases);

    // Nudged left step after step, the second eighth comes up to the place just right of the
    // first and stays there (at the first's own place, its later items would stand before it).
    auto doc = Edit(eighths + " --select 0-0:0-0:240-480" + Repeat(kCmdNudgeLeft, 20));
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    int placeAt0 = -1;
    int placeAt240 = -1;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote() || item->GetVoice() != 0)
            continue;
        if (item->Rec().time == 0)
            placeAt0 = item->Rec().position;
        if (item->Rec().time == 240)
            placeAt240 = item->Rec().position;
    }
    ASSERT_GE(placeAt0, 0);
    EXPECT_EQ(placeAt240, placeAt0 + 1);
}

// A text, symbol or graphic of a voice stays right of the grace notes that sound before it and
// left of those that sound after it, as it does of the notes: Rebar brought a bar's text, or a
// graphic curve, and the grace notes of the bar after together, and a later grace note stood left
// of the item.
TEST_F(UndoBytesSoundness2, AFreeItemKeepsItsPlaceAmongGraceNotes)
{
    const std::string chords =
        std::string(ZIN_TESTDATA_DIR) + "/midi/test-multichannel-chords-1.mid";
    const std::string graces = Tool(kToolIdNotes, 1) +
                               " --click 1:1:1680:9 --tool 913:0 --click 0:2:480:-2 --type "
                               "soak80 --end-text --answer 239 3=1 4=3 5=1 6=5 7=0 ok" +
                               Command(CPageLayoutTask::kCommand) + Tool(kToolIdNotes, 3) +
                               " --click 0:3:960:2 --select 0-0:3-5:0-240" +
                               Command(CNoteToRawTask::kNotesToRaw) + Tool(kToolIdNotes, 6) +
                               " --click 0:3:480:-1 --select 0-0:3-3" + Command(kCmdGraceNote) +
                               Tool(kToolIdNotes, 2) + " --click 0:2:1680:0 --select 0-0:3-3" +
                               Command(kCmdDurationFirst + 6);
    // A graphic curve drawn in voice 5 over a bar whose notes become grace notes.
    const std::string curve =
        Tool(kToolIdNotes, 1) + " --click 1:1:1680:9" + Tool(kToolIdNotes, 5) +
        " --click 1:1:1680:-7/alt" + Tool(kToolIdNotes, 6) + " --click 1:2:480:-8" +
        Tool(kToolIdNotes, 11) + " --click 1:1:0:4" + Command(CRecalcLayoutTask::kRecalcLayout) +
        " --answer 239 3=1 4=3 5=1 6=5 7=0 ok" + Command(CPageLayoutTask::kCommand) +
        Command(kCmdVoiceFirst + 4) + Tool(kToolIdGraphics, 8) + " --click 0:2:480:9,0:3:1440:6" +
        Tool(kToolIdNotes, 6) + " --click 0:4:0:0" + Tool(kToolIdNotes, 3) +
        " --click 0:3:960:2 --answer 253 3=Soak33 13=0 16=76 ok" + Command(kCmdSetupTrack) +
        " --select 0-0:4-4" + Command(kCmdSetTabHead) + Tool(kToolIdNotes, 3) +
        " --click 0:2:960:-5 --select 0-0:3-5:0-240" + Command(CNoteToRawTask::kNotesToRaw) +
        Tool(kToolIdNotes, 4) + " --click 0:1:0:3" + Tool(kToolIdNotes, 5) + " --click 0:2:240:-4" +
        Tool(kToolIdNotes, 6) + " --click 0:3:480:-1" + Tool(kToolIdNotes, 15) +
        " --click 0:4:0:6 --answer 259 3=6 ok" + Command(CMultiBarTask::kCommand) +
        " --select 0-0:3-3" + Command(kCmdGraceNote) + Command(CWrapBarTask::kDecrease) +
        Tool(kToolIdNotes, 2) + " --click 0:3:960:-1" + Tool(kToolIdNotes, 4) +
        " --click 0:4:960:-6" + Tool(kToolIdSelect, 0) + " --click 0:2:1440:-5" +
        Command(CWrapBarTask::kIncrease) + Tool(kToolIdNotes, 2) +
        " --click 0:2:1680:0 --select 0-0:3-3" + Command(kCmdDurationFirst + 6) +
        Command(kCmdJustify);
    const Case kCases[] = {
        {"a text, Rebar", chords, graces + " --cursor 0:1:960" + Command(CRebarTask::kCommand)},
        {"a graphic curve, Rebar", chords,
         curve + " --cursor 0:1:960" + Command(CRebarTask::kCommand)},
    };
    RunCases(kCases);
}
