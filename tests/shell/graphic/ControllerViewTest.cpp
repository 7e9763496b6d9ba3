// The controller lane of the graphic window on a new piano score: its scale and grid per event
// type, the value scale beside it, the read-out, strokes of its tools sent as mouse events
// (controller, velocity, tempo line, erase), selecting values, scrolling and the grid-size box.
#include "shell/ScoreWindowFixture.h"

#include "editing/BarFill.h"
#include "editing/LaneValues.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/TrkBar.h"
#include "notation/Data.h"
#include "notation/RawNote.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/RealNameList.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/SystemInput.h"
#include "platform/ui/UiDefs.h"
#include "resources/CommandIds.h"
#include "shell/graphic/ControllerLabelView.h"
#include "shell/graphic/ControllerView.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/graphic/PianoRollViewFrame.h"
#include "shell/graphic/TimeRulerView.h"
#include "shell/graphic/ValueTool.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// As in MFC, the high byte of a scroll code carries the vertical request and the low byte the
// horizontal one. 0xFF matches no horizontal request, so only the vertical position moves. The
// position passed with it on the tempo lane is 500 minus the wanted top value.
constexpr UINT kLaneThumb = UINT(SB_THUMBPOSITION << 8) | 0xFF;

// Each test starts with a new document and a shown graphic window. Strokes reach the lane's widget
// as Qt mouse events, and results are mostly read back from the score's own items, so a test
// covers the way from pixel to stored event.
class ControllerViewTest : public ScoreWindowTest
{
protected:
    // A fatal failure here skips the test body, but GoogleTest still runs TearDown, which
    // therefore has to cope with members that were not yet set.
    void SetUp() override
    {
        ScoreWindowTest::SetUp();
        m_doc = OpenNew();
        ASSERT_NE(m_doc, nullptr);
        m_graphic = std::make_unique<CGraphicWndMgr>();
        ASSERT_TRUE(m_graphic->Create(m_frame.get()));
        m_graphic->SetDocument(m_doc);
        m_graphic->Show();
        Pump();
        // The tests send fixed pixel positions and compare rows and columns, so a lane laid out
        // too small stops here instead of showing up later as a wrong value.
        ASSERT_GE(Lane().GetClientHeight(), 100);
        ASSERT_GE(Lane().GetClientWidth(), 300);
    }
    // The order matters: the lane first drops its box pointers, then the boxes go while their
    // parent frame still exists, then the window, and last the base fixture with the document.
    void TearDown() override
    {
        // Either pointer is null when SetUp stopped early, and Lane() dereferences the frame
        // without a check.
        if (m_graphic && m_graphic->GetFrame())
            Lane().SetBoxes(nullptr, nullptr, nullptr, nullptr);
        for (auto& box : m_boxes)
            box.reset();
        m_graphic.reset();
        ScoreWindowTest::TearDown();
    }

    // The frame's four tool-bar boxes, made here and given to the lane as the frame gives them.
    void ConnectBoxes()
    {
        // This order is also the argument order of SetBoxes, so index 0 is the event type, 1 the
        // controller, 2 the track and 3 the grid size.
        const UINT ids[4] = {CControllerView::kBoxEventType, CControllerView::kBoxController,
                             CControllerView::kBoxTrack, CControllerView::kBoxGridSize};
        for (int n = 0; n < 4; ++n) {
            m_boxes[std::size_t(n)] = std::make_unique<CComboBox>();
            // The controller box has an edit field.
            const DWORD style =
                ids[n] == CControllerView::kBoxController ? CBS_DROPDOWN | CBS_SORT : DWORD(0);
            // A fatal failure returns from this helper alone, so SetBoxes is skipped and the
            // calling test goes on to its own null check of the box it uses.
            ASSERT_TRUE(m_boxes[std::size_t(n)]->Create(style, RECT{0, 0, 120, 200},
                                                        m_graphic->GetFrame(), ids[n]));
        }
        // The lane gets plain pointers; ownership stays in m_boxes, which is why TearDown has to
        // clear them in the lane before it destroys the boxes.
        Lane().SetBoxes(m_boxes[0].get(), m_boxes[1].get(), m_boxes[2].get(), m_boxes[3].get());
    }
    CControllerView& Lane() { return *m_graphic->GetFrame()->GetControllerView(); }
    CControllerLabelView& Label() { return *m_graphic->GetFrame()->GetControllerLabel(); }
    CScore& Score() { return m_doc->GetScore(); }

