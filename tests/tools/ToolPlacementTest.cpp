// Clicks of the palette tools through zintool edit on a new piano score: the time and place an item
// takes from the click, and where the note tool writes its notes and accidentals.
#include "ToolRun.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "model/ZinDoc.h"
#include "notation/Ending.h"
#include "notation/Expression.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using trkbar::kKindClef;
using trkbar::kKindTempo;
constexpr uint8_t kKindSymbol = 22;
constexpr uint8_t kKindHarpPedal = 38;
constexpr uint8_t kKindExpression = 37;
constexpr uint8_t kKindEnding = 50;
constexpr int kEndRepeat = 3; // the end barline kind of an end repeat

class ToolPlacement : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("zintool-place-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        int status = -1;
        const std::string out = RunTool("new --type piano " + Path("piano.zin"), &status);
        ASSERT_EQ(status, 0) << out;
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    // Runs the steps on the piano score; the edited score, or null (with the tool's output as a
    // test failure) when the tool did not end well.
    std::unique_ptr<CZinDoc> Edit(const std::string& steps)
    {
        int status = -1;
        const std::string out =
            RunTool("edit " + Path("piano.zin") + " " + Path("out.zin") + " " + steps, &status);
        EXPECT_EQ(status, 0) << out;
        if (status != 0)
            return nullptr;
        auto doc = std::make_unique<CZinDoc>();
        if (!doc->OnOpenDocument(Path("out.zin").c_str()))
            return nullptr;
        return doc;
    }

    // The live items of a track-bar, in their stored order.
    static std::vector<CBarItem*> Items(CZinDoc& doc, int track, int bar)
    {
        std::vector<CBarItem*> items;
        for (CBarItem* item = doc.GetScore().GetTrkBar(int16_t(track), int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted())
                items.push_back(item);
        return items;
    }
    static CBarItem* FindKind(const std::vector<CBarItem*>& items, uint8_t kind)
    {
        for (CBarItem* item : items)
            if (item->Header().kind == kind)
                return item;
        return nullptr;
    }
    static std::vector<CRawNote*> Notes(CZinDoc& doc, int track, int bar)
    {
        std::vector<CRawNote*> notes;
        for (CBarItem* item : Items(doc, track, bar))
            if (item->IsNote())
                notes.push_back(&item->As<CRawNote>());
        return notes;
    }

    fs::path m_folder;
};

const std::string kFourQuarters = "--fill '0 0: n64 n65 n67 n69' ";

} // namespace

// A click on the third note of a bar puts the item at that note: its time, and its place, so that
// a clef there governs the clicked note and is drawn just before it. A click reads a position from
// a pixel, a little right of the note's own; the note then counted as lying before the click, and
// the item went in at the next note's time.
TEST_F(ToolPlacement, AnItemClickedOnANoteTakesThatNotesTimeAndPlace)
{
    struct Case
    {
        const char* name;
        std::string steps;
        uint8_t kind;
    };
    const Case kCases[] = {
        {"clef", "--tool 914:1 --click 0:0:960:-8", kKindClef},
        {"harp pedal diagram", "--answer 223 ok --tool 905:13 --click 0:0:960:6", kKindHarpPedal},
        {"free symbol", "--answer 213 ok --tool 909:5 --click 0:0:960:10", kKindSymbol},
        {"tempo mark after a click above the staff",
         "--tool 900:0 --click 0:0:960:12 --answer 246 ok --command 34006", kKindTempo},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit(kFourQuarters + c.steps);
        ASSERT_TRUE(doc);
        const std::vector<CRawNote*> notes = Notes(*doc, 0, 0);
        ASSERT_EQ(notes.size(), 4u);
        const CBarItem* item = nullptr;
        if (c.kind == kKindTempo) {
            // The bar's own items: the score's first tempo mark, then the new one.
            CItemArray* barItems = doc->GetScore().GetBar(0)->GetItems();
            for (int16_t i = 0; barItems && i < barItems->GetCount(); ++i) {
                auto* candidate = static_cast<CBarItem*>(barItems->GetAt(i));
                if (candidate->Header().kind == kKindTempo && candidate->Rec().time != 0)
                    item = candidate;
            }
        } else {
            item = FindKind(Items(*doc, 0, 0), c.kind);
        }
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Rec().time, 960);
        if (c.kind == kKindClef) {
            // The bar is spaced again with the clef in it: the clef stands in the room made
            // before the note.
            EXPECT_LT(item->Rec().position, notes[2]->GetPosition());
            EXPECT_GT(item->Rec().position, notes[1]->GetPosition());
        } else {
            EXPECT_EQ(item->Rec().position, notes[2]->GetPosition());
        }
    }
    // The bass clef reads the clicked note and the one after it, not the notes before.
    auto doc = Edit(kFourQuarters + kCases[0].steps);
    ASSERT_TRUE(doc);
    const std::vector<CRawNote*> notes = Notes(*doc, 0, 0);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[1]->GetHead(0).line, -3); // F4 on the treble staff
    EXPECT_EQ(notes[2]->GetHead(0).line, 10); // G4 under the bass clef
    EXPECT_EQ(notes[2]->GetHead(0).pitch, 67);
}

