// Edits through zintool edit that leave glissandi and line marks over a barline without one of
// their notes.
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "editing/notes/GlissTask.h"

#include <gtest/gtest.h>

#include <string>

class GlissLineSoundness : public EditSoundnessFixture
{
};

// A glissando from the third note of bar 0 to the second of bar 1; bar 0 alone is copied, without
// the note the glissando ends on. Pasted, the glissando has no end: it goes, and its start head
// loses its bit (it once ended on the score's last bar's end, or on a note of the next bar that
// never carried its end).
TEST_F(GlissLineSoundness, AGlissandoPastedWithoutItsEndNoteGoes)
{
    const std::string glissando =
        "--fill '0 0: n60/4 n62/4 n64/4 n65/4' --fill '0 1: n67/4 n69/4 n71/4 n72/4'"
        " --select 0-0:0-1:720-960" +
        Command(CGlissTask::kStraight) + " --select 0-0:0-0" + Command(kCmdCopy);
    const Case cases[] = {
        {"into the last bar", Path("piano.zin"), glissando + " --cursor 0:11:0" + Command(kCmdPaste)},
        {"before a bar of notes", Path("piano.zin"),
         glissando + " --fill '0 4: n67/4 n69/4 n71/4 n72/4' --cursor 0:3:0" +
             Command(kCmdPaste)},
        {"wavy, into the last bar", Path("piano.zin"),
         "--fill '0 0: n60/4 n62/4 n64/4 n65/4' --fill '0 1: n67/4 n69/4 n71/4 n72/4'"
         " --select 0-0:0-1:720-960" +
             Command(CGlissTask::kWavy) + " --select 0-0:0-0" + Command(kCmdCut) +
             " --cursor 0:11:0" + Command(kCmdPaste)},
    };
    RunCases(cases);
}