    // Qt separates the button that caused an event from those held afterwards. A press has left
    // for both, a release has left as cause and none held, and a move has no cause but left held.
    // A move sent without a press before it also reports left as held.
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QWidget* widget = Lane().GetWidget();
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, keys);
        // sendEvent delivers at once, so the lane's handler has returned before the local event
        // goes out of scope.
        QCoreApplication::sendEvent(widget, &event);
    }
    // A stroke through the points, pressed at the first and released at the last.
    void Stroke(const std::vector<QPoint>& points, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The list must not be empty, since front() and back() need an element. A single point
        // gives a press and a release with no move between them, which is a click.
        Mouse(QEvent::MouseButtonPress, points.front(), keys);
        for (std::size_t i = 1; i < points.size(); ++i)
            Mouse(QEvent::MouseMove, points[i], keys);
        Mouse(QEvent::MouseButtonRelease, points.back(), keys);
        Pump();
    }
    void Fill(const char* items)
    {
        std::string why;
        ASSERT_TRUE(FillTrkBar(*Score().GetTrkBar(0, 0), items, why, false)) << why;
    }
    void AddEvent(int type, int controller, int stored, int time)
    {
        // The value goes in as stored, without the lane's conversion for display. The time counts
        // from the start of bar 0 and must fit in 16 bits. The insert does not go through a
        // command sent to the document.
        ASSERT_NE(CLaneValues::InsertDataEvent(*Score().GetTrkBar(0, 0), type, controller, stored,
                                               int16_t(time)),
                  nullptr);
    }
    // The live items of track 0 the lane shows: time and value.
    std::vector<std::pair<int, int>> Shown()
    {
        // Entries come in list order, bar after bar, not sorted by time. A chord gives one entry
        // per head, so three heads make three pairs, each with its own start offset added to the
        // item's time.
        std::vector<std::pair<int, int>> found;
        const CLaneValues lane = Lane().GetLane();
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            const int start = int(Score().GetBar(b)->GetStartTick());
            for (CBarItem* item = Score().GetTrkBar(0, b)->GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                // Items marked as deleted can still be linked in the list, so without this test an
                // erased event would count as live.
                if (item->IsDeleted() || !lane.IsShownEvent(*item))
                    continue;
                const int heads = item->IsNoteOrRawNote() ? item->As<CRawNote>().GetHeadCount() : 1;
                for (int head = 0; head < heads; ++head) {
                    int value = 0;
                    lane.GetEventValue(*item, head, value);
                    const int offset = item->IsNoteOrRawNote()
                                           ? item->As<CRawNote>().GetHead(head).startOffset
                                           : 0;
                    found.emplace_back(start + item->Rec().time + offset, value);
                }
            }
        }
        return found;
    }
    std::vector<std::pair<int, int>> TempoMarks()
    {
        std::vector<std::pair<int, int>> found;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            // Tempo marks belong to the bar of the score, not to a track's bar, so Shown() cannot
            // find them. The list pointer may be null, which the loop condition catches.
            CItemArray* list = Score().GetBar(b)->GetItems();
            for (int16_t i = 0; list && i < list->GetCount(); ++i) {
                auto* item = static_cast<CBarItem*>(list->GetAt(i));
                if (!item->IsDeleted() && item->IsTempo())
                    found.emplace_back(int(Score().GetBar(b)->GetStartTick()) + item->Rec().time,
                                       item->GetValue());
            }
        }
        return found;
    }
    int32_t TickAt(int x) { return Lane().GetLeftTick() + Lane().PixelsToTicks(x); }
    // The top value lies on row 0 and values fall downwards. With a top of 127 and one value per
    // row, value 100 is on row 27. The result depends on the present scroll position, so take it
    // after any scrolling.
    int YOf(int value) { return Lane().ValueToPixels(Lane().GetTopValue() - value); }

    CZinDoc* m_doc = nullptr;
    std::unique_ptr<CGraphicWndMgr> m_graphic;
    // Empty unless a test calls ConnectBoxes.
    std::array<std::unique_ptr<CComboBox>, 4> m_boxes;
};

