// Edits through zintool edit that leave glissandi and line marks over a barline without one of
// their notes.
#include "EditSoundnessFixture.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/PageLayoutTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/FlipTask.h"
#include "editing/notes/GlissTask.h"
#include "resources/CommandIds.h"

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

// Three notes made one chord whose heads enter one after another, stem up (its first head is now
// the one entering last, so the chord stands at that head's start), under a bracket or brace of
// its own, in a bar fuller than its meter. Rebarred, the mark stays on its chord (it once kept
// the place of the chord's time, and the chord's line start had no mark).
TEST_F(GlissLineSoundness, RebarKeepsAMarkOverOneChordOnIt)
{
    const std::string chord = "--fill '0 0: n74 n71 n67 n60 n62' --select 0-0:0-0:0-1440" +
                              Command(CNotateAsTask::kArpeggio) + " --select 0-0:0-0:0-240" +
                              Command(CFlipTask::kStemUp) + " --select 0-0:0-0:0-240";
    const std::string rebar = " --cursor 0:0:0" + Command(CRebarTask::kCommand);
    const Case cases[] = {
        {"bracket", Path("piano.zin"), chord + Command(kCmdBracket) + rebar},
        {"brace", Path("piano.zin"), chord + Command(kCmdBrace) + rebar},
    };
    RunCases(cases);
}

// A glissando from a note that shares its place with an earlier rest of its voice (left so by
// Transcribe in a bar of performed notes) takes a time no later than the rest's: with the note's
// own time it stood before the rest at that place.
TEST_F(GlissLineSoundness, AGlissandoFromANoteStackedOnARestKeepsItsVoicesOrder)
{
    const std::string steps =
        "--cursor 0:0:960 --answer 239 3=1 4=1 5=1 6=1 7=0 ok" + Command(CPageLayoutTask::kCommand) +
        " --select 0-0:1-1 --cursor 0:0:960 --answer 233 3=1 4=1 ok" + Command(kCmdInsertPage) +
        " --select 0-0:1-1" + Command(kCmdDurationFirst) + " --select 0-0:1-1:0-960" +
        Command(CNoteToRawTask::kTranscribe) + " --select 0-0:1-1";
    const std::string piece = std::string(ZIN_TESTDATA_DIR) + "/encore/adornoj.enc";
    const Case cases[] = {
        {"straight", piece, steps + Command(CGlissTask::kStraight)},
        {"wavy", piece, steps + Command(CGlissTask::kWavy)},
        {"undone and done again", piece,
         steps + Command(CGlissTask::kWavy) + Command(kCmdUndo) + Command(kCmdRedo)},
    };
    RunCases(cases);
}

// Set to Voice on a bar where a glissando joins a note to a member of a tuplet: the member stays
// in its tuplet's voice, so the glissando stays too and is taken away (it went along with the
// moving note and ended on no head of its new voice).
TEST_F(GlissLineSoundness, SetToVoiceTakesAwayAGlissandoToATupletsMember)
{
    const auto toMember = [](int glissando) {
        return "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0:480-1920" + Command(kCmdTuplet) +
               " --select 0-0:0-0:0-720" + Command(glissando) + " --select 0-0:0-0";
    };
    const Case kCases[] = {
        {"wavy, to voice 2", Path("piano.zin"),
         toMember(CGlissTask::kWavy) + Command(kCmdVoiceFirst + 1)},
        {"straight, to voice 4", Path("piano.zin"),
         toMember(CGlissTask::kStraight) + Command(kCmdVoiceFirst + 3)},
        {"undone and done again", Path("piano.zin"),
         toMember(CGlissTask::kWavy) + Command(kCmdVoiceFirst + 1) + Command(kCmdUndo) +
             Command(kCmdRedo)},
    };
    RunCases(kCases);
}
