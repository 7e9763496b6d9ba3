// Edits through zintool edit that once left a tie joining two different pitches, a head starting
// a tie that is not there, or a tie past the next note of its voice (the score checker runs after
// every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddTieTask.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/ToolState.h"
#include "editing/notes/EnharmonicTask.h"
#include "editing/notes/FlipTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "notation/Tie.h"

#include <gtest/gtest.h>

#include <string>

class TieSoundness3 : public EditSoundnessFixture
{
protected:
    // The first live note of voice 0 in the track-bar, or null.
    static CRawNote* FirstNote(CZinDoc& doc, int track, int bar)
    {
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == 0)
                return &item->As<CRawNote>();
        return nullptr;
    }
};

// B and B sharp of a chord, on one line, are each tied on with a tie of their own: a tie leads to
// the head of its pitch. (They once shared the line's tie, which a respacing gave to the second
// head; Flip then set the tie's start on that head alone, and the tie led from B sharp to the
// next chord's B.)
TEST_F(TieSoundness3, TwoPitchesOnALineKeepATieEach)
{
    const std::string tied = "--fill '0 0: n71+72/2 r/2' --select 0-0:0-0" +
                             Command(CEnharmonicTask::kEnharmonic) + " --select 0-0:0-0" +
                             Command(CEnharmonicTask::kFlatsToSharps) + " --select 0-0:0-0" +
                             Command(CNotateAsTask::kTwoTiedNotes) + " --cursor 0:0:0" +
                             Command(kCmdJustify) + " --select 0-0:0-0" + Command(CFlipTask::kFlip);
    const Case kCases[] = {
        {"flipped", Path("piano.zin"), tied},
        {"flipped, undone and done again", Path("piano.zin"),
         tied + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit(tied);
    ASSERT_TRUE(doc);
    CRawNote* chord = FirstNote(*doc, 0, 0);
    ASSERT_TRUE(chord);
    ASSERT_EQ(chord->GetHeadCount(), 2);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    for (int h = 0; h < 2; ++h) {
        const THeadRec head = chord->GetHead(h);
        SCOPED_TRACE("pitch " + std::to_string(head.pitch));
        EXPECT_EQ(head.line, chord->GetHead(0).line);
        EXPECT_TRUE(head.ties & kHeadTieStart);
        CBarItem* tie = trkBar.FindTieFrom(*chord, h);
        ASSERT_TRUE(tie);
        EXPECT_EQ(tie->As<CTie>().GetKey(), head.pitch);
    }
}

// A performed note given a note value becomes a note beside the written one at its place, and
// both stand at one place until the bar is spaced again: spacing then takes the written note's
// tie with that note, whose head carries its start (it went with the first note that stood
// there, and the head started a tie that was not there).
TEST_F(TieSoundness3, SpacingTakesATieWithTheNoteOfItsHead)
{
    const std::string notes = " --tool " + std::to_string(kToolIdNotes) + ":4";
    const std::string sharedPlace =
        "--fill '0 0: n59 r r/2' --select 0-0:0-0" + Command(CNoteToRawTask::kNotesToRaw) + notes +
        " --click 0:0:0:-5" + " --select 0-0:0-0" + Command(CNotateAsTask::kTwoTiedNotes) +
        " --select 0-0:0-0" + Command(kCmdDurationFirst + 2);
    const Case kCases[] = {
        {"a note entered at the bar's start", Path("piano.zin"),
         sharedPlace + notes + " --click 0:0:0:6"},
        {"entered, undone and done again", Path("piano.zin"),
         sharedPlace + notes + " --click 0:0:0:6" + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit(sharedPlace + notes + " --click 0:0:0:6");
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    int tiedNotes = 0;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote())
            continue;
        auto& note = item->As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h)
            if (note.GetHead(h).ties & kHeadTieStart) {
                ++tiedNotes;
                EXPECT_TRUE(trkBar.FindTieFrom(note, h)) << "time " << item->Rec().time;
            }
    }
    EXPECT_EQ(tiedNotes, 1);
}

// Sharp spells a note in the clef in force at its place, which a clef earlier in the system may
// have changed from the staff's: the bass clef's D stays a D, and a sharp that a tied D sharp
// has already keeps its pitch (taken in the system's treble clef, it became B sharp, C, and the
// tie joined D sharp to C).
TEST_F(TieSoundness3, SharpAfterAClefChangeInTheSystemKeepsTheTiedPitch)
{
    const std::string notes = "--fill '0 1: r/2 n50/2' --fill '0 2: n50/2 r/2'";
    const std::string tie = " --select 0-0:1-2:960-480" + Command(CAddTieTask::kTie);
    const std::string bassClef = " --tool 914:1 --click 0:1:0:-8";
    const std::string sharpNext = " --select 0-0:2-2" + Command(kCmdSharp);
    const Case kCases[] = {
        {"sharp again on the tied D sharp", Path("piano.zin"),
         notes + " --select 0-0:1-2" + Command(kCmdSharp) + tie + bassClef + sharpNext},
        {"sharp again, undone and done again", Path("piano.zin"),
         notes + " --select 0-0:1-2" + Command(kCmdSharp) + tie + bassClef + sharpNext +
             Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    // A natural D tied over the barline: the sharp goes along the tie, D sharp on both.
    auto doc = Edit(notes + tie + bassClef + sharpNext);
    ASSERT_TRUE(doc);
    for (int bar = 1; bar <= 2; ++bar) {
        CRawNote* note = FirstNote(*doc, 0, bar);
        ASSERT_TRUE(note) << "bar " << bar;
        EXPECT_EQ(note->GetHead(0).pitch, 51) << "bar " << bar;
    }
}