TEST_F(ControllerViewTest, ScaleGridAndLabelsFollowTheEventType)
{
    struct Case
    {
        int type;
        int top;
        int valueScale;
        std::vector<int> gridValues;
        std::vector<std::string> labels;
    };
    // The wheel lane packs 128 values into a pixel row, so its 16384 values take the same 128 rows
    // as a 7-bit lane. Its labels are signed around 8192: 12288 reads 4096 and 0 reads -8192. In
    // each case the inner labels come first, rising, then the top and then the bottom one.
    const Case cases[] = {
        {CLaneValues::kVelocity, 127, 1, {0, 32, 64, 96}, {"32 ", "64 ", "96 ", "127 ", "0 "}},
        {CLaneValues::kWheel,
         16383,
         128,
         {0, 4096, 8192, 12288},
         {"-4096 ", "0 ", "4096 ", "8191 ", "-8192 "}},
        {CLaneValues::kTempo,
         500,
         1,
         {0, 50, 100, 450, 500},
         {"50 ", "100 ", "150 ", "200 ", "250 ", "300 ", "350 ", "400 ", "450 ", "500 ", "0 "}},
    };
    for (const Case& c : cases) {
        // Set directly, the tempo lane starts at the top of its range, 500. Choosing it through
        // the box centres the score's tempo instead, as a later test checks.
        Lane().SetEventType(c.type);
        EXPECT_EQ(Lane().GetTopValue(), c.top) << c.type;
        EXPECT_EQ(Label().GetTopValue(), c.top) << c.type;
        EXPECT_EQ(Lane().GetValueScale(), c.valueScale) << c.type;

        CRecordingDC laneDC;
        Lane().OnDraw(&laneDC);
        for (int v : c.gridValues) {
            const int y = YOf(v);
            // Other recorded lines do not matter here: it is enough that one two-point line runs
            // left to right at exactly this row. The labels below are compared as a whole, order
            // and trailing spaces included.
            bool found = false;
            for (const TDrawRecord& r : laneDC.GetRecords())
                found |= r.kind == TDrawRecord::kLine && r.points.size() == 2 &&
                         r.points[0].y == y && r.points[1].y == y && r.points[0].x < r.points[1].x;
            EXPECT_TRUE(found) << "type " << c.type << " grid line at value " << v;
        }

        CRecordingDC labelDC;
        Label().OnDraw(&labelDC);
        std::vector<std::string> texts;
        for (const TDrawRecord& r : labelDC.GetRecords())
            if (r.kind == TDrawRecord::kText)
                texts.push_back(r.text);
        EXPECT_EQ(texts, c.labels) << "type " << c.type;
    }
    // A 7-bit lane at the top: the top pixel row reads 127.
    Lane().SetEventType(CLaneValues::kControl);
    EXPECT_EQ(Lane().YToValue(0), 127);
    EXPECT_EQ(Lane().YToValue(127), 0);
}

TEST_F(ControllerViewTest, WheelReadOutIsTheBendTheDrawToolStores)
{
    Lane().SetEventType(CLaneValues::kWheel);
    const QPoint at(100, 20);
    Mouse(QEvent::MouseMove, at);
    // The lane's value is unsigned, while the read-out and GetEventValue give a signed bend, so
    // the offset is taken off before comparing.
    const int shown = Lane().YToValue(at.y()) - 8191;
    // The leading newline ties the match to the start of a line in the tip, so the same digits
    // inside another number do not count.
    EXPECT_NE(Lane().GetLastTip().find("\n" + std::to_string(shown)), std::string::npos)
        << Lane().GetLastTip();
    // Press, move and release at one spot must leave a single event, not one per mouse event.
    Stroke({at, at});
    const std::vector<std::pair<int, int>> expected = {{int(TickAt(at.x())), shown}};
    EXPECT_EQ(Shown(), expected);
}

