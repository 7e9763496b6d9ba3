// Pastes through zintool edit that once left a tie ending on its own start note, or joining two
// notes that are not the next of its voice (the score checker runs after every step of a test
// run).
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "editing/NoteToRawTask.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"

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
