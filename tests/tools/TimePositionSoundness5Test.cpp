// Edits through zintool edit (the score checker runs after every step of a test run) that once
// left a note or rest whose time lies outside its bar: a rest, note or grace note past the end of
// a bar cut to a shorter meter, left behind when the notes it followed on from were made raw; raw
// notes and performed MIDI data past the end of a bar cut so; a tempo mark past the end of a bar
// that Paste Special cut so.
#include "EditSoundnessFixture.h"
#include "interchange/MidiBuilder.h"
#include "editing/NoteToRawTask.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawHead.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class TimePositionSoundness5 : public EditSoundnessFixture
{
};

} // namespace

// A rest sounds no further than its bar's end: past the end of a bar cut to 3/8 it only carries
// on the tail of a note. Made raw, the notes before it leave it standing alone outside the bar,
// and it goes.
TEST_F(TimePositionSoundness5, ARestPastTheBarEndGoesWithTheNotesMadeRawBeforeIt)
{
    const std::string meter = " --cursor 0:0:0 --answer 247 6=3 7=8 ok" + Command(kCmdSetMeter);
    const std::string raw = Command(CNoteToRawTask::kNotesToRaw);
    const Case kCases[] = {
        {"two notes running to a rest past the end", Path("piano.zin"),
         "--fill '0 0: n60/2 n62 r'" + meter + " --select 0-0:0-0:0-1200" + raw},
        {"the first of two notes, the rest kept after the second", Path("piano.zin"),
         "--fill '0 0: n60/2 n62 r'" + meter + " --select 0-0:0-0:0-240" + raw},
    };
    RunCases(kCases);

    auto doc = Edit("--fill '0 0: n60/2 n62 r'" + meter + " --select 0-0:0-0:0-1200" + raw);
    ASSERT_TRUE(doc);
    CTrkBar* trkBar = doc->GetScore().GetTrkBar(0, 0);
    trkBar->MakeCurrent();
    int raws = 0;
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        if (item->IsRawNote())
            ++raws;
        if (item->IsRest()) {
            EXPECT_LT(item->Rec().time, trkBar->GetBarDuration());
        }
    }
    EXPECT_GT(raws, 0);
}

// Past the end of a bar cut to 3/8, a note or grace notes that end the voice keep their times when
// the notes before them are made raw: rests lead up to them, none longer than the bar (a longer
// one sounds only the bar's length and would leave them standing alone).
TEST_F(TimePositionSoundness5, TheTailPastTheBarEndKeepsItsTimesBehindRestsWhenTheNotesBeforeGoRaw)
{
    const std::string meter = " --cursor 0:0:0 --answer 247 6=3 7=8 ok" + Command(kCmdSetMeter);
    const std::string raw = Command(CNoteToRawTask::kNotesToRaw);
    const std::string lastToGrace = " --select 0-0:0-0:1440-1920" + Command(kCmdGraceNote);
    const std::string graceTail =
        "--fill '0 0: n60/2 n62 n64'" + lastToGrace + meter + " --select 0-0:0-0:0-1200" + raw;
    const Case kCases[] = {
        {"a note two bars' lengths in", Path("piano.zin"),
         "--fill '0 0: n60/2 n62 n64'" + meter + " --select 0-0:0-0:0-1200" + raw},
        {"a grace note ending the voice", Path("piano.zin"), graceTail},
        {"a grace note before a rest that goes", Path("piano.zin"),
         "--fill '0 0: n60/2 n62 r' --select 0-0:0-0:960-1440" + Command(kCmdGraceNote) + meter +
             " --select 0-0:0-0:0-240" + raw},
    };
    RunCases(kCases);

    auto doc = Edit(graceTail);
    ASSERT_TRUE(doc);
    CTrkBar* trkBar = doc->GetScore().GetTrkBar(0, 0);
    trkBar->MakeCurrent();
    const int barLength = trkBar->GetBarDuration();
    int reached = 0; // where the voice's rests end
    int graceTime = -1;
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNoteOrRest())
            continue;
        const CRawHead& head = item->As<CRawHead>();
        if (item->IsNote()) {
            EXPECT_TRUE(head.IsGrace());
            graceTime = item->Rec().time;
            continue;
        }
        EXPECT_EQ(item->Rec().time, reached);
        EXPECT_LE(head.GetWrittenTicks(barLength), barLength);
        reached = item->Rec().time + head.GetWrittenTicks(barLength);
    }
    EXPECT_EQ(graceTime, 1440);
    EXPECT_EQ(reached, 1440);
}