TEST_F(ControllerViewTest, ControllerStrokeReplacesItsSpanWithOneEventPerChange)
{
    Lane().SetEventType(CLaneValues::kControl);
    Lane().ApplyControllerText("7");
    ASSERT_EQ(Lane().GetController(), 7);
    const int32_t first = TickAt(40);
    const int32_t last = TickAt(90);
    AddEvent(CLaneValues::kControl, 7, 5, int(first - 10)); // before the stroke: stays
    AddEvent(CLaneValues::kControl, 7, 6, int(first + 10)); // inside: replaced
    AddEvent(CLaneValues::kControl, 8, 7, int(first + 20)); // another controller
    // Only two of the three events count, because the lane shows just its chosen controller. The
    // event of controller 8 is left out.
    const auto before = Shown();
    ASSERT_EQ(before.size(), 2u);

    // Columns 40 and 50 at one height, 60 and 90 at others: the second is no change.
    Stroke({{40, 27}, {50, 27}, {60, 47}, {90, 7}});
    // A row r stores 127 - r, so rows 27, 47 and 7 give 100, 80 and 120. The value 6 inside the
    // span is gone, and the one ten ticks before it stays.
    const std::vector<std::pair<int, int>> expected = {
        {int(first - 10), 5}, {int(first), 100}, {int(TickAt(60)), 80}, {int(last), 120}};
    EXPECT_EQ(Shown(), expected);

    // Escape abandons a stroke.
    Mouse(QEvent::MouseButtonPress, {40, 100});
    Mouse(QEvent::MouseMove, {90, 100});
    // The release that follows must find no stroke to store. Otherwise row 100 would write the
    // value 27 over the span.
    Lane().OnKeyDown(VK_ESCAPE, 0);
    Mouse(QEvent::MouseButtonRelease, {90, 100});
    EXPECT_EQ(Shown(), expected);

    // One undo brings back the state before the whole first stroke. It also shows that the
    // abandoned stroke left no undo step of its own, which this command would have taken back
    // instead.
    m_doc->DoCommand(kCmdUndo);
    EXPECT_EQ(Shown(), before);
}

TEST_F(ControllerViewTest, VelocityStrokeCreatesNothingAndGapsTakeTheLeftValue)
{
    Fill("n60 n62 n64 n65");
    // The margins of five pixels put the press just before the note at tick 480 and the release
    // just after the one at 1440, so the note at 0 lies outside the stroke.
    const int x1 = Lane().TicksToPixels(480) - 5;
    const int x2 = Lane().TicksToPixels(1440) + 5;
    const auto itemsBefore = Shown().size();
    // Pressed at velocity 100 left of the second note, then one jump past the fourth at 50.
    Stroke({{x1, YOf(100)}, {x2, YOf(50)}});
    // The columns skipped by the jump keep the value on their left, so the notes at 480, 960 and
    // 1440 all get 100. There is no slope towards 50, which applies only at the last column, where
    // no note starts. The first note keeps its 64.
    const std::vector<std::pair<int, int>> expected = {
        {0, 64}, {480, 100}, {960, 100}, {1440, 100}};
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(Shown().size(), itemsBefore);

    // A tool chosen during a drag ends it without a change; the erase tool does nothing on the
    // velocity lane.
    Mouse(QEvent::MouseButtonPress, {x1, YOf(10)});
    Lane().SetTool(kCmdLineTool);
    // Were the drag still alive, this release would set velocity 10 on the last three notes.
    Mouse(QEvent::MouseButtonRelease, {x2, YOf(10)});
    EXPECT_EQ(Shown(), expected);
    Lane().SetTool(kCmdEraseTool);
    // This stroke passes over all four notes, so any effect of the erase tool would show as a
    // missing note or a changed velocity.
    Stroke({{0, 10}, {x2, 10}});
    EXPECT_EQ(Shown(), expected);
}

TEST_F(ControllerViewTest, AHeadPastTheStrokesLastColumnTakesItsRow)
{
    // At 1000 pixels a quarter column 12 is tick 6, and tick 6 lies at column 13.
    m_graphic->GetFrame()->GetRuler()->SetScale(1000);
    // With 480 ticks to a quarter, column 12 is 5.76 ticks, rounded to 6, and tick 6 is 12.5
    // pixels, rounded to 13. Converting there and back is therefore not exact.
    ASSERT_EQ(Lane().PixelsToTicks(12), 6);
    ASSERT_EQ(Lane().TicksToPixels(6), 13);
    Fill("@6 n60");
    // The stroke ends on column 12, so its time reaches tick 6 although the note is drawn one
    // column further right. The note must take the last row's 90, neither keeping its velocity nor
    // getting the 20 of the press.
    Stroke({{5, YOf(20)}, {12, YOf(90)}});
    const std::vector<std::pair<int, int>> expected = {{6, 90}};
    EXPECT_EQ(Shown(), expected);
}

