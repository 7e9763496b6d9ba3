// Pastes through zintool edit that once put the pasted notes on music of their voice: over a
// note the paste did not clear, or a source bar's notes past its meter on those of the bar after
// it; and one that cleared the end of a beam from the bar before (the score checker runs after
// every step of a test run).
#include "EditSoundnessFixture.h"
#include "editing/AddSlurTask.h"
#include "editing/AddTieTask.h"
#include "editing/CommandIds.h"
#include "editing/ToolState.h"
#include "editing/notes/GlissTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

class PasteSoundness2 : public EditSoundnessFixture
{
protected:
    // The live notes of one voice of a track-bar, in store order: time and first head's pitch.
    struct TVoiceNote
    {
        int time;
        int pitch;
        bool operator==(const TVoiceNote&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const TVoiceNote& note)
        {
            return out << note.pitch << "@" << note.time;
        }
    };
    static std::vector<TVoiceNote> VoiceNotes(CZinDoc& doc, int track, int bar, int voice = 0)
    {
        std::vector<TVoiceNote> notes;
        CTrkBar& trkBar = *doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == voice)
                notes.push_back({item->Rec().time, item->As<CRawNote>().GetHead(0).pitch});
        return notes;
    }
};

// A note entered with the mouse advances the cursor's time past it, while the cursor stays at
// the note's place. Paste goes on from the end of the voice's music before that place, and
// clears from there too: the entered note gives way to the pasted music. (The clearing once
// began at the advanced time, the note stayed under the pasted ones, and retiming pushed them
// off the slur that the paste put back at the bar's start.)
TEST_F(PasteSoundness2, PasteAfterAnEnteredNoteClearsWhereItPastes)
{
    const std::string slurredCutAndEntered =
        "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 n65 n64 n62' --select 0-0:0-0" +
        Command(CAddSlurTask::kSlur) + " --tool " + std::to_string(kToolIdNotes) +
        ":4 --select 0-0:0-1" + Command(kCmdCut) + " --click 0:0:0:-1" + Command(kCmdPaste);
    const Case kCases[] = {
        {"slurred bar cut, a note entered at its start, pasted", Path("piano.zin"),
         slurredCutAndEntered},
        {"a song's slurred bar cut with the next two, pasted after an entered note",
         std::string(ZIN_TESTDATA_DIR) + "/midi/test-karaoke-kar.mid",
         "--select 0-0:0-0" + Command(CAddSlurTask::kSlur) + " --tool " +
             std::to_string(kToolIdNotes) + ":4 --select 0-0:0-2:0-960" + Command(kCmdCut) +
             " --click 0:0:0:-1" + Command(kCmdPaste)},
    };
    RunCases(kCases);

    auto doc = Edit(slurredCutAndEntered);
    ASSERT_TRUE(doc);
    const std::vector<TVoiceNote> expected = {{0, 60}, {480, 62}, {960, 64}, {1440, 65}};
    EXPECT_EQ(VoiceNotes(*doc, 0, 0), expected);
}

// A bar that holds more than its meter, copied with the bar after it: the notes past its meter
// go on into the bars after the pasted bar, and the next bar's music follows them (it once
// started at the next barline, under them).
TEST_F(PasteSoundness2, NotesPastASourceBarsMeterComeBeforeTheNextBarsMusic)
{
    const std::string overfull =
        "--fill '0 0: n60/2 n62/2 n64/2' --fill '0 1: n67 n69 n71 n72' --select 0-0:0-1" +
        Command(kCmdCopy) + " --cursor 0:2:0" + Command(kCmdPaste);
    const Case kCases[] = {
        {"into 4/4 bars", Path("piano.zin"), overfull},
        {"into 3/2 bars", Path("piano.zin"),
         "--fill '0 0: n60/2 n62/2 n64/2' --fill '0 1: n67 n69 n71 n72' --cursor 0:2:0 "
         "--answer 247 6=3 7=2 ok" +
             Command(kCmdSetMeter) + " --select 0-0:0-1" + Command(kCmdCopy) + " --cursor 0:2:0" +
             Command(kCmdPaste)},
    };
    RunCases(kCases);

    auto doc = Edit(overfull);
    ASSERT_TRUE(doc);
    const std::vector<TVoiceNote> second = {{0, 60}, {960, 62}};
    const std::vector<TVoiceNote> third = {{0, 64}, {960, 67}, {1440, 69}};
    const std::vector<TVoiceNote> fourth = {{0, 71}, {480, 72}};
    EXPECT_EQ(VoiceNotes(*doc, 0, 2), second);
    EXPECT_EQ(VoiceNotes(*doc, 0, 3), third);
    EXPECT_EQ(VoiceNotes(*doc, 0, 4), fourth);
}

