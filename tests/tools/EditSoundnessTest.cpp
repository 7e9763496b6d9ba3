// Edits through zintool edit on a new piano score (the score checker runs after every step of a
// test run): what the steps leave in the score, where an edit once lost or misplaced music.
#include "ToolRun.h"
#include "editing/AddPedalTask.h"
#include "editing/AddTieTask.h"
#include "editing/AddTupletTask.h"
#include "editing/CommandIds.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/RebarTask.h"
#include "editing/notes/GlissTask.h"
#include "editing/notes/MoveTrackTask.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Glissando.h"
#include "notation/RawNote.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class EditSoundness : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("zintool-sound-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        int status = -1;
        const std::string out = RunTool("new --type piano " + Path("piano.zin"), &status);
        ASSERT_EQ(status, 0) << out;
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    // Runs the steps on the piano score (or the score given); the edited score, or null (with
    // the tool's output as a test failure) when the tool did not end well.
    std::unique_ptr<CZinDoc> Edit(const std::string& steps, const std::string& score = "piano.zin")
    {
        int status = -1;
        const std::string out =
            RunTool("edit " + Path(score) + " " + Path("out.zin") + " " + steps, &status);
        EXPECT_EQ(status, 0) << out;
        if (status != 0)
            return nullptr;
        auto doc = std::make_unique<CZinDoc>();
        if (!doc->OnOpenDocument(Path("out.zin").c_str()))
            return nullptr;
        return doc;
    }
    static std::string Command(int id) { return " --command " + std::to_string(id); }

    fs::path m_folder;
};

} // namespace