TEST_F(ControllerViewTest, EraseRemovesTheLanesEventsInTheStrokesTimeWhateverTheirValues)
{
    Lane().SetEventType(CLaneValues::kChannelPressure);
    // The values 0 and 127 are the ends of the range, on rows 127 and 0. The stroke runs between
    // rows 100 and 5 and so never touches either row; only its columns 15 to 35 decide what goes.
    AddEvent(CLaneValues::kChannelPressure, 0, 0, int(TickAt(20)));
    AddEvent(CLaneValues::kChannelPressure, 0, 127, int(TickAt(30)));
    AddEvent(CLaneValues::kChannelPressure, 0, 64, int(TickAt(80)));
    Lane().SetTool(kCmdEraseTool);
    Stroke({{15, 100}, {35, 5}});
    const std::vector<std::pair<int, int>> expected = {{int(TickAt(80)), 64}};
    EXPECT_EQ(Shown(), expected);
}

TEST_F(ControllerViewTest, TempoLineWritesAMarkOnlyPastFourFromTheLast)
{
    Lane().SetEventType(CLaneValues::kTempo);
    Lane().OnScroll(kLaneThumb, 500 - 150, true);
    // With the top at 150 a row y means tempo 150 - y, which the rows in the strokes below rely
    // on.
    ASSERT_EQ(Lane().GetTopValue(), 150);
    // From tempo 100 at x 0 up to 120 at x 100: rows 50 down to 30.
    const std::vector<std::pair<int, int>> line = {{int(TickAt(0)), 100},
                                                   {int(TickAt(25)), 105},
                                                   {int(TickAt(50)), 110},
                                                   {int(TickAt(75)), 115},
                                                   {int(TickAt(100)), 120}};
    // Free hand, every change of height is a mark.
    const std::vector<std::pair<int, int>> freehand = {
        {int(TickAt(0)), 100}, {int(TickAt(50)), 102}, {int(TickAt(100)), 120}};
    struct Case
    {
        UINT tool;
        Qt::KeyboardModifiers keys;
        const std::vector<std::pair<int, int>>* marks;
    };
    // Shift turns the draw tool into the line tool. The line runs from 100 to 120 over 100
    // columns, one step per five columns: 104 at column 20 is only four away, 105 at column 25 is
    // the first past four. It ignores the middle point, while free hand stores its 102 although
    // that is just two from 100.
    const Case cases[] = {
        {kCmdLineTool, Qt::NoModifier, &line},
        {kCmdDrawTool, Qt::ShiftModifier, &line},
        {kCmdDrawTool, Qt::NoModifier, &freehand},
    };
    const auto before = TempoMarks();
    for (const Case& c : cases) {
        Lane().SetTool(int(c.tool));
        Stroke({{0, 50}, {50, 48}, {100, 30}}, c.keys);
        EXPECT_EQ(TempoMarks(), *c.marks) << c.tool << " " << int(c.keys);
        // Each case must start from the same marks, so the stroke is undone before the next one.
        m_doc->DoCommand(kCmdUndo);
        EXPECT_EQ(TempoMarks(), before);
    }
}