// A glissando drawn on the other staff leaves nothing selected, and once left its bars as the
// selection's block: the next selection took them in, and a copy of two voices whose block ended
// on that staff (which gave nothing) came out as one of a single voice. Paste then cleared only
// the first voice and put the second among the notes already there, after a tie of theirs.
TEST_F(PasteSoundness2, PasteAfterAGlissandoClearsEveryVoiceItPastes)
{
    const std::string twoVoices =
        "--fill '0 0: n72 n72 n72 n72 v1 n60 n62 n64 n65' --fill '0 1: n67/2 n69/2 v1 n55/2 n55/2'"
        " --select 0-0:1-1" +
        Command(CAddTieTask::kTie) + " --fill '1 0: n48 n50 n52 n53' --select 1-1:0-0" +
        Command(CGlissTask::kStraight);
    const std::string copied =
        twoVoices + " --select 0-0:0-0" + Command(kCmdCopy) + " --cursor 0:1:0" + Command(kCmdPaste);
    const Case kCases[] = {
        {"the bar copied and pasted on the next", Path("piano.zin"), copied},
        {"the bar cut and pasted on the next", Path("piano.zin"),
         twoVoices + " --select 0-0:0-0" + Command(kCmdCut) + " --cursor 0:1:0" +
             Command(kCmdPaste)},
        {"undone and done again", Path("piano.zin"),
         copied + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit(copied);
    ASSERT_TRUE(doc);
    const std::vector<TVoiceNote> lower = {{0, 60}, {480, 62}, {960, 64}, {1440, 65}};
    EXPECT_EQ(VoiceNotes(*doc, 0, 1, 1), lower);
}

// A beam made by hand over two bars, and half notes pasted over the second bar: the clearing took
// the note the beam ends on, and the beam, which starts in the bar before the paste, kept its end
// on nothing there. It goes, and the notes it held in the first bar are beamed no more.
TEST_F(PasteSoundness2, ABeamFromTheBarBeforeLosesItsEndNoteToThePasteAndGoes)
{
    const std::string pasted = "--fill '0 0: n60/4 n62/4 n64/4 n65/4'"
                               " --fill '0 1: n67/4 n65/4 n64/4 n62/4' --fill '0 2: n60/2 n62/2'"
                               " --select 0-0:0-1" +
                               Command(kCmdBeamManually) + " --select 0-0:2-2" + Command(kCmdCopy) +
                               " --cursor 0:1:0" + Command(kCmdPaste);
    const Case kCases[] = {
        {"halves pasted over the beam's second bar", Path("piano.zin"), pasted},
        {"undone and done again", Path("piano.zin"),
         pasted + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(kCases);

    auto doc = Edit(pasted);
    ASSERT_TRUE(doc);
    CTrkBar& bar0 = *doc->GetScore().GetTrkBar(0, 0);
    bar0.MakeCurrent();
    int beams = 0;
    int beamed = 0;
    for (CBarItem* item = bar0.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        beams += item->IsBeam() ? 1 : 0;
        beamed += item->IsNote() && item->As<CRawNote>().IsBeamed() ? 1 : 0;
    }
    EXPECT_EQ(beams, 0);
    EXPECT_EQ(beamed, 0);
}
