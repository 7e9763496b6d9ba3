// The track list in the program's wiring: its rows for expanded and collapsed tracks, the value
// columns' in-cell fields and popups (a fake port list answers the popups), Alt spreading a
// choice down the list, a stroke down the mute column, the stem cycle, a moved column, the
// wrapping arrow keys and the voices that share a port and channel.
#include "shell/ScoreWindowFixture.h"

#include "foundation/Input.h"
#include "model/Devices.h"
#include "model/Track.h"
#include "resources/CommandIds.h"
#include "shell/TVLabels.h"
#include "shell/TVNumeric.h"
#include "shell/TrackView.h"
#include "shell/TrackWnd.h"
#include "shell/controls/Numeric.h"
#include "editing/Preferences.h"
#include "shell/controls/StdDlg.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

// Output ports whose popups answer with set values.
class TrackViewPorts : public IDevices
{
public:
    // Both popups answer at once and return true, as if the user had picked an entry, so a test
    // never waits on a menu. They ignore what they are asked about; a test that needs another
    // answer changes chosenPort or chosenValue before it clicks.
    bool ChoosePort(int, int, int16_t& port, int16_t) override
    {
        port = chosenPort;
        return true;
    }
    bool ChooseValue(int, int, int16_t& value) override
    {
        value = chosenValue;
        return true;
    }
    int16_t chosenPort = 7;
    int16_t chosenValue = 100;
};

// Gives each test a track list window in the score window's frame, with the fake ports in place of
// real ones. Tests drive it through View() and the window's key handler, then read the results
// back from the document's tracks. Much of what they touch is global (preferences, columns,
// modifier keys, pointer source, port list), so TearDown has to put each of these back.
class TrackViewTest : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        m_savedPreferences = gPreferences;
        // The columns are static, so an order or width left by another test would move the cells
        // that these tests click. They are reset here and again in TearDown.
        CTrackView::ResetColumns();
        m_window = std::make_unique<CTrackWnd>();
        ASSERT_TRUE(m_window->Create(m_frame.get()));
        SetOutputPorts(&m_ports);
    }
    void TearDown() override
    {
        // The list holds a plain pointer to m_ports, which dies with the fixture, so the pointer
        // is taken back first.
        SetOutputPorts(nullptr);
        gAltDown = false;
        gCtrlDown = false;
        CMouseState::SetSource({});
        // A test that stops at a failed assertion can leave a field open. It is closed while the
        // window that it belongs to still exists, hence before m_window is reset.
        if (ActiveNumeric)
            ActiveNumeric->Close();
        m_window.reset();
        CTrackView::ResetColumns();
        gPreferences = m_savedPreferences;
        ScoreWindowTest::TearDown();
    }

    // Opens a new document, gives it count tracks and shows it in the track list. Returns null
    // when the document cannot be made or sized, so callers assert on the result before they use
    // it.
    CZinDoc* OpenTracks(int count)
    {
        CZinDoc* doc = OpenNew();
        if (!doc || !doc->GetScore().SetSize(4, int16_t(count)))
            return nullptr;
        doc->ResetCursor(); // the cursor's track record moved with the new tracks
        m_window->SetDocument(doc);
        m_window->Show();
        Pump();
        return doc;
    }
    CTrackView& View() { return *m_window->GetView(); }
    CTrack& Track(CZinDoc* doc, int t) { return *doc->GetScore().GetTrack(int16_t(t)); }
    // Give voices as 2 or more, because a track with one voice does not stay expanded. An expanded
    // track takes one row of its own and one for each voice, so 3 voices make 4 rows. The tracks
    // are changed directly, without a notification, so the rows are built again here.
    void Expand(CZinDoc* doc, int t, int voices)
    {
        Track(doc, t).SetVoiceCount(voices);
        Track(doc, t).SetExpanded(true);
        View().BuildRows();
    }
    // A click 4 pixels inside the cell of the column kind on the row.
    void Click(int row, int kind)
    {
        // The column is looked up by kind on each click, so the click still lands in the right
        // cell after columns have moved.
        const RECT cell = View().GetCellRect(row, CTrackView::PositionOf(kind));
        gClickState = CStdView::kSingleClick;
        View().OnCellClick(cell.left + 4, cell.top + 4, 0);
    }
    void Type(const std::string& keys)
    {
        // Keys go through the window, as real ones do, and reach the open field from there. The
        // cast to unsigned char keeps a character above 127 from turning into a huge key code by
        // sign extension. End the string with a space to commit the value.
        for (char key : keys)
            m_window->OnKey(UINT(static_cast<unsigned char>(key)), 0);
    }
    // The pointer held down for the next reads (a press that becomes a popup).
    void HoldMouse(bool held)
    {
        if (!held) {
            CMouseState::SetSource({});
            return;
        }
        // Each read reports the left button down and nothing ever releases it, so pair this call
        // with HoldMouse(false) straight after the click.
        CMouseState::SetSource(
            [] {
                CMouseState::TSample sample;
                sample.leftDown = true;
                return sample;
            },
            [](QPoint) {});
    }

    std::unique_ptr<CTrackWnd> m_window;
    TrackViewPorts m_ports;
    TPreferences m_savedPreferences;
};

