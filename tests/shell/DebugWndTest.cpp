// The diagnostics window: its list of the cursor's track-bar as drawn on the recording surface,
// and the window's life (hidden until command 4400, following the active document).
#include "model/DocTestSupport.h"

#include "foundation/Input.h"
#include "model/TrkBar.h"
#include "notation/Data.h"
#include "notation/NoteTestSupport.h"
#include "notation/RawNote.h"
#include "platform/gdi/RecordingDC.h"
#include "shell/Assembly.h"
#include "shell/DebugHeader.h"
#include "shell/DebugView.h"
#include "shell/DebugWnd.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lists the items of one track-bar onto a recording surface and checks the texts and positions
// that come back, so layout is tested without pixels. The document's cursor selects the track-bar,
// and the view reads it through the document. A test changes items through TrkBar() or AddChord(),
// calls Texts() to draw afresh, then uses LinesAt() to pick out one column by its x. The last test
// leaves the drawing aside and drives the window itself.
struct DebugWndFixture : testing::Test
{
    // Declared before the document so that it exists when MakeDocument() runs and, as members die
    // in reverse order, outlives both the view and the document.
    std::unique_ptr<CAssembly> assembly = std::make_unique<CAssembly>();
    std::unique_ptr<CZinDoc> doc = MakeDocument(); // 4/4: 480 ticks to the beat
    CDebugView view;

    void SetUp() override
    {
        TScorePos& cursor = doc->GetCursor();
        cursor.bar = doc->GetScore().GetBar(0);
        cursor.trkBar = doc->GetScore().GetTrkBar(0, 0);
        // A fatal failure in SetUp makes the test framework skip the test body, so TrkBar() never
        // dereferences a null pointer at the start of a test.
        ASSERT_NE(cursor.trkBar, nullptr);
        view.SetDocument(doc.get());
    }
    // The flag is global and outlives the fixture; left set, it would hide MIDI events from the
    // lists of later tests.
    void TearDown() override { gAltDown = false; }

    CTrkBar& TrkBar() { return *doc->GetCursor().trkBar; }
    void AddChord(int16_t time, std::vector<int> lines)
    {
        TChordSpec spec;
        spec.time = time;
        spec.lines = std::move(lines);
        CChordRecord record(spec);
        // A failed assertion here leaves only this helper; the test that called it runs on without
        // the chord.
        ASSERT_NE(TrkBar().InsertItemCopy(record.Note()), nullptr);
    }
    // The texts drawn, in order.
    std::vector<TDrawRecord> Texts()
    {
        // Each call draws on a new surface, so two calls in one test can be compared without the
        // first one's records mixing in.
        CRecordingDC dc(1000, 600);
        view.DrawList(&dc);
        std::vector<TDrawRecord> texts;
        for (const TDrawRecord& record : dc.GetRecords())
            if (record.kind == TDrawRecord::kText)
                texts.push_back(record);
        return texts;
    }
    // The baselines of the texts written at x (left-aligned or centred there).
    static std::vector<int> LinesAt(const std::vector<TDrawRecord>& texts, int x)
    {
        std::vector<int> lines;
        // Keeps drawing order and repeats, so an index into the result is the position down the
        // list.
        for (const TDrawRecord& text : texts)
            if (!text.points.empty() && text.points[0].x == x)
                lines.push_back(int(text.points[0].y));
        return lines;
    }
};

TEST_F(DebugWndFixture, ClockShowsBeatAndTickInThreeDigitsEach)
{
    // Beats count from 1 and ticks from 0: 1000 at 480 ticks is two whole beats (960) with 40
    // left, hence 003:040, while at 240 ticks it is four beats with 40 left, hence 005:040.
    const struct
    {
        int time, ticksPerBeat;
        const char* shown;
    } kCases[] = {
        {1000, 480, "003:040"},
        {0, 480, "001:000"},
        {479, 480, "001:479"},
        {1000, 240, "005:040"},
        {480 * 1000 + 1, 480, "001:001"}, // the last three digits of beat 1001
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CDebugView::FormatClock(c.time, c.ticksPerBeat), c.shown) << c.time;
}