// A clef clicked at the start of a bar governs the bar's first note or rest, whose time is its
// own: it once waited for the next one after it.
TEST_F(ToolPlacement, AClefAtTheStartOfABarGovernsItsFirstNoteOrRest)
{
    struct Case
    {
        const char* music;
        int firstLine; // of the bar's first note, under the bass clef
    };
    for (const Case& c : {Case{"r n65 n67 n69", 9}, Case{"n64 n65 n67 n69", 8}}) {
        SCOPED_TRACE(c.music);
        auto doc = Edit(std::string("--fill '0 1: ") + c.music + "' --tool 914:1 --click 0:1:0:-8");
        ASSERT_TRUE(doc);
        const CBarItem* clef = FindKind(Items(*doc, 0, 1), kKindClef);
        ASSERT_TRUE(clef);
        EXPECT_EQ(clef->Rec().time, 0);
        EXPECT_EQ(clef->Rec().position, 0);
        const std::vector<CRawNote*> notes = Notes(*doc, 0, 1);
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.front()->GetHead(0).line, c.firstLine);
    }
}

// A clef placed in a bar gets room: the bar is spaced again with it, so that a clef at the bar's
// start stands between the barline and the first rest, and one at a note before that note (they
// were drawn over the barline, the rest and the note's head).
TEST_F(ToolPlacement, APlacedClefGetsRoomInItsBar)
{
    auto doc = Edit("--fill '0 0: n60 n62 n64 n65' --fill '0 1: r n64 n65 n67' --tool 914:1 "
                    "--click 0:1:0:-8 --tool 914:0 --click 0:1:960:-8");
    ASSERT_TRUE(doc);
    std::vector<CBarItem*> clefs;
    std::vector<CBarItem*> music;
    for (CBarItem* item : Items(*doc, 0, 1)) {
        if (item->Header().kind == kKindClef)
            clefs.push_back(item);
        else if (item->IsNoteOrRest())
            music.push_back(item);
    }
    ASSERT_EQ(clefs.size(), 2u);
    ASSERT_EQ(music.size(), 4u);
    EXPECT_EQ(clefs[0]->Rec().position, 0);
    EXPECT_GT(music[0]->Rec().position, 0); // the rest, after the bass clef
    EXPECT_GT(clefs[1]->Rec().position, music[1]->Rec().position);
    EXPECT_LT(clefs[1]->Rec().position, music[2]->Rec().position); // before the F
}

// An expression stands where the click puts it, above or below the staff (every one stood on the
// staff's middle line).
TEST_F(ToolPlacement, AnExpressionStandsAtTheHeightOfTheClick)
{
    auto doc = Edit(kFourQuarters + "--tool 919:0 --click 0:0:480:10 --click 0:0:1440:-8");
    ASSERT_TRUE(doc);
    std::vector<CBarItem*> expressions;
    for (CBarItem* item : Items(*doc, 0, 0))
        if (item->Header().kind == kKindExpression)
            expressions.push_back(item);
    ASSERT_EQ(expressions.size(), 2u);
    // Layout units from the middle line, down positive: ten steps above, eight below.
    EXPECT_EQ(expressions[0]->As<CExpression>().Rec().y, -600);
    EXPECT_EQ(expressions[1]->As<CExpression>().Rec().y, 480);
}