TEST_F(ControllerViewTest, ChoosingTempoCentresTheTempoAndLinesScrollTenAtATime)
{
    ConnectBoxes();
    CComboBox* box = Lane().GetEventTypeBox();
    ASSERT_NE(box, nullptr);
    // The event type constant serves as the entry's index in the box, so the entries have to keep
    // the order of those constants.
    box->ChooseEntry(CLaneValues::kTempo);
    Pump();
    ASSERT_TRUE(Lane().IsTempoLane());
    const int tempo = Score().GetBar(0)->Rec().tempo;
    EXPECT_EQ(Lane().YToValue(Lane().GetClientHeight() / 2), tempo);
    EXPECT_EQ(Label().GetTopValue(), Lane().GetTopValue());

    // Lines of 10 quarter notes a minute, up to the top of the range; the value scale follows.
    const UINT lineUp = UINT(SB_LINEUP << 8) | 0xFF;
    const UINT lineDown = UINT(SB_LINEDOWN << 8) | 0xFF;
    Lane().OnScroll(kLaneThumb, 500 - 400, true);
    Lane().OnScroll(lineDown, 0, true);
    EXPECT_EQ(Lane().GetTopValue(), 390);
    Lane().OnScroll(lineUp, 0, true);
    EXPECT_EQ(Lane().GetTopValue(), 400);
    // From a top of 495 a full line would reach 505, so the step is cut to 500. The next line up
    // cannot move anything, and OnScroll reports that by returning false.
    Lane().OnScroll(kLaneThumb, 500 - 495, true);
    Lane().OnScroll(lineUp, 0, true);
    EXPECT_EQ(Lane().GetTopValue(), 500);
    EXPECT_FALSE(Lane().OnScroll(lineUp, 0, true));
    // The value scale takes the same scroll codes itself, with the same steps of ten.
    Label().OnScroll(kLaneThumb, 500 - 400, true);
    Label().OnScroll(lineDown, 0, true);
    EXPECT_EQ(Label().GetTopValue(), 390);
}

TEST_F(ControllerViewTest, ClickSelectsAValueAndACtrlBandTogglesTheOthers)
{
    Lane().SetEventType(CLaneValues::kChannelPressure);
    for (int x : {50, 100, 150})
        AddEvent(CLaneValues::kChannelPressure, 0, 100, int(TickAt(x)));
    // This collects times within the first bar, which equal score ticks because that bar starts at
    // tick 0.
    auto selected = [&] {
        std::vector<int> times;
        for (CBarItem* item = Score().GetTrkBar(0, 0)->GetItems(); !item->IsEnd();
             item = item->GetNext())
            if (!item->IsDeleted() && (item->Rec().flags & kItemSelected))
                times.push_back(item->Rec().time);
        return times;
    };
    Lane().SetTool(kCmdSelectTool);
    // A click at value 50 is well below the event's own height of 100 and still selects it.
    Stroke({{100, YOf(50)}});
    EXPECT_EQ(selected(), std::vector<int>{int(TickAt(100))});

    // A Ctrl band over all three: the selected one goes off, the other two come on.
    Stroke({{40, 5}, {160, Lane().GetClientHeight() - 2}}, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<int>{int(TickAt(50)), int(TickAt(150))}));

    // A plain band replaces the selection; one above the values takes none of them.
    Stroke({{90, 5}, {110, Lane().GetClientHeight() - 2}});
    EXPECT_EQ(selected(), std::vector<int>{int(TickAt(100))});
    // The band crosses all three columns but ends at value 110, above the events' 100. Unlike
    // erasing, selecting by band looks at the height too, and the empty result still clears the
    // old selection.
    Stroke({{40, 5}, {160, YOf(110)}});
    EXPECT_TRUE(selected().empty());
}

TEST_F(ControllerViewTest, ControllerTextIsANameOfTheInstrumentOrANumberInRange)
{
    // The instrument on the track's port and channel names controller 7.
    CInstrument* instrument = GetInstrumentFor(0, 0);
    ASSERT_NE(instrument, nullptr);
    CNameList* given = instrument->GetControllerList();
    CRealNameList names(128, "Lane names", nullptr);
    ASSERT_TRUE(names.SetEntry(7, "Volume"));
    // The list is a local of this test, so the instrument must get its former list back before the
    // test returns, or it would keep a pointer to a destroyed object.
    instrument->SetControllerList(&names);
    Lane().SetEventType(CLaneValues::kControl);
    ASSERT_EQ(Lane().GetControllerList(), &names);

    struct Case
    {
        const char* text;
        int controller;
        const char* shown;
    };
    // The cases build on each other: a rejected text leaves the controller at the 64 set by the
    // first. A name matches in any letter case but is shown as the instrument spells it, and 0 is
    // a valid number, not a missing one.
    const Case cases[] = {
        {"64", 64, "64"}, {"200", 64, "64"},       {"-1", 64, "64"}, {"abc", 64, "64"},
        {"", 64, "64"},   {"VOLUME", 7, "Volume"}, {"0", 0, "0"},
    };
    for (const Case& c : cases) {
        Lane().ApplyControllerText(c.text);
        EXPECT_EQ(Lane().GetController(), c.controller) << c.text;
        EXPECT_EQ(Lane().GetControllerText(), c.shown) << c.text;
    }
    instrument->SetControllerList(given);
}