TEST_F(DebugWndFixture, ChordHeadsTakeALineEachAndTheNextRowFollows)
{
    AddChord(1000, {0, 2, 4});
    AddChord(1440, {1});
    const std::vector<TDrawRecord> texts = Texts();
    bool clockShown = false;
    for (const TDrawRecord& text : texts)
        clockShown = clockShown || text.text == "003:040";
    EXPECT_TRUE(clockShown);
    const std::vector<int> rows = LinesAt(texts, 3);    // kind names
    const std::vector<int> heads = LinesAt(texts, 316); // pitch names, one per head
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(heads.size(), 4u);
    EXPECT_EQ(heads[0], rows[0]);
    EXPECT_EQ(heads[1], heads[0] + 12);
    EXPECT_EQ(heads[2], heads[1] + 12);
    // Heads are 12 apart but a new row starts 14 below the last head: with the first row at y, its
    // heads are at y, y + 12 and y + 24, and the second row is at y + 38.
    EXPECT_EQ(rows[1], heads[2] + 14);
    EXPECT_EQ(heads[3], rows[1]);
}

TEST_F(DebugWndFixture, AltLeavesOutMidiEventsAndDeletedItemsAreNeverListed)
{
    AddChord(0, {0});
    ASSERT_NE(TrkBar().InsertNewItem(171, 240), nullptr); // a controller event
    AddChord(480, {0});
    // The flagged chord stays in the item chain, so the list itself has to skip it: three items
    // less one leaves two, and Alt then removes the controller event too.
    TrkBar().GetItems()->Rec().flags |= kItemDeleted; // the first chord
    EXPECT_EQ(LinesAt(Texts(), 3).size(), 2u);
    gAltDown = true;
    EXPECT_EQ(LinesAt(Texts(), 3).size(), 1u);
}

TEST_F(DebugWndFixture, ControllerEventShowsItsControllersNameWithoutTheNumber)
{
    CBarItem* event = TrkBar().InsertNewItem(171, 240);
    ASSERT_NE(event, nullptr);
    // The cast is unchecked and relies on kind 171 being created as CData. Controller 7 is channel
    // volume in MIDI; 100 is its value.
    static_cast<CData*>(event)->SetBytes(7, 100);
    std::vector<std::string> named;
    for (const TDrawRecord& text : Texts())
        if (!text.points.empty() && text.points[0].x == 316)
            named.push_back(text.text);
    EXPECT_EQ(named, std::vector<std::string>{"Volume"});
}

TEST_F(DebugWndFixture, WithoutDocumentOrTrackBarNothingIsDrawn)
{
    AddChord(0, {0});
    CRecordingDC dc(1000, 600);
    view.DrawList(&dc);
    // Shows that this setup does draw something, so the empty surfaces below are due to the
    // missing document or track-bar.
    EXPECT_FALSE(dc.GetRecords().empty());
    view.SetDocument(nullptr);
    CRecordingDC none(1000, 600);
    view.DrawList(&none);
    EXPECT_TRUE(none.GetRecords().empty());
    view.SetDocument(doc.get());
    doc->GetCursor().trkBar = nullptr;
    view.DrawList(&none);
    EXPECT_TRUE(none.GetRecords().empty());
}

TEST_F(DebugWndFixture, WindowStartsHiddenAndHidesOnClose)
{
    CDebugWnd window;
    ASSERT_TRUE(window.Create(nullptr));
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(window.GetWidget()->windowTitle().toStdString(), "Debug Bar");
    window.ShowWith(doc.get());
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_EQ(window.GetView()->GetDocument(), doc.get());
    window.GetWidget()->close();
    EXPECT_FALSE(window.IsWindowVisible());
    // The same window is shown again after close(), so closing must hide the widget and not delete
    // it. A null document still opens the window and replaces the previous one.
    window.ShowWith(nullptr);
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_EQ(window.GetView()->GetDocument(), nullptr);
}

} // namespace