// With Ctrl the note goes into the track below, with Alt into the track above; it keeps the pitch
// of the line clicked on the staff it is shown on, and is shown there.
TEST_F(ToolPlacement, CtrlAndAltClicksEnterTheClickedPitchInTheNeighbouringTrack)
{
    struct Case
    {
        const char* name;
        std::string click;
        int clickedTrack;
        int targetTrack;
        int pitch;
        int line;
        int staffOffset;
    };
    const Case kCases[] = {
        {"Ctrl on the treble staff's top line", "0:0:0:4/ctrl", 0, 1, 77, 4, -1},
        {"Alt on the bass staff's bottom line", "1:0:0:-4/alt", 1, 0, 43, -4, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto doc = Edit("--tool 903:3 --click " + c.click);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(Notes(*doc, c.clickedTrack, 0).empty());
        const std::vector<CRawNote*> notes = Notes(*doc, c.targetTrack, 0);
        ASSERT_EQ(notes.size(), 1u);
        const THeadRec head = notes[0]->GetHead(0);
        EXPECT_EQ(head.pitch, c.pitch);
        EXPECT_EQ(head.line, c.line);
        EXPECT_EQ(CRawNote::GetStaffOffset(head), c.staffOffset);
        EXPECT_EQ(notes[0]->GetTime(), 0);
    }
}

// In the note tool's accidental mode a click on a head gives that head the chosen accidental.
TEST_F(ToolPlacement, TheNoteToolsAccidentalModeSetsTheClickedHeadsAccidental)
{
    struct Case
    {
        int code; // 1 sharp, 2 flat
        int pitch;
    };
    for (const Case c : {Case{1, 66}, Case{2, 64}}) {
        SCOPED_TRACE(c.code);
        auto doc = Edit(kFourQuarters + "--tool 903:" + std::to_string(c.code) +
                        ":921 --click 0:0:480:-3");
        ASSERT_TRUE(doc);
        const std::vector<CRawNote*> notes = Notes(*doc, 0, 0);
        ASSERT_EQ(notes.size(), 4u);
        EXPECT_EQ(notes[1]->GetHead(0).pitch, c.pitch);
        EXPECT_EQ(CRawNote::GetAccidental(notes[1]->GetHead(0)), c.code);
        EXPECT_EQ(notes[2]->GetHead(0).pitch, 67);
    }
}

// The barline tool's endings are drawn as endings: a bracket line with its hooks above the system
// and the number over it. A first ending ends its bar with a repeat; a second ending leaves the
// repeat of its bar, where the music goes back once more, as it was.
TEST_F(ToolPlacement, EndingsOfTheBarlineToolHaveTheirBracketAndLeaveTheBarsRepeat)
{
    auto doc = Edit("--cursor 0:2:0 --command 2303 --tool 916:8 --click 0:1:0:12,0:1:1440:12 "
                    "--tool 916:9 --click 0:2:0:12,0:2:1440:12");
    ASSERT_TRUE(doc);
    struct Case
    {
        int bar;
        uint8_t subtype;
        const char* text;
    };
    for (const Case c : {Case{1, 9, "1."}, Case{2, 10, "2"}}) {
        SCOPED_TRACE(c.bar);
        CBar& bar = *doc->GetScore().GetBar(int16_t(c.bar));
        const CBarItem* found = nullptr;
        CItemArray* items = bar.GetItems();
        for (int16_t i = 0; items && i < items->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(items->GetAt(i));
            if (item->Header().kind == kKindEnding)
                found = item;
        }
        ASSERT_TRUE(found);
        const TEndingRec& ending = found->As<CEnding>().Rec();
        EXPECT_EQ(ending.jumper.subtype, c.subtype);
        EXPECT_EQ(ending.jumper.target, 1);
        EXPECT_EQ(ending.text.Get(), c.text);
        EXPECT_GT(ending.lineHeight, ending.textHeight); // the line above the number
        EXPECT_GT(ending.leftHook, 0);
        EXPECT_GT(ending.rightHook, 0);
        EXPECT_EQ(bar.GetEndBarline(), kEndRepeat);
    }
}

// A drag of the selection tool from empty space is a rubber band: it selects what it spans, as
// the same script line does in the editor.
TEST_F(ToolPlacement, ARubberBandFromEmptySpaceSelectsWhatItSpans)
{
    int status = -1;
    const std::string out =
        RunTool("edit " + Path("piano.zin") + " " + Path("out.zin") + " " + kFourQuarters +
                    "--tool 900:0 --click 0:0:0:6,0:0:1440:-9 --report " + Path("band.txt"),
                &status);
    ASSERT_EQ(status, 0) << out;
    std::ifstream in(Path("band.txt"));
    std::stringstream report;
    report << in.rdbuf();
    EXPECT_TRUE(ReportHasLine(report.str(), "selection items=4 notes=4")) << report.str();
}

// The Edit menu names what Undo takes back after each of these: every undo name has its string.
TEST_F(ToolPlacement, UndoNamesWhatTheToolsAndCommandsDid)
{
    struct Case
    {
        const char* name;
        std::string steps;
        const char* undo;
    };
    const Case kCases[] = {
        {"a note dragged up", "--tool 900:0 --click 0:0:0:-4,0:0:0:-2", "Drag"},
        {"a harp pedal diagram", "--answer 223 ok --tool 905:13 --click 0:0:960:6", "Harp Pedal"},
        {"Transcribe", "--select 0-0:0-0 --command 35800", "Transcribe"},
        {"Notes to Raw", "--select 0-0:0-0 --command 35801", "Notes to Raw"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const std::string out = RunTool("edit " + Path("piano.zin") + " " + Path("out.zin") + " " +
                                            kFourQuarters + c.steps + " --report " +
                                            Path("undo.txt"),
                                        &status);
        ASSERT_EQ(status, 0) << out;
        std::ifstream in(Path("undo.txt"));
        std::stringstream report;
        report << in.rdbuf();
        EXPECT_TRUE(
            ReportHasLine(report.str(), std::string("undo &Undo ") + c.undo + "\\tCtrl+Z"))
            << report.str();
    }
}