// Steps that once broke a rule; the checker after each step stops the tool (status 3) at the
// first broken rule. A clef placed before notes respells them, and their ties and glissandi move
// to the new lines with them; parentheses on one note bracket its heads and leave no line start
// behind; notes that do not fill whole notes of a tuplet are not grouped, and keep their beam; a
// pedal under rests follows them when their bar is spaced again; a chord moved to another voice
// takes its bracket down; a brace joins notes of one voice; a tie joins only a note and the very
// next one of its voice; the halved notes of a tremolo that runs into the next bar retime that bar
// too; a note played past its bar's end becomes a raw note of the bar where it sounds; a glissando
// joins notes of one staff and voice; Rebar keeps ties and glissandi on the notes they join, a
// tie in from the left too, and takes away a tuplet whose members it parts; the second of two tied
// notes stands between its note and the next one; a note or rest entered among a tuplet's members
// goes in after the tuplet; a tie between slash notes lies on their heads' own lines; the members
// of a tuplet stay in their track and voice, its rests too when the voice is filled again; a tuplet
// whose members a new value or dot leaves unfilled goes; a note entered between two tied notes
// parts them.
TEST_F(EditSoundness, StepsThatOnceBrokeARuleLeaveTheScoreSound)
{
    struct Case
    {
        const char* name;
        std::string steps;
    };
    const Case kCases[] = {
        {"a tie within the bar, a bass clef before it",
         "--fill '0 0: n60 n62 n64 n64' --fill '0 1: n64 n65 n67 n65' --select 0-0:0-1:960-480" +
             Command(CAddTieTask::kTie) + " --tool 914:1 --click 0:0:480:-8"},
        {"a glissando over two bars, a clef bars before it",
         "--tool 903:4 --click 1:2:1440:-6 --tool 903:2 --click 1:3:960:6 "
         "--select 1-1:1-4:480-1440" +
             Command(CGlissTask::kStraight) + " --tool 914:7 --click 1:0:960:-3"},
        {"parentheses on a single note",
         "--fill '0 0: n60 n62' --select 0-0:0-0:0-240" + Command(kCmdParentheses)},
        {"a pedal under rests, a note on the other staff",
         "--fill '0 0: n60 r r n62' --select 0-0:0-0:480-1440" +
             Command(CAddPedalTask::kFullPedal) + " --tool 903:4 --click 1:0:480:-9"},
        {"bracketed chords set to another voice",
         "--fill '0 0: n60+64 n62+65 n64+67 n65+69' --select 0-0:0-0" + Command(kCmdParentheses) +
             " --select 0-0:0-0" + Command(kCmdVoiceFirst + 4)},
        {"a brace over notes of two voices",
         "--fill '0 0: n60 n62 v1 n64 n65' --select 0-0:0-0" + Command(kCmdBrace)},
        {"ties over a note of another pitch and over a rest",
         "--fill '0 0: n64 n62 n64 n64' --fill '0 1: n64 r n64 n64' --select 0-0:0-1" +
             Command(CAddTieTask::kTie)},
        {"a tuplet over four quarters",
         "--fill '0 0: n60 n62 n64 n65' --select 0-0:0-0" + Command(kCmdTuplet)},
        {"a tremolo pair over the barline into a bar of whole notes",
         "--fill '0 0: n60/2 n62 n64' --fill '0 1: n67 n67 n67 n67' --select 0-0:1-1" +
             Command(kCmdDurationFirst + 1) + " --select 0-0:0-1:0-480" +
             Command(kCmdTremoloEighths)},
        {"a glissando over the notes of both staves",
         "--fill '0 0: n60 n62 n64 n65' --fill '1 0: n48 n50 n52 n53' --select 0-1:0-0" +
             Command(CGlissTask::kStraight)},
        {"notes past the end of a bar cut to 3/8 made raw",
         "--fill '0 0: n60 n62 n64 n65' --cursor 0:0:0 --answer 247 6=3 7=8 ok" +
             Command(kCmdSetMeter) + " --select 0-0:0-0" + Command(CNoteToRawTask::kNotesToRaw)},
        {"a tuplet over one note of a beam",
         "--fill '0 0: n60/4 n62/4 n64/4 n65/4 r/2' --select 0-0:0-0" + Command(kCmdBeamByMeter) +
             " --select 0-0:0-0:0-240" + Command(kCmdTuplet)},
        {"two tied notes from each quarter of a bar that a fuller staff above stretches",
         "--fill '0 0: n72 n74 n76 n77' --fill '1 0: n48 n50 n52 n53' --tool 903:2 "
         "--click 0:0:720:-1 --select 1-1:0-0" +
             Command(CNotateAsTask::kTwoTiedNotes)},
        {"a dotted tie between slash notes",
         "--fill '0 0: n62 n62 n62 n62' --tool 903:5 --select 0-0:0-0" + Command(kCmdSetNoteHead) +
             " --select 0-0:0-0:0-960" + Command(CAddTieTask::kDottedTie)},
        {"a note entered between two tied notes",
         "--fill '0 0: n60 n60 r r' --select 0-0:0-0:0-720" + Command(CAddTieTask::kTie) +
             " --tool 903:3 --click 0:0:240:2"},
        {"a rest entered among the notes of a triplet",
         "--fill '0 0: n60/4 n62/4 n64/4 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --tool 903:15 --click 0:0:240:-3"},
        {"a triplet moved to the track above",
         "--fill '0 0: n72 n74 n76 n77' --fill '1 0: n48/4 n50/4 n52/4 r/4 r/2' "
         "--select 1-1:0-0:0-720 --answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 1-1:0-0:0-720" +
             Command(CMoveTrackTask::kPrevTrack)},
        {"a quarter made of the first note of a triplet",
         "--fill '0 0: n60/4 n62/4 n64/4 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:0-100" +
             Command(kCmdDurationFirst + 3)},
        {"a dot on the first note of a triplet",
         "--fill '0 0: n60/4 n62/4 n64/4 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:0-100" +
             Command(kCmdAddDot)},
        {"the first note of a triplet set to voice 2",
         "--fill '0 0: n60/4 n62/4 n64/4 n65 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:0-100" +
             Command(kCmdVoiceFirst + 1)},
        {"the note after a triplet ending on a rest set to voice 2",
         "--fill '0 0: n60/4 n62/4 r/4 n65 r/4 r/2' --select 0-0:0-0:0-720 "
         "--answer 234 3=3 4=2 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:480-720" +
             Command(kCmdVoiceFirst + 1)},
        {"a tie in from the left, its note poured into an earlier bar",
         "--tool 903:6 --click 0:2:0:-6 --tool 903:5 --click 0:7:0:-4 --select 0-0:4-7:720-1920" +
             Command(CAddTieTask::kDottedTie) + " --cursor 0:2:0" + Command(CRebarTask::kCommand)},
        {"a tuplet that Rebar pours over a barline",
         "--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67/2 r/5 r/4 r/2' "
         "--select 0-0:1-1:0-1000 --answer 234 3=3 4=5 6=0 ok" +
             Command(CAddTupletTask::kTupletDialog) + " --select 0-0:0-0:0-240" +
             Command(kCmdDurationFirst + 2) + " --cursor 0:0:0" + Command(CRebarTask::kCommand)},
        {"a glissando over a note to the next bar, its end note poured into the first bar",
         "--tool 903:2 --click 0:0:480:5 --tool 903:6 --click 0:0:960:7 --tool 903:3 "
         "--click 0:1:960:-4 --select 0-0:0-3" +
             Command(CGlissTask::kWavy) + " --cursor 0:0:0" + Command(CRebarTask::kCommand)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Edit(c.steps));
    }
}