TEST_F(ControllerViewTest, ControllerTypedIntoTheBoxAppliesOnEnter)
{
    // The instrument on the track's port and channel names controller 7 only.
    CInstrument* instrument = GetInstrumentFor(0, 0);
    ASSERT_NE(instrument, nullptr);
    CNameList* given = instrument->GetControllerList();
    CRealNameList names(128, "Lane names", nullptr);
    ASSERT_TRUE(names.SetEntry(7, "Volume"));
    instrument->SetControllerList(&names);

    ConnectBoxes();
    CComboBox* box = Lane().GetControllerBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsEditable());
    Lane().GetEventTypeBox()->ChooseEntry(CLaneValues::kControl);
    Pump();
    ASSERT_EQ(Lane().GetEventType(), CLaneValues::kControl);
    EXPECT_EQ(box->GetWindowText(), "0");
    EXPECT_EQ(box->GetCount(), 1); // the instrument's one name

    // The user empties the field, types, then presses Enter or Esc.
    // The keys go where a user's keys go: to the focus widget of the active window.
    auto type = [&](const char* text, int key) {
        // The fatal checks in this lambda leave only the lambda, so the loop below still compares
        // the controller and the field after a failed key.
        box->SetWindowText("");
        box->GetCombo()->window()->activateWindow();
        box->GetCombo()->setFocus();
        ASSERT_TRUE(CSystemInput::Type(QString::fromLatin1(text)));
        EXPECT_EQ(box->GetWindowText(), text);
        // Key_Enter is the key on the number pad and Key_Return the main one. The modifier makes
        // the first look as it does from a real keyboard, and both must apply the text.
        ASSERT_TRUE(CSystemInput::Key(
            key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
        Pump();
    };
    struct Case
    {
        const char* text;
        int key;
        int controller;
        const char* shown;
    };
    // The order counts here as well: the dropped 12 and the rejected 300 both fall back to the 11
    // applied by the first case.
    const Case cases[] = {
        {"11", Qt::Key_Return, 11, "11"}, // a number switches the lane
        {"12", Qt::Key_Escape, 11, "11"}, // Esc drops what was typed
        {"300", Qt::Key_Enter, 11, "11"}, // out of range: the field shows the controller again
        {"volume", Qt::Key_Return, 7, "Volume"}, // a name, letter case ignored
        {"4", Qt::Key_Return, 4, "4"},
    };
    for (const Case& c : cases) {
        type(c.text, c.key);
        EXPECT_EQ(Lane().GetController(), c.controller) << c.text;
        EXPECT_EQ(box->GetWindowText(), c.shown) << c.text;
        EXPECT_EQ(Lane().GetControllerEditText(), c.shown) << c.text;
    }
    instrument->SetControllerList(given);
}

TEST_F(ControllerViewTest, GridSizeSetsTheStepButNotWhetherSnappingIsOn)
{
    CTimeRulerView& ruler = *m_graphic->GetFrame()->GetRuler();
    // The starting state is read, not assumed, so the test holds whether snapping begins on or
    // off.
    const uint8_t enabled = ruler.GetSnapGrid().enabled;
    ConnectBoxes();
    CComboBox* box = Lane().GetGridBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCurSel(), 7); // Sixteenth, the starting 120
    box->ChooseEntry(5);            // Eighth
    // Steps are in ticks at 480 to a quarter: an eighth is 480 / 2 = 240, as the sixteenth before
    // it was 480 / 4 = 120.
    EXPECT_EQ(ruler.GetSnapGrid().step, 240);
    EXPECT_EQ(ruler.GetSnapGrid().enabled, enabled);
}

} // namespace
