// Edits through zintool edit (the score checker runs after every step of a test run) that once
// left an item whose time and place disagree in order with the notes and rests of its bar: an
// ottava put over notes that stand elsewhere than the beat chart puts their times, a note nudged
// past a clef, a text dragged onto the note of another bar.
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/notes/AddOttavaTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Ottava.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TimePositionSoundness4 : public EditSoundnessFixture
{
};

// The live records of a track-bar of the kind, in run order.
std::vector<CBarItem*> OfKind(CZinDoc& doc, int track, int bar, uint8_t kind)
{
    std::vector<CBarItem*> found;
    CTrkBar* trkBar = doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
    trkBar->MakeCurrent();
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == kind)
            found.push_back(item);
    return found;
}

std::string RepeatedStep(const std::string& step, int count)
{
    std::string steps;
    for (int n = 0; n < count; ++n)
        steps += step;
    return steps;
}

} // namespace

// Taking notes away leaves the notes after them at their places with earlier times until the bar
// is spaced again. An ottava put over them starts at the first note it covers and ends at the
// last, not where the beat chart puts their times (left of the notes before them).
TEST_F(TimePositionSoundness4, AnOttavaOverNotesLeftAtTheirPlacesStartsAndEndsAtThem)
{
    const std::string cut = " --select 0-0:0-0:0-960" + Command(kCmdClear);
    const std::string line = " --select 0-0:0-0:480-1920" + Command(CAddOttavaTask::kAdd8vb);
    const Case kCases[] = {
        {"the last of two notes left", Path("piano.zin"),
         "--fill '0 0: n60 n62 n64 n65'" + cut + line},
        {"the soak's steps: the notes left after dotted notes of the next bar were cut",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid",
         "--cursor 0:2:1440" + Command(kCmdIncreaseSystems) + " --select 0-0:1-4" +
             Command(kCmdAddDot) + " --select 0-0:0-1:480-960" + Command(kCmdClear) +
             " --select 0-0:1-1:720-1920" + Command(CAddOttavaTask::kAdd8vb)},
    };
    RunCases(kCases);

    auto doc = Edit("--fill '0 0: n60 n62 n64 n65'" + cut + line);
    ASSERT_TRUE(doc);
    const std::vector<CBarItem*> notes = OfKind(*doc, 0, 0, 144);
    const std::vector<CBarItem*> lines = OfKind(*doc, 0, 0, COttava::kKind);
    ASSERT_EQ(notes.size(), 2u);
    ASSERT_EQ(lines.size(), 1u);
    const COttava& ottava = lines[0]->As<COttava>();
    // The line lies over the second note only, which it transposes.
    EXPECT_GT(ottava.Rec().item.position, notes[0]->Rec().position);
    EXPECT_LE(ottava.Rec().item.position, notes[1]->Rec().position);
    EXPECT_GE(ottava.Rec().endPosition, notes[1]->Rec().position);
    CTrkBar* trkBar = doc->GetScore().GetTrkBar(0, 0);
    EXPECT_EQ(trkBar->GetOttavaShift(*notes[0]), 0);
    EXPECT_EQ(trkBar->GetOttavaShift(*notes[1]), -12);
}

// A note nudged sideways stops at a clef: past it, the clef would govern other notes than those
// it was timed by (here a clef at the bar's end and the bar's last note nudged right).
TEST_F(TimePositionSoundness4, ANoteNudgedTowardsAClefStopsBeforeIt)
{
    auto doc = Edit("--fill '0 0: n60/2 n62 n64/4 n65/4' --tool 914:1 --click 0:0:1800:-8 "
                    "--select 0-0:0-0:1680-1920" +
                    RepeatedStep(Command(kCmdNudgeRight), 40));
    ASSERT_TRUE(doc);
    const std::vector<CBarItem*> clefs = OfKind(*doc, 0, 0, 18);
    const std::vector<CBarItem*> notes = OfKind(*doc, 0, 0, 144);
    ASSERT_EQ(clefs.size(), 1u);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_LT(notes[3]->Rec().position, clefs[0]->Rec().position);
    EXPECT_GT(notes[3]->Rec().position, notes[2]->Rec().position + 100); // it did move
}

// A bar's first note nudged on to the left, or its last to the right, stops at the bar's edge: it
// once went on out of its bar.
TEST_F(TimePositionSoundness4, ANoteNudgedOnStopsAtItsBarsEdge)
{
    const std::string notes = "--fill '0 1: n60 n62 n64 n65/4 n67/4'";
    const Case kCases[] = {
        {"the first note to the left", Path("piano.zin"),
         notes + RepeatedStep(" --select 0-0:1-1:0-480" + Command(kCmdNudgeLeft), 60)},
        {"the last note to the right", Path("piano.zin"),
         notes + RepeatedStep(" --select 0-0:1-1:1680-1920" + Command(kCmdNudgeRight), 60)},
    };
    RunCases(kCases);
}