// A shorter meter leaves the notes and rests of a bar where they stand, a voice fuller than its
// meter; what plays at its own time (raw notes, a performed controller or pitch bend of an
// imported piece) goes on to the bar its time now falls in, as the bar's tempo marks do.
TEST_F(TimePositionSoundness5, RawNotesAndMidiDataPastAShortenedBarGoOnToTheNextBar)
{
    // Half a bar of melody, a controller and a pitch bend late in bar 0, a whole note in bar 1.
    CMidiTrackBuilder track;
    track.Note(0, 0, 60, 960).Add(540, {0xB0, 1, 64}).Add(300, {0xE0, 0, 70});
    track.Note(120, 0, 62, 1920).End();
    const TMidiBytes bytes = MakeMidiFile(0, 480, {track});
    std::ofstream(Path("played.mid"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    const std::string halves = " --cursor 0:0:0 --answer '247 6=2 ok'" + Command(kCmdSetMeter);
    const Case kCases[] = {
        {"quarters made raw", Path("piano.zin"),
         "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0" +
             Command(CNoteToRawTask::kNotesToRaw) + halves},
        {"an imported controller and pitch bend", Path("played.mid"), halves},
    };
    RunCases(kCases);

    auto doc = Edit(halves, "played.mid");
    ASSERT_TRUE(doc);
    std::vector<std::pair<int, int>> data[2]; // kind and time, per bar
    for (int16_t b = 0; b < 2; ++b)
        for (CBarItem* item = doc->GetScore().GetTrkBar(0, b)->GetItems(); !item->IsEnd();
             item = item->GetNext())
            if (!item->IsDeleted() && item->IsData())
                data[b].push_back({int(item->Header().kind), int(item->Rec().time)});
    EXPECT_TRUE(data[0].empty());
    EXPECT_EQ(data[1], (std::vector<std::pair<int, int>>{{171, 540}, {174, 840}}));
}

// Paste Special with meters gives a bar a shorter meter as Set Time Signature does: a tempo mark
// past the bar's new end goes on to the bar its time falls in.
TEST_F(TimePositionSoundness5, ABarMarkPastABarShortenedByPasteSpecialGoesOnToTheNextBar)
{
    // A 3/8 bar on the clipboard, a tempo mark late in the 4/4 bar 1.
    const std::string setUp = "--cursor 0:3:0 --answer 247 6=3 7=8 ok" + Command(kCmdSetMeter) +
                              " --fill '0 3: n60/4 n62/4 n64/4' --select 0-0:3-3" +
                              Command(kCmdCopy) + " --fill '0 1: n60 n62 n64 n65'" +
                              " --cursor 0:1:1440 --answer 246 4=192 ok" + Command(kCmdSetTempo);
    const std::string meters =
        " --cursor 0:1:0 --answer 269 3=0 4=0 5=0 6=1 7=0 8=0 ok" + Command(kCmdPasteSpecial);
    const Case kCases[] = {
        {"meters alone", Path("piano.zin"), setUp + meters},
        {"everything", Path("piano.zin"),
         setUp + " --cursor 0:1:0 --answer 269 3=1 4=1 5=1 6=1 7=1 8=1 ok" +
             Command(kCmdPasteSpecial)},
    };
    RunCases(kCases);

    auto doc = Edit(setUp + meters);
    ASSERT_TRUE(doc);
    std::vector<std::pair<int, int>> tempos; // bar and time
    for (int16_t b = 1; b <= 2; ++b) {
        CBar* bar = doc->GetScore().GetBar(b);
        CItemArray* list = bar->GetItems();
        for (int16_t i = 0; list && i < list->GetCount(); ++i) {
            const auto* item = static_cast<const CBarItem*>(list->GetAt(i));
            if (!item->IsDeleted() && item->IsTempo())
                tempos.push_back({b, int(item->Rec().time)});
        }
    }
    EXPECT_EQ(tempos, (std::vector<std::pair<int, int>>{{2, 720}}));
}

// Paste Special of tempo marks alone puts each at its time in the bar it lands in: a mark late in
// a 4/4 bar pasted into a 1/4 bar goes on to the bar its time falls in (it once stayed past the
// bar's end); in the score's last bar it stays at the bar's end.
TEST_F(TimePositionSoundness5, APastedTempoMarkPastTheEndOfAShorterBarGoesOnToTheBarItsTimeFallsIn)
{
    // A tempo mark at beat 4 of bar 1 on the clipboard; bars 3 on in 1/4.
    const std::string setUp = "--fill '0 1: n60 n62 n64 n65' --cursor 0:1:1440 --answer 246 "
                              "4=192 ok" +
                              Command(kCmdSetTempo) + " --select 0-0:1-1" + Command(kCmdCopy) +
                              " --cursor 0:3:0 --answer 247 6=1 7=4 ok" + Command(kCmdSetMeter);
    const std::string tempo =
        " --answer 269 3=0 4=0 5=0 6=0 7=1 8=0 ok" + Command(kCmdPasteSpecial);
    const Case kCases[] = {
        {"tempo alone", Path("piano.zin"), setUp + " --cursor 0:3:0" + tempo},
        {"tempo and notes", Path("piano.zin"),
         setUp + " --cursor 0:3:0 --answer 269 3=1 4=0 5=0 6=0 7=1 8=0 ok" +
             Command(kCmdPasteSpecial)},
        {"into the score's last bar", Path("piano.zin"), setUp + " --cursor 0:11:0" + tempo},
    };
    RunCases(kCases);

    auto doc = Edit(setUp + " --cursor 0:3:0" + tempo);
    ASSERT_TRUE(doc);
    std::vector<std::pair<int, int>> tempos; // bar and time
    for (int16_t b = 3; b < doc->GetScore().GetBarCount(); ++b) {
        CItemArray* list = doc->GetScore().GetBar(b)->GetItems();
        for (int16_t i = 0; list && i < list->GetCount(); ++i) {
            const auto* item = static_cast<const CBarItem*>(list->GetAt(i));
            if (!item->IsDeleted() && item->IsTempo())
                tempos.push_back({b, int(item->Rec().time)});
        }
    }
    EXPECT_EQ(tempos, (std::vector<std::pair<int, int>>{{6, 0}}));
}