// A sharp given to a tied note spells the whole chain, and only the first note of it shows the
// sign: the notes the tie runs into sound it without one, in the bar and over the barline.
TEST_F(EditSoundness, ASharpOnATiedNoteIsShownOnlyOnTheFirstNoteOfTheChain)
{
    struct Case
    {
        const char* name;
        std::string selection; // what the sharp is given to
    };
    const Case kCases[] = {
        {"the first note alone", "--select 0-0:0-0:960-1200"},
        {"the whole chain", "--select 0-0:0-1:960-240"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit("--fill '0 0: r r n60 n60' --fill '0 1: n60 r r r' "
                        "--select 0-0:0-1:960-240" +
                        Command(CAddTieTask::kTie) + " " + c.selection + Command(kCmdSharp));
        ASSERT_TRUE(doc);
        std::vector<THeadRec> chain;
        for (int bar = 0; bar < 2; ++bar)
            for (CBarItem* item = doc->GetScore().GetTrkBar(0, int16_t(bar))->GetItems();
                 item && !item->IsEnd(); item = item->GetNext())
                if (!item->IsDeleted() && item->IsNote())
                    chain.push_back(item->As<CRawNote>().GetHead(0));
        ASSERT_EQ(chain.size(), 3u);
        for (std::size_t n = 0; n < chain.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(chain[n].pitch, 61);
            EXPECT_EQ(CRawNote::IsAccidentalShown(chain[n]), n == 0);
        }
    }
}

// Set to Voice takes a glissando along when the notes at both its ends go to the voice; when only
// one of them goes, the glissando is taken away with the bits of both heads (the checker after
// the step finds any left behind).
TEST_F(EditSoundness, AGlissandoGoesToAnotherVoiceOnlyWithBothItsNotes)
{
    struct Case
    {
        const char* name;
        std::string selection; // what goes to voice 2
        int glissandi;         // in voice 2 afterwards
    };
    const Case kCases[] = {
        {"both notes", "--select 0-0:0-1:960-240", 1},
        {"the start note alone", "--select 0-0:0-0:960-1200", 0},
        {"the end note alone", "--select 0-0:1-1:0-240", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc =
            Edit("--fill '0 0: n60 n62 n64 n65' --fill '0 1: n67 n65 n64 n62' "
                 "--select 0-0:0-1:960-240" +
                 Command(CGlissTask::kStraight) + " " + c.selection + Command(kCmdVoiceFirst + 1));
        ASSERT_TRUE(doc);
        int glissandi = 0;
        for (int bar = 0; bar < 2; ++bar)
            for (CBarItem* item = doc->GetScore().GetTrkBar(0, int16_t(bar))->GetItems();
                 item && !item->IsEnd(); item = item->GetNext())
                if (!item->IsDeleted() && item->Header().kind == CGlissando::kKind) {
                    EXPECT_EQ(item->GetVoice(), 1);
                    ++glissandi;
                }
        EXPECT_EQ(glissandi, c.glissandi);
    }
}

// A click with the selection tool on a note's head selects the note, as it does a rest.
TEST_F(EditSoundness, AClickOnAHeadWithTheSelectionToolSelectsTheNote)
{
    ASSERT_TRUE(Edit("--fill '0 0: n60 n62 n64 n65' --tool 900:0 --click 0:0:480:-5 --report " +
                     Path("report.txt")));
    std::ifstream in(Path("report.txt"));
    const std::string report{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(report.find("selection items=1 notes=1"), std::string::npos) << report;
}

// Paste and Merge bring tied notes into another bar with their tie from the first to the second
// (Merge puts them into a free voice and ties them there again).
TEST_F(EditSoundness, PastedAndMergedTiedNotesStayTied)
{
    for (const int command : {kCmdPaste, kCmdMerge}) {
        SCOPED_TRACE(command);
        auto doc = Edit("--fill '0 0: n60 n60 r/2' --select 0-0:0-0:0-720" +
                        Command(CAddTieTask::kTie) + " --select 0-0:0-0:0-720" + Command(kCmdCopy) +
                        " --cursor 0:1:0" + Command(command));
        ASSERT_TRUE(doc);
        std::vector<uint8_t> ties;
        int tieItems = 0;
        for (CBarItem* item = doc->GetScore().GetTrkBar(0, 1)->GetItems(); item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->IsDeleted())
                continue;
            if (item->IsNote())
                ties.push_back(item->As<CRawNote>().GetHead(0).ties &
                               (kHeadTieStart | kHeadTieEnd));
            tieItems += item->IsTie() ? 1 : 0;
        }
        ASSERT_EQ(ties.size(), 2u);
        EXPECT_EQ(ties[0], kHeadTieStart);
        EXPECT_EQ(ties[1], kHeadTieEnd);
        EXPECT_EQ(tieItems, 1);
    }
}

// Notate As passes over what it does not rewrite and leaves nothing selected: a selected bit left
// on a rest outlived the selection, and undoing a later task then gave other bytes back.
TEST_F(EditSoundness, NotateAsLeavesNoItemSelected)
{
    auto doc =
        Edit("--tool 903:14 --click 1:3:0:5 --select 1-1:2-5" + Command(CNotateAsTask::kArpeggio));
    ASSERT_TRUE(doc);
    for (int bar = 2; bar <= 5; ++bar)
        for (CBarItem* item = doc->GetScore().GetTrkBar(1, int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            EXPECT_EQ(item->Rec().flags & kItemSelected, 0) << "bar " << bar;
}

// Notate As > Triplets on three eighths: the three take their triplet times before the voice is
// beamed again, so one beam holds the three and no other note (the third was once beamed with
// the note after it, and the triplet's number stood over the first two).
TEST_F(EditSoundness, TripletsFromThreeEighthsShareOneBeam)
{
    auto doc = Edit("--fill '0 0: n60/4 n62/4 n64/4 n65/4 n67 n69' --select 0-0:0-0:0-720" +
                    Command(CNotateAsTask::kTriplets));
    ASSERT_TRUE(doc);
    CTrkBar& trkBar = *doc->GetScore().GetTrkBar(0, 0);
    std::vector<CRawHead*> notes;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            notes.push_back(&item->As<CRawHead>());
    ASSERT_GE(notes.size(), 4u);
    CBeam* beam = trkBar.FindBeamOf(*notes[0]);
    ASSERT_NE(beam, nullptr);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(notes[std::size_t(n)]->Rec().item.time, n * 160) << n;
        EXPECT_EQ(trkBar.FindBeamOf(*notes[std::size_t(n)]), beam) << n;
    }
    EXPECT_FALSE(notes[3]->IsBeamed());
}

namespace {

struct TMergedNote
{
    int pitch;
    int time;
    int voice;
    uint8_t ties; // tie start and end bits of its head
};

// The live notes of the track-bar, one per head, in store order.
std::vector<TMergedNote> NotesOf(CZinDoc& doc, int track, int bar)
{
    std::vector<TMergedNote> notes;
    for (CBarItem* item = doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar))->GetItems();
         item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNote())
            continue;
        const auto& note = item->As<CRawNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h)
            notes.push_back({note.GetHead(h).pitch, item->Rec().time, item->GetVoice(),
                             uint8_t(note.GetHead(h).ties & (kHeadTieStart | kHeadTieEnd))});
    }
    return notes;
}