TEST_F(TrackViewTest, RowsFollowTracksVoicesAndExpandedState)
{
    // No document: an empty grid one row high, and clicks do nothing.
    EXPECT_EQ(View().GetRowCount(), 0);
    EXPECT_EQ(View().GetContentRect().bottom, CTrackView::kRowHeight);
    Click(0, CTrackView::kStem);
    EXPECT_EQ(View().GetEditor(), nullptr);

    CZinDoc* doc = OpenTracks(3);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_window->GetTitle(), "Track List : " + doc->GetPlainTitle());
    struct Case
    {
        int voices[3];
        bool expanded[3];
        std::vector<int> trackRows; // track index of each row, -1 a voice row
    };
    // In the third case track 0 has two voices but is collapsed and takes one row, track 1 takes
    // its own row and three voice rows, and track 2 takes one: six rows in all.
    const Case kCases[] = {
        {{1, 1, 1}, {false, false, false}, {0, 1, 2}},
        {{1, 3, 1}, {true, true, true}, {0, 1, -1, -1, -1, 2}}, // one voice: never expanded
        {{2, 3, 1}, {false, true, false}, {0, 1, -1, -1, -1, 2}},
        {{2, 1, 8}, {true, false, true}, {0, -1, -1, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : kCases) {
        // Tracks keep their state from one case to the next, so both settings are written for all
        // three tracks before the rows are built.
        for (int t = 0; t < 3; ++t) {
            Track(doc, t).SetVoiceCount(c.voices[t]);
            Track(doc, t).SetExpanded(c.expanded[t]);
        }
        View().BuildRows();
        std::vector<int> rows;
        for (int r = 0; r < View().GetRowCount(); ++r)
            rows.push_back(View().GetRow(r).isTrackRow ? View().GetRow(r).track : -1);
        EXPECT_EQ(rows, c.trackRows) << c.voices[0] << c.voices[1] << c.voices[2];
        // Asking a track with one voice to expand must leave its flag off, not merely hide the
        // voice row.
        for (int t = 0; t < 3; ++t)
            EXPECT_TRUE(c.voices[t] > 1 || !Track(doc, t).IsExpanded()) << t;
        EXPECT_EQ(View().GetContentRect().bottom, int(rows.size()) * CTrackView::kRowHeight);
    }
    // Both results start at 0, which is a valid track, so the check passes only if the call itself
    // writes kNoTrack for a row past the end.
    int16_t track = 0, voice = 0;
    View().RowToTrackVoice(CTrackView::kMaxRows, track, voice);
    EXPECT_EQ(track, CTrackView::kNoTrack);
}

TEST_F(TrackViewTest, ANotificationAfterTracksChangedBuildsTheRowsAgain)
{
    CZinDoc* doc = OpenTracks(2);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(View().GetRowCount(), 2);
    // The score grows from two tracks to four without telling the list. The notification below is
    // what makes it count again.
    ASSERT_TRUE(doc->GetScore().SetSize(4, 4));
    doc->ResetCursor();
    m_window->OnDocNotify(kCmdTracksChanged);
    EXPECT_EQ(View().GetRowCount(), 4);
}

TEST_F(TrackViewTest, VoicesFromThreeToOneRemovesTheVoiceRows)
{
    CZinDoc* doc = OpenTracks(2);
    ASSERT_NE(doc, nullptr);
    Expand(doc, 0, 3);
    // Four rows for the expanded track 0 and one for track 1. With a single voice left, the track
    // collapses and the list falls to two rows.
    ASSERT_EQ(View().GetRowCount(), 5);
    Click(0, CTrackView::kVoices);
    ASSERT_NE(View().GetEditor(), nullptr);
    Type("1 ");
    EXPECT_EQ(Track(doc, 0).GetVoiceCount(), 1);
    EXPECT_FALSE(Track(doc, 0).IsExpanded());
    EXPECT_EQ(View().GetRowCount(), 2);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TrackViewTest, VolumeOfACollapsedTrackSetsAllVoicesAndOfAVoiceRowOnlyThatVoice)
{
    CZinDoc* doc = OpenTracks(2);
    ASSERT_NE(doc, nullptr);
    Expand(doc, 1, 3); // rows: 0 track 0, 1 track 1, 2-4 its voices
    // Voice -1 addresses all the voices of a track. Both tracks start at 64, so the checks below
    // can tell an untouched voice from a changed one.
    for (int t = 0; t < 2; ++t)
        Track(doc, t).SetVolume(-1, 64, false);

    // In-cell field: typed digits, committed with a space.
    Click(0, CTrackView::kVolume);
    ASSERT_NE(View().GetEditor(), nullptr);
    Type("90 ");
    for (int v = 0; v < kTrackVoices; ++v)
        EXPECT_EQ(Track(doc, 0).GetVolume(v), 90) << v;

    // Row 1 is the track's own row and row 2 its first voice, so row 3 is voice index 1, the only
    // one that may become 33.
    Click(3, CTrackView::kVolume); // voice 2 of track 1
    Type("33 ");
    for (int v = 0; v < kTrackVoices; ++v)
        EXPECT_EQ(Track(doc, 1).GetVolume(v), v == 1 ? 33 : 64) << v;

    // The expanded track's own row leaves value columns alone.
    Click(1, CTrackView::kVolume);
    EXPECT_EQ(View().GetEditor(), nullptr);

    // Held: the popup, here on the collapsed track again.
    HoldMouse(true);
    // With the button still down the click opens the popup instead of the in-cell field. The 100
    // expected below is the fake port list's chosenValue.
    Click(0, CTrackView::kVolume);
    HoldMouse(false);
    EXPECT_EQ(View().GetEditor(), nullptr);
    for (int v = 0; v < kTrackVoices; ++v)
        EXPECT_EQ(Track(doc, 0).GetVolume(v), 100) << v;
}

TEST_F(TrackViewTest, AltSpreadsAPortChoiceFromTheClickedTrackDown)
{
    CZinDoc* doc = OpenTracks(5);
    ASSERT_NE(doc, nullptr);
    for (int t = 0; t < 5; ++t)
        Track(doc, t).SetPort(-1, 3);
    struct Case
    {
        bool alt;
        std::vector<int> ports;
    };
    // The click is on track 2 and the fake answers port 7. Without Alt only track 2 changes; with
    // Alt tracks 2, 3 and 4 do, and the tracks above keep port 3.
    const Case kCases[] = {{false, {3, 3, 7, 3, 3}}, {true, {3, 3, 7, 7, 7}}};
    for (const Case& c : kCases) {
        for (int t = 0; t < 5; ++t)
            Track(doc, t).SetPort(-1, 3);
        gAltDown = c.alt;
        // No track is expanded, so row 2 is track 2. This column opens its popup on a plain click,
        // with no need to hold the button.
        Click(2, CTrackView::kDevice);
        std::vector<int> ports;
        for (int t = 0; t < 5; ++t) {
            ports.push_back(Track(doc, t).GetPort(0));
            // A collapsed track passes the choice to its voices, so the first and the last checked
            // voice must agree.
            EXPECT_EQ(Track(doc, t).GetPort(7), Track(doc, t).GetPort(0)) << t;
        }
        EXPECT_EQ(ports, c.ports) << c.alt;
    }
}

TEST_F(TrackViewTest, OneStrokeDownTheMuteColumnMutesOnlyTheUnmuted)
{
    CZinDoc* doc = OpenTracks(5);
    ASSERT_NE(doc, nullptr);
    // Track 1 is muted beforehand: a stroke that flipped each row it crossed would unmute it.
    Track(doc, 1).Rec().trackFlags |= kTrackMuted;
    QWidget* grid = View().GetWidget();
    const int x = View().GetCellRect(0, CTrackView::PositionOf(CTrackView::kMute)).left + 4;
    int reads = 0;
    CMouseState::SetSource(
        [&] {
            CMouseState::TSample sample;
            // The pointer moves down one row every two reads: reads 0 and 1 are on row 0, reads 2
            // and 3 on row 1, and from read 6 on it rests on row 3. The button is up from read 12,
            // so row 4 is never reached and stays unmuted.
            const int row = std::min(reads / 2, 3);
            sample.screenPos = grid->mapToGlobal(QPoint(x, row * CTrackView::kRowHeight + 8));
            sample.leftDown = reads < 12;
            ++reads;
            return sample;
        },
        [](QPoint) {});
    Click(0, CTrackView::kMute);
    // The source refers to local variables of this test, so it must be removed before they go out
    // of scope.
    CMouseState::SetSource({});
    const bool muted[] = {true, true, true, true, false};
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ((Track(doc, t).Rec().trackFlags & kTrackMuted) != 0, muted[t]) << t;
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TrackViewTest, StemCyclesThroughItsThreeSettings)
{
    CZinDoc* doc = OpenTracks(1);
    ASSERT_NE(doc, nullptr);
    // From 0, three clicks give 1, 2 and 0 again, and each one must reach all the voices.
    Track(doc, 0).SetStemDirection(-1, 0);
    for (int expected : {1, 2, 0}) {
        Click(0, CTrackView::kStem);
        for (int v = 0; v < kTrackVoices; ++v)
            EXPECT_EQ(Track(doc, 0).GetStemDirection(v), expected);
    }
}

TEST_F(TrackViewTest, AMovedVolumeColumnStillEditsVolume)
{
    CZinDoc* doc = OpenTracks(1);
    ASSERT_NE(doc, nullptr);
    CTrackView::MoveColumn(CTrackView::PositionOf(CTrackView::kVolume), 11);
    EXPECT_EQ(CTrackView::PositionOf(CTrackView::kVolume), 11);
    EXPECT_EQ(CTrackView::PositionOf(CTrackView::kPatch), 10);
    // Moved to the far left, a column stops at position 2.
    CTrackView::MoveColumn(CTrackView::PositionOf(CTrackView::kStem), 0);
    EXPECT_EQ(CTrackView::PositionOf(CTrackView::kStem), 2);
    // The second move may have shifted the volume column again. The click finds it by kind, and
    // the typed value must still land in the volume.
    Click(0, CTrackView::kVolume);
    Type("55 ");
    EXPECT_EQ(Track(doc, 0).GetVolume(3), 55);
}

TEST_F(TrackViewTest, ArrowsMoveTheFieldToTheNextEditableRowAndWrap)
{
    CZinDoc* doc = OpenTracks(2);
    ASSERT_NE(doc, nullptr);
    Expand(doc, 1, 2); // rows: 0 track 0, 1 track 1 (expanded), 2 and 3 its voices
    struct Case
    {
        int from;
        UINT key;
        int to;
    };
    const Case kCases[] = {
        {3, CStdView::kCharDown, 0}, // wraps from the last row
        {0, CStdView::kCharDown, 2}, // the expanded track's row is passed over
        {0, CStdView::kCharUp, 3},   // wraps from the first row
        {2, CStdView::kCharUp, 0},
    };
    for (const Case& c : kCases) {
        Click(c.from, CTrackView::kVolume);
        ASSERT_NE(View().GetEditor(), nullptr) << c.from;
        m_window->OnKey(c.key, 0);
        EXPECT_EQ(View().GetClickedRow(), c.to) << c.from << " " << c.key;
        ASSERT_NE(View().GetEditor(), nullptr);
        EXPECT_EQ(ActiveNumeric, View().GetEditor());
        // The space closes the field that the arrow key opened, so the next case starts with its
        // own click.
        Type(" ");
    }
}

TEST_F(TrackViewTest, VoicesOnOnePortAndChannelTakeTheChosenValuesWhereSet)
{
    CZinDoc* doc = OpenTracks(3);
    ASSERT_NE(doc, nullptr);
    for (int t = 0; t < 3; ++t) {
        Track(doc, t).SetPort(-1, 2);
        Track(doc, t).SetChannel(-1, 4);
        Track(doc, t).SetVolume(-1, 50, false);
    }
    Track(doc, 1).SetVolume(-1, -1, false); // no volume: stays without one
    Track(doc, 2).SetChannel(-1, 5);        // another channel: not shared
    // 111 differs from the starting 50 and from the fake's usual 100, so it can only have come
    // from this popup.
    m_ports.chosenValue = 111;
    HoldMouse(true);
    Click(0, CTrackView::kVolume);
    HoldMouse(false);
    EXPECT_EQ(Track(doc, 0).GetVolume(0), 111);
    EXPECT_EQ(Track(doc, 1).GetVolume(0), -1);
    EXPECT_EQ(Track(doc, 2).GetVolume(0), 50);
}

TEST_F(TrackViewTest, HeaderResizeKeepsTheTitleWidthAndRebuildsTheList)
{
    CZinDoc* doc = OpenTracks(1);
    ASSERT_NE(doc, nullptr);
    CTVLabels& header = *View().GetHeader();
    const int position = CTrackView::PositionOf(CTrackView::kDevice);
    // FinishResize takes the x of the dragged edge, not a width, so the widths of the columns
    // before this one are added up first.
    int left = 0;
    for (int p = 0; p < position; ++p)
        left += CTrackView::Columns()[p].width;
    // An edge at left + 1 would make the column one pixel wide, so the minimum width is used
    // instead. The later drag to left + 200 is above the minimum and gives exactly 200.
    header.FinishResize(position, left + 1);
    EXPECT_EQ(CTrackView::Columns()[position].width, header.MinimumWidth(position));
    EXPECT_GT(CTrackView::Columns()[position].width, 4);
    header.FinishResize(position, left + 200);
    EXPECT_EQ(CTrackView::Columns()[position].width, 200);
    // The list must follow the header: its content is as wide as all the columns together.
    int total = 0;
    for (int p = 0; p < CTrackView::kColumns; ++p)
        total += CTrackView::Columns()[p].width;
    EXPECT_EQ(View().GetContentRect().right, total);
    // The size cursor only over a column's right edge.
    const int right = left + 200 - header.GetOffset();
    EXPECT_EQ(header.CursorAt(right - 1), CTVLabels::kSizeCursor);
    EXPECT_EQ(header.CursorAt(right - 20), 0);
}

} // namespace