// A note nudged towards the note of its voice before it stops a step right of it: at that note's
// place, the tie the nudged note starts (of the nudged note's later time) stood before the note
// that sounds first. The soak's steps, too: notes of a file crowded at the bar's start, in a
// voice of their own, a dotted tie between them, all nudged at once.
TEST_F(TimePositionSoundness4, ANoteNudgedTowardsTheNoteBeforeItKeepsAPlaceOfItsOwn)
{
    const std::string tied = "--fill '0 0: n60/5 n62/5 n62/5 n64/5 n65 n67/2'"
                             " --select 0-0:0-0:120-360" +
                             Command(CAddTieTask::kTie) +
                             RepeatedStep(" --select 0-0:0-0:120-240" + Command(kCmdNudgeLeft), 30);
    auto doc = Edit(tied);
    ASSERT_TRUE(doc);
    const std::vector<CBarItem*> notes = OfKind(*doc, 0, 0, 144);
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_GT(notes[1]->Rec().position, notes[0]->Rec().position);

    const Case kCases[] = {
        {"the soak's steps: a file's notes crowded at the bar's start", std::string(ZIN_TESTDATA_DIR) +
                 "/midi/test-xg-doggy-7e-00-00-54.mid",
         "--tool 903:4 --click 0:0:1200:0 --select 0-0:0-0:0-1200" +
             Command(kCmdDurationFirst + 8) +
             " --tool 903:2 --click 0:0:0:-9 --tool 903:4 --click 0:0:1440:-3"
             " --tool 903:15 --click 0:0:480:-3 --select 0-0:0-0:480-1680" +
             Command(kCmdVoiceFirst + 4) + " --tool 903:4 --click 0:0:0:-4 --select 0-0:0-0" +
             Command(CAddTieTask::kDottedTie) + " --select 0-0:0-0" +
             Command(kCmdNudgeLeft)},
    };
    RunCases(kCases);
}

// A text dragged into another bar goes to the note nearest the drop, and takes that note's time
// with its place (the time found under the pointer lay after the note).
TEST_F(TimePositionSoundness4, ATextDraggedOntoANoteOfAnotherBarTakesItsTime)
{
    const std::string drag = " --tool 913:0 --click 0:0:480:3 --type word --end-text "
                             "--tool 909:6 --click 0:0:480:4,0:1:480:3";
    const Case kCases[] = {
        {"a short note alone in the bar", Path("piano.zin"), "--fill '0 1: n60/8'" + drag},
        {"the soak's steps", std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid",
         "--cursor 0:3:960 --answer 233 3=2 4=1 ok" + Command(kCmdInsertPage) +
             " --tool 913:0 --click 0:2:480:3 --type soak61 --end-text --tool 903:4 --click "
             "0:1:960:0 --tool 903:3 --click 0:2:1440:-9/ctrl --tool 903:5 --click "
             "0:3:480:-9/alt --tool 914:6 --click 0:0:0:2 --select 0-0:1-1 --command 35904 ctrl "
             "--tool 909:6 --click 0:2:480:4,0:3:480:3"},
    };
    RunCases(kCases);

    auto doc = Edit("--fill '0 1: n60/8'" + drag);
    ASSERT_TRUE(doc);
    const std::vector<CBarItem*> texts = OfKind(*doc, 0, 1, 29);
    const std::vector<CBarItem*> notes = OfKind(*doc, 0, 1, 144);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(texts[0]->Rec().position, notes[0]->Rec().position);
    EXPECT_EQ(texts[0]->Rec().time, notes[0]->Rec().time);
}

// An ottava over selected notes reaches over its last note, which it transposes, and stops before
// the note after it (it ended at the start of its last note, or at the bar's start when that note
// began the bar).
TEST_F(TimePositionSoundness4, AnOttavaOverSelectedNotesReachesOverItsLastNote)
{
    struct LineCase
    {
        const char* name;
        const char* range;
        int lastCovered; // the last note of bar 1 under the line
    };
    const LineCase kLines[] = {
        {"two whole bars", "0-0:0-1", 3},
        {"to the middle of the second bar", "0-0:0-1:0-960", 1},
        {"to the first note of the second bar", "0-0:0-1:0-480", 0},
    };
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        auto doc = Edit("--fill '0 0: n72 n74 n76 n77' --fill '0 1: n77 n76 n74 n72' --select " +
                        std::string(c.range) + Command(CAddOttavaTask::kAdd8va));
        ASSERT_TRUE(doc);
        const std::vector<CBarItem*> notes = OfKind(*doc, 0, 1, 144);
        const std::vector<CBarItem*> lines = OfKind(*doc, 0, 1, COttava::kKind);
        ASSERT_EQ(notes.size(), 4u);
        ASSERT_EQ(lines.size(), 1u);
        const COttava& last = lines[0]->As<COttava>();
        ASSERT_TRUE(last.Rec().flags & kOttavaLast);
        const CBarItem& covered = *notes[std::size_t(c.lastCovered)];
        EXPECT_GT(last.Rec().endPosition, covered.Rec().position);
        CTrkBar* trkBar = doc->GetScore().GetTrkBar(0, 1);
        EXPECT_EQ(trkBar->GetOttavaShift(covered), 12);
        if (c.lastCovered < 3) {
            const CBarItem& next = *notes[std::size_t(c.lastCovered + 1)];
            EXPECT_LT(last.Rec().endPosition, next.Rec().position);
            EXPECT_EQ(trkBar->GetOttavaShift(next), 0);
        }
    }
}