const TMergedNote* FindPitch(const std::vector<TMergedNote>& notes, int pitch)
{
    for (const TMergedNote& note : notes)
        if (note.pitch == pitch)
            return &note;
    return nullptr;
}

} // namespace

// Merged notes sound where they were copied from: a voice's rests under them give way, and a
// voice that is empty before them is filled with rests, so that retiming the voice moves nothing
// (a half rest once pushed the third and fourth quarter past the barline, and a quarter merged on
// beat 3 of an empty voice went to beat 1).
TEST_F(EditSoundness, MergedNotesKeepTheirTimes)
{
    struct Case
    {
        const char* name;
        std::string destination; // bar 1 before the merge
        std::string copy;        // the selection copied from bar 0
        int cursorTime;
        std::vector<std::pair<int, int>> merged; // pitch, time in bar 1
    };
    const Case kCases[] = {
        {"over a half chord and a half rest",
         "n60+64/2 r/2",
         "0-0:0-0:0-1920",
         0,
         {{64, 0}, {65, 480}, {67, 960}, {69, 1440}}},
        {"on beat 3 beside a half chord", "n60+64/2 n62/2", "0-0:0-0:960-1440", 960, {{67, 960}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit("--fill '0 0: n64 n65 n67 n69' --fill '0 1: " + c.destination +
                        "' --select " + c.copy + Command(kCmdCopy) +
                        " --cursor 0:1:" + std::to_string(c.cursorTime) + Command(kCmdMerge));
        ASSERT_TRUE(doc);
        const std::vector<TMergedNote> notes = NotesOf(*doc, 0, 1);
        for (const auto& [pitch, time] : c.merged) {
            const TMergedNote* note = FindPitch(notes, pitch);
            ASSERT_NE(note, nullptr) << pitch;
            EXPECT_EQ(note->time, time) << pitch;
        }
        // What was there stays where it was.
        ASSERT_NE(FindPitch(notes, 60), nullptr);
        EXPECT_EQ(FindPitch(notes, 60)->time, 0);
    }
}

// Two tied notes merged over a barline go into one voice, the first that is free in both bars,
// and are tied there again: a voice free only in the first bar would have split the chain.
TEST_F(EditSoundness, AMergedChainOfTiesStaysInOneVoice)
{
    auto doc = Edit("--fill '0 0: r r r n67' --fill '0 1: n67 r r r' --select 0-0:0-1:1440-240" +
                    Command(CAddTieTask::kTie) + " --select 0-0:0-1:1440-240" + Command(kCmdCopy) +
                    " --fill '0 2: n60 n60 n60' --fill '0 3: n62/1' --cursor 0:2:1440" +
                    Command(kCmdMerge));
    ASSERT_TRUE(doc);
    const std::vector<TMergedNote> first = NotesOf(*doc, 0, 2);
    const std::vector<TMergedNote> second = NotesOf(*doc, 0, 3);
    const TMergedNote* from = FindPitch(first, 67);
    const TMergedNote* to = FindPitch(second, 67);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(from->time, 1440);
    EXPECT_EQ(to->time, 0);
    EXPECT_NE(from->voice, 0); // voice 0 holds the whole note of bar 3
    EXPECT_EQ(from->voice, to->voice);
    EXPECT_EQ(from->ties, kHeadTieStart);
    EXPECT_EQ(to->ties, kHeadTieEnd);
}

// Paste clears the destination up to the end of the pasted music and no further: the first
// note of the bar after a whole bar pasted one tick into its bar stays.
TEST_F(EditSoundness, PasteClearsNothingPastThePastedMusic)
{
    auto doc = Edit("--fill '0 0: n60 n62 n64 n65' --fill '0 2: n67 n67 n67 n67' "
                    "--select 0-0:0-0:0-1920" +
                    Command(kCmdCopy) + " --cursor 0:1:1" + Command(kCmdPaste));
    ASSERT_TRUE(doc);
    EXPECT_EQ(NotesOf(*doc, 0, 2).size(), 4u);
}

// Tracks inserted into a full page push the systems that no longer fit onto the next pages
// ("Auto Wrap Systems" is on): no system reaches below the paper or over the one above it.
TEST_F(EditSoundness, InsertedTracksLeaveEverySystemOnItsPage)
{
    const std::string insert = " --answer 303 ok" + Command(kCmdInsertTrack);
    ASSERT_TRUE(Edit("--cursor 0:0:0" + insert + insert + insert));
    const std::string report = RunTool("check " + Path("out.zin"), nullptr);
    EXPECT_EQ(report.find("outside the paper"), std::string::npos) << report;
    EXPECT_EQ(report.find("begins above the bottom"), std::string::npos) << report;
}

// Pages that tracks inserted on the first page pushed systems off pull back what fits again.
// The systems all have the same staves, and a page after the first has no title texts above its
// systems: it holds at least as many as the first page. Two tracks over the seven systems of a
// single-staff score once left pages of 3, 2 and 2 systems.
TEST_F(EditSoundness, InsertedTracksLeaveNoPageWithRoomForTheNextSystem)
{
    int status = -1;
    const std::string out = RunTool("new --type single " + Path("single.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    const std::string insert = " --answer 303 ok" + Command(kCmdInsertTrack);
    auto doc = Edit("--cursor 0:0:0" + insert + insert, "single.zin");
    ASSERT_TRUE(doc);
    CScore& score = doc->GetScore();
    ASSERT_EQ(score.GetTrackCount(), 3);
    ASSERT_GE(score.GetPageCount(), 2);
    const int first = score.GetPage(0)->GetLineCount();
    for (int16_t p = 1; p + 1 < score.GetPageCount(); ++p)
        EXPECT_GE(score.GetPage(p)->GetLineCount(), first) << "page " << p + 1;
}

// A staff hidden with Hide/Show Staves takes its notes with it: none is drawn where the hidden
// staff would stand, above the first system (they once stood above the page's top edge).
TEST_F(EditSoundness, NotesOfAHiddenStaffAreNotDrawn)
{
    ASSERT_TRUE(Edit("--fill '0 0: n72 n76 n79 n84' --cursor 0:0:0 --answer 242 click:3@190,27 ok" +
                     Command(kCmdHideShowStaves)));
    int status = -1;
    const std::string out =
        RunTool("render " + Path("out.zin") + " " + Path("page.png") + " --page 1", &status);
    ASSERT_EQ(status, 0) << out;
    const QImage page(QString::fromStdString(Path("page.png")));
    ASSERT_FALSE(page.isNull());
    // The top of the sheet, above the title texts, holds nothing but white.
    const int margin = page.height() * 20 / 792;
    int dark = 0;
    for (int y = 0; y < margin; ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_EQ(dark, 0);
}

// Undo of a key set at the start of the score gives back each track's own key with the bars, and
// what the staves show at the systems' start: the saved bytes are those from before (a tablature
// track inserted before still showed a meter until the key's pass took it away for good).
TEST_F(EditSoundness, UndoingAKeyAtTheScoresStartGivesTheBytesBack)
{
    struct Case
    {
        const char* name;
        std::string before; // steps before the key
    };
    const Case kCases[] = {
        {"the piano score", ""},
        {"a tablature track inserted before",
         " --cursor 0:0:0 --answer 303 6=1 8=1 ok" + Command(kCmdInsertTrack)},
    };
    auto bytes = [&](const char* name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Edit(c.before + " --cursor 0:0:0 --redraw --saveas " + Path("before.zin") +
                         " --answer 238 scroll:14=3 7=1 ok" + Command(kCmdSetKey) +
                         Command(kCmdUndo) + " --cursor 0:0:0 --redraw"));
        EXPECT_EQ(bytes("before.zin"), bytes("out.zin"));
    }
}

// A track deleted from a score whose last pages hold only the systems pushed there lets the first
// page take them back, and the page left empty goes: the pages pulled up after it stay readable.
TEST_F(EditSoundness, DeletingATrackPullsSystemsUpAndDropsTheEmptiedPage)
{
    auto doc = Edit("--cursor 0:0:0 --answer 233 3=2 4=1 ok" + Command(kCmdInsertPage) +
                    " --cursor 0:0:0" + Command(kCmdDeleteTrack));
    ASSERT_TRUE(doc);
    const CScore& score = doc->GetScore();
    EXPECT_EQ(score.GetTrackCount(), 1);
    ASSERT_EQ(score.GetPageCount(), 2);
    int systems = 0;
    for (int16_t p = 0; p < score.GetPageCount(); ++p) {
        EXPECT_GT(score.GetPage(p)->Rec().lineCount, 0) << "page " << p;
        systems += score.GetPage(p)->Rec().lineCount;
    }
    EXPECT_EQ(systems, score.GetLineCount());
}

// The items placed beside the notes (a guitar palette sign, a text, a hairpin) keep their order
// with the notes when the notes' bar is spaced again after more notes came in: the sign once
// stayed where it stood while the notes of earlier times moved past it.
TEST_F(EditSoundness, ItemsBesideTheNotesKeepTheirOrderWhenTheBarIsSpacedAgain)
{
    const std::string steps =
        "--tool 903:6 --click 0:2:960:-7 --tool 903:4 --click 0:2:960:0 --tool 918:25 "
        "--click 0:2:480:2 --tool 913:0 --click 0:0:1440:4 --type soak21 --end-text "
        "--tool 903:5 --click 0:2:720:-6 --select 0-0:0-0" +
        Command(kCmdMakeInvisible) +
        " --tool 903:5 --click 0:2:1440:7 --tool 903:3 --click 0:0:1440:0 --select 0-0:0-2" +
        Command(kCmdTuplet) +
        " --tool 911:2 --click 0:0:0:-4 --tool 905:5 --click 0:2:1440:-8,0:2:480:-4 "
        "--tool 903:4 --click 0:2:1440:-2";
    int status = -1;
    const std::string out =
        RunTool("edit " + std::string(ZIN_TESTDATA_DIR) + "/midi/test-c-major-scale.mid " +
                    Path("out.zin") + " " + steps,
                &status);
    EXPECT_EQ(status, 0) << out;
}
