// Score > MIDI Data (32875): the editor opened on the cursor's measure through the document's
// routing, strokes drawn through the dialog's own stroke handlers (and once through the mouse),
// what they insert, delete and set under each type, OK as one undoable step and Cancel as no
// change at all, the zooms, the read-outs and the drawn scale and graph.
#include "TaskFixture.h"

#include "editing/EditData.h"
#include "model/ItemArray.h"
#include "notation/Data.h"
#include "notation/DrawingContext.h"
#include "notation/RawNote.h"
#include "notation/Tempo.h"
#include "foundation/Strings.h"
#include "platform/CursorShape.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/MouseState.h"
#include "shell/dialogs/EditDataDlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using TDataDlg = CEditDataDlg;

// A data item reduced to plain numbers, so it stays valid when the item is deleted or the command
// undone.
struct TDataEvent
{
    int kind;
    int time;
    int data1;
    // The item's own reading of its value: for a pitch bend it is counted from the centre, so
    // 12288 on the graph is 4096 here.
    int value;
};

// Each test works inside the modal dialog through RunEditor and reads the score back after it has
// closed. Choosing a type comes before drawing, because the type decides the vertical scale that
// Stroke uses to turn values into pixels.
class EditDataTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        // The dialog keeps its tool, type and controller in globals from one opening to the next,
        // so they are set here; otherwise a test would start with the choices of the one before.
        gMidiDataTool = TDataDlg::kDraw;
        gMidiDataType = TDataDlg::kVelocity;
        gMidiDataController = 1;
        // Bar 1 (the cursor's) holds four quarter notes of velocity 64.
        Build({"tracks 1 bars 3", "0 1: n60 n62 n64 n65"});
        // Tick 1920 is four quarters of 480, the first tick of bar 1. The two checks make sure
        // that the cursor really got there, as the command edits the cursor's measure.
        Doc().SetCursorTime(1920);
        ASSERT_EQ(Doc().GetCursor().barIndex, 1);
        ASSERT_NE(Doc().GetCursor().trkBar, nullptr);
    }

    // Notes, controllers, pressure and pitch bends live in this track-bar; tempo changes are in
    // the measure's own list instead.
    CTrkBar& Store() { return *Score().GetTrkBar(0, 1); }
    CBar& Measure() { return *Score().GetBar(1); }

    // Runs the command; act is given the open dialog, and then OK (or Cancel) is pressed as a
    // user presses it.
    void RunEditor(const std::function<void(TDataDlg&)>& act, bool ok = true)
    {
        // The command does not return while the dialog is open, so the work is done by a timer
        // that fires inside the dialog's event loop. The lambda may hold locals by reference for
        // the same reason: this function is still waiting in Command.
        bool opened = false;
        QPointer<QTimer> timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = dynamic_cast<TDataDlg*>(CWnd::FromWidget(modal));
            // The timer keeps asking until the active modal window is this dialog and is fully set
            // up. Once the work has begun, opened keeps a later tick from starting it a second
            // time.
            if (!dialog || !dialog->IsInitialised() || opened)
                return;
            opened = true;
            timer->stop();
            act(*dialog);
            auto* button = qobject_cast<QPushButton*>(dialog->GetDlgItem(ok ? IDOK : IDCANCEL));
            ASSERT_NE(button, nullptr);
            // A disabled button ignores a click, which would leave the dialog open and the test
            // waiting without end. The failure is recorded and Cancel pressed instead.
            if (!button->isEnabled()) {
                ADD_FAILURE() << "OK is disabled";
                button = qobject_cast<QPushButton*>(dialog->GetDlgItem(IDCANCEL));
            }
            button->click();
        });
        timer->start();
        Command(kCmdMidiData);
        delete timer;
        // Catches a command that returned without ever showing the dialog, in which case none of
        // the checks in act would have run.
        EXPECT_TRUE(opened);
    }

    static void Choose(TDataDlg& dialog, int16_t combo, int16_t index)
    {
        // Setting the selection changes only what the list shows; the dialog acts on it when the
        // control's handler is run.
        dialog.SetComboSel(combo, index);
        dialog.RunControl(combo);
    }
    // A stroke through the points (ticks and values of the graph).
    static void Stroke(TDataDlg& dialog, std::vector<std::pair<int, int>> points)
    {
        // The conversion uses the zoom and scroll position of the moment, so the points mean the
        // same ticks and values at any scale. At least one point is needed, as the first begins
        // the stroke.
        auto at = [&](const std::pair<int, int>& p) {
            return QPoint(dialog.TickToX(p.first), dialog.ValueToY(p.second));
        };
        dialog.BeginStroke(at(points.front()));
        for (std::size_t n = 1; n < points.size(); ++n)
            dialog.TrackStroke(at(points[n]));
        dialog.EndStroke();
    }

    void AddData(int kind, int time, int data1, int data2)
    {
        // Inserted straight into the score without a task, so it adds no undo step and belongs to
        // the starting state.
        CBarItem* item = Store().InsertNewItem(uint8_t(kind), int16_t(time));
        ASSERT_NE(item, nullptr);
        item->As<CData>().SetBytes(uint8_t(data1), uint8_t(data2));
    }
    // The live data items in list order. Deleted ones may still be linked and are passed over.
    std::vector<TDataEvent> Events()
    {
        std::vector<TDataEvent> found;
        for (CBarItem* item = Store().GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsData())
                found.push_back({item->Header().kind, item->Rec().time,
                                 item->As<CData>().GetData1(), item->GetValue()});
        return found;
    }
    std::vector<CTempo*> Tempos()
    {
        std::vector<CTempo*> found;
        // A measure without items of its own may have no list at all, so the pointer is tested
        // before each use.
        CItemArray* list = Measure().GetItems();
        for (int16_t i = 0; list && i < list->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(list->GetAt(i));
            if (item && !item->IsDeleted() && item->IsTempo())
                found.push_back(&item->As<CTempo>());
        }
        return found;
    }
    // One value for each item of the bar, taken from its first head.
    std::vector<int> Velocities()
    {
        std::vector<int> found;
        for (CBarItem* item : Items(0, 1))
            found.push_back(item->As<CRawNote>().GetHead(0).velocity);
        return found;
    }
};

TEST(EditDataDlgFit, TheMeasureFitsTheGraphAtTheLargestZoomInStepsOfFive)
{
    struct Case
    {
        int barLength;
        int graphWidth;
        int zoom;
    };
    // A bar takes its ticks times the zoom over 100 in pixels. 1920 ticks need 288 at 15 and 384
    // at 20, so 300 pixels give 15 and 453 give 20, where 25 would need 480. 480 ticks at 60 need
    // 288, at 65 already 312. A bar of 100 ticks would fit at far more, but 100 is the ceiling.
    const Case kCases[] = {
        {1920, 300, 15}, {1920, 453, 20}, {480, 300, 60},
        {100, 300, 100}, {1920, 384, 15}, // 384 pixels at 20 is not narrower
        {32000, 300, 5},                  // never below 5
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CEditDataDlg::FitZoom(c.barLength, c.graphWidth), c.zoom)
            << c.barLength << " in " << c.graphWidth;
}

TEST_F(EditDataTest, ItOpensOnTheCursorsMeasureWithOkDisabled)
{
    EXPECT_TRUE(IsCommandRouted(kCmdMidiData));
    RunEditor(
        [&](TDataDlg& dialog) {
            // The measure and the track are shown counted from one, so bar index 1 reads as 2.
            EXPECT_EQ(dialog.GetDlgItemText(TDataDlg::kMeasureNumber), "2");
            EXPECT_EQ(dialog.GetDlgItemText(TDataDlg::kTrackName), "1");
            const QRect graph = dialog.GetGraphRect();
            EXPECT_EQ(dialog.GetHorizontalZoom(), CEditDataDlg::FitZoom(1920, graph.width()));
            EXPECT_EQ(dialog.GetVerticalZoom(), 150);
            // Nothing has been drawn yet, so there is nothing to confirm. The controller list is
            // disabled too, as the type is velocity.
            EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
            EXPECT_FALSE(dialog.GetDlgItem(TDataDlg::kControllerCombo)->isEnabled());
            EXPECT_EQ(dialog.ListGetCount(TDataDlg::kControllerCombo), 128);
            EXPECT_EQ(dialog.ListGetText(TDataDlg::kControllerCombo, 7), "Volume");
            // A graph 300 pixels wide shows the 1920 ticks at 15 percent.
            dialog.SetItemRect(TDataDlg::kGraph,
                               QRect(graph.topLeft(), QSize(300, graph.height())));
            // Moving the control does not refit the scale by itself; MeasureGraph reads the new
            // rectangle and chooses the zoom again.
            dialog.MeasureGraph();
            EXPECT_EQ(dialog.GetHorizontalZoom(), 15);
        },
        false);
    EXPECT_EQ(Doc().GetUndoCount(), 0);
}

TEST_F(EditDataTest, ALevelStrokeInsertsOneEventAtItsFirstColumn)
{
    struct Case
    {
        int16_t type;
        int value;       // drawn
        int kind;        // inserted
        int storedValue; // as the item gives it
    };
    // The wheel is drawn on an axis from 0 to 16383 with its centre at 8192, so 12288 is stored as
    // 12288 - 8192 = 4096. The other two types store the value as drawn.
    const Case kCases[] = {
        {TDataDlg::kControl, 100, CData::kController, 100},
        {TDataDlg::kChannelPressure, 40, CData::kChannelPressure, 40},
        {TDataDlg::kWheel, 12288, CData::kPitchBend, 4096},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        const TBytes before = Saved();
        RunEditor([&](TDataDlg& dialog) {
            Choose(dialog, TDataDlg::kTypeCombo, c.type);
            // Chosen for every type, though only a controller event carries the number; that is
            // why data1 is checked for that case alone.
            Choose(dialog, TDataDlg::kControllerCombo, 7);
            // All three points have the same value, and an event is needed only where the value
            // changes, so just the one at tick 0 is expected.
            Stroke(dialog, {{0, c.value}, {480, c.value}, {900, c.value}});
            EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        });
        const std::vector<TDataEvent> events = Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.kind);
        EXPECT_EQ(events[0].time, 0);
        EXPECT_EQ(events[0].value, c.storedValue);
        if (c.kind == CData::kController) {
            EXPECT_EQ(events[0].data1, 7);
        }
        // Undone before the next case, which would otherwise count this event among its own.
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), before);
    }
    EXPECT_EQ(gMidiDataController, 7); // kept for the next opening
}

TEST_F(EditDataTest, ALevelStrokeUnderTempoInsertsOneHiddenTempoChange)
{
    RunEditor([&](TDataDlg& dialog) {
        Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kTempo);
        // Choosing tempo changes the vertical zoom from the 150 used for velocity to 50, so the
        // stroke is converted at the new scale.
        EXPECT_EQ(dialog.GetVerticalZoom(), 50);
        Stroke(dialog, {{480, 120}, {1200, 120}});
    });
    const std::vector<CTempo*> tempos = Tempos();
    ASSERT_EQ(tempos.size(), 1u);
    EXPECT_EQ(tempos[0]->Rec().item.time, 480);
    // The value and the quarter tempo agree only because the inserted change counts in quarters.
    EXPECT_EQ(tempos[0]->GetValue(), 120);
    EXPECT_EQ(tempos[0]->GetQuarterTempo(), 120);
    // The change affects playback without putting a visible mark in the score.
    EXPECT_FALSE(tempos[0]->IsMarkShown());
    EXPECT_EQ(Doc().GetUndoCount(), 1);
}

TEST_F(EditDataTest, AStrokeInTheMarginsOnlyDeletes)
{
    AddData(CData::kController, 0, 7, 50);
    // Left margin (before tick 0) and right margin (from the bar length on).
    for (const std::pair<int, int>& margin : {std::pair{-110, -20}, std::pair{1920, 2020}}) {
        const int from = margin.first;
        const int to = margin.second;
        SCOPED_TRACE(from);
        RunEditor([&](TDataDlg& dialog) {
            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kControl);
            Choose(dialog, TDataDlg::kControllerCombo, 7);
            // A sloping stroke, which inside the measure would insert a row of events; in a margin
            // it must insert none.
            Stroke(dialog, {{from, 90}, {to, 30}});
        });
        const std::vector<TDataEvent> events = Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].value, 50);
    }
    // Each OK after a stroke counts as a step, even though neither stroke changed an event.
    EXPECT_EQ(Doc().GetUndoCount(), 2);
}

TEST_F(EditDataTest, TheEraserDeletesOnlyTheTypesEventsInItsRange)
{
    AddData(CData::kController, 0, 7, 50);    // goes
    AddData(CData::kController, 240, 10, 50); // another controller
    AddData(CData::kKeyPressure, 240, 7, 50); // another kind with the same first byte
    AddData(CData::kController, 1440, 7, 50); // beyond the stroke
    RunEditor([&](TDataDlg& dialog) {
        Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kControl);
        Choose(dialog, TDataDlg::kControllerCombo, 7);
        // The tool buttons have consecutive ids, so adding the tool's number to the first gives
        // the button to press.
        dialog.RunControl(TDataDlg::kDrawButton + TDataDlg::kErase);
        Stroke(dialog, {{0, 60}, {700, 60}});
    });
    std::vector<int> times;
    for (const TDataEvent& event : Events())
        times.push_back(event.time);
    // Two events remain at 240, the other controller and the key pressure: to be erased, an event
    // has to match in kind, in controller number and in time.
    EXPECT_EQ(times, (std::vector<int>{240, 240, 1440}));
}

TEST_F(EditDataTest, EraseUnderVelocityChangesNothingButEnablesOk)
{
    const TBytes before = Saved();
    RunEditor([&](TDataDlg& dialog) {
        dialog.RunControl(TDataDlg::kDrawButton + TDataDlg::kErase);
        // A velocity belongs to its note and cannot be deleted on its own, so the eraser finds
        // nothing to do, yet the stroke still marks the dialog as modified.
        Stroke(dialog, {{0, 10}, {1900, 10}});
        EXPECT_TRUE(dialog.IsModified());
    });
    EXPECT_EQ(Saved(), before);
    // The modified dialog leaves an undo step although the bytes are the same.
    EXPECT_EQ(Doc().GetUndoCount(), 1);
}

TEST_F(EditDataTest, StrokesSetTheVelocitiesOfTheHeadsTheyCover)
{
    RunEditor([&](TDataDlg& dialog) {
        // Free hand over the first three notes.
        Stroke(dialog, {{0, 100}, {1000, 100}});
    });
    // The notes start at 0, 480, 960 and 1440. The stroke ends at 1000, so the last one keeps its
    // 64.
    EXPECT_EQ(Velocities(), (std::vector<int>{100, 100, 100, 64}));
    RunEditor([&](TDataDlg& dialog) {
        // A line from 20 at the first note to 110 at the last.
        dialog.RunControl(TDataDlg::kDrawButton + TDataDlg::kLine);
        // Drawn from right to left, with a point far off the line in between. The line tool uses
        // only the two ends, so the notes get 20, 20 + 90 / 3 = 50, 80 and 110.
        Stroke(dialog, {{1440, 110}, {700, 5}, {0, 20}});
    });
    const std::vector<int> velocities = Velocities();
    EXPECT_EQ(velocities.front(), 20);
    EXPECT_EQ(velocities.back(), 110);
    // The ends of the line pass through whole pixels, so the values between them may be off by
    // one.
    EXPECT_NEAR(velocities[1], 50, 1);
    EXPECT_NEAR(velocities[2], 80, 1);
    EXPECT_EQ(Doc().GetUndoCount(), 2);
}

TEST_F(EditDataTest, CancelAfterSeveralStrokesLeavesTheMeasureAsItWas)
{
    AddData(CData::kController, 480, 7, 50);
    const TBytes before = Saved();
    RunEditor(
        [&](TDataDlg& dialog) {
            Stroke(dialog, {{0, 120}, {1900, 120}});
            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kControl);
            Choose(dialog, TDataDlg::kControllerCombo, 7);
            Stroke(dialog, {{0, 20}, {500, 90}, {1000, 30}});
            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kTempo);
            Stroke(dialog, {{0, 200}, {900, 300}});
            // The strokes change the score while the dialog is still open. Cancel therefore has to
            // put back real changes, and this check shows that there are some.
            EXPECT_NE(Saved(), before);
        },
        false);
    EXPECT_EQ(Saved(), before);
    // Tempo changes go into the measure's list and not the track-bar, so Cancel has to restore
    // both places.
    EXPECT_EQ(Tempos().size(), 0u);
    EXPECT_EQ(Doc().GetUndoCount(), 0);
}

TEST_F(EditDataTest, OkKeepsTheStrokesAsOneStep)
{
    const TBytes before = Saved();
    RunEditor([&](TDataDlg& dialog) {
        // Two strokes of different types change first the notes and then the data events, but they
        // must come back with a single undo.
        Stroke(dialog, {{0, 30}, {1900, 30}});
        Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kChannelPressure);
        Stroke(dialog, {{0, 20}, {300, 90}});
    });
    const TBytes after = Saved();
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    EXPECT_EQ(GetResString(Doc().GetUndoTask()->GetNameId()), "MIDI Data");
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
    // Redo has to bring back the exact bytes that OK left, not just similar events.
    Command(kCmdRedo);
    EXPECT_EQ(Saved(), after);
}

TEST_F(EditDataTest, ThePanControllerRelabelsTheScale)
{
    // Draws the scale into a recording context between BeginDrawing and EndDrawing and returns its
    // texts in the order drawn.
    auto scaleTexts = [](TDataDlg& dialog) {
        CRecordingDC dc;
        BeginDrawing(&dc);
        dialog.DrawPanel(TDataDlg::kScale);
        EndDrawing();
        std::vector<std::string> texts;
        for (const TDrawRecord& record : dc.GetRecords())
            if (record.kind == TDrawRecord::kText)
                texts.push_back(record.text);
        return texts;
    };
    using TTexts = std::vector<std::string>;
    RunEditor(
        [&](TDataDlg& dialog) {
            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kControl);
            Choose(dialog, TDataDlg::kControllerCombo, 7);
            EXPECT_EQ(scaleTexts(dialog), (TTexts{"0", "32", "64", "96", "127"}));
            Choose(dialog, TDataDlg::kControllerCombo, 10);
            // Controller 10 is pan, shown from its centre: each label is the value less 64, so 0
            // reads -64, 64 reads 0 and 127 reads 63.
            EXPECT_EQ(scaleTexts(dialog), (TTexts{"-64", "-32", "0", "32", "63"}));
            // The read-out has to use the same shift as the scale, or the two would contradict
            // each other.
            dialog.UpdateReadouts(QPoint(dialog.TickToX(0), dialog.ValueToY(0)));
            EXPECT_EQ(dialog.GetDlgItemText(TDataDlg::kValueText), "-64");
            // Controller 10 is still chosen here, but the wheel's own labels apply, counted from
            // 8192: the top of 16383 reads 8191.
            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kWheel);
            EXPECT_EQ(scaleTexts(dialog), (TTexts{"-8192", "-4096", "0", "4096", "8191"}));
        },
        false);
}

TEST_F(EditDataTest, TheReadoutsGiveMeasureBeatTickAndValue)
{
    RunEditor(
        [&](TDataDlg& dialog) {
            struct Case
            {
                int tick;
                int value;
                const char* position;
                const char* shown;
            };
            // Tick 1000 is two beats of 480 and 40 over, so beat 3, tick 040. At a zoom that is a
            // multiple of five, each of these ticks falls on a whole pixel, so the way to x and
            // back loses nothing.
            const Case kCases[] = {
                {0, 0, "2:01:000", "0"},
                {1000, 127, "2:03:040", "127"},
                {1920, 64, "3:01:000", "64"},  // the margin after the measure
                {-120, 10, "2:01:-120", "10"}, // before it, as computed
            };
            for (const Case& c : kCases) {
                dialog.UpdateReadouts(QPoint(dialog.TickToX(c.tick), dialog.ValueToY(c.value)));
                EXPECT_EQ(dialog.GetDlgItemText(TDataDlg::kPositionText), c.position);
                EXPECT_EQ(dialog.GetDlgItemText(TDataDlg::kValueText), c.shown);
            }
        },
        false);
}

TEST_F(EditDataTest, OverTheGraphThePointerShowsTheToolAndMovesTheReadouts)
{
    RunEditor(
        [&](TDataDlg& dialog) {
            QWidget* graph = dialog.GetDlgItem(TDataDlg::kGraph);
            // TickToX and ValueToY give points in the dialog, while the event needs one in the
            // widget that receives it, so the point goes by way of the screen.
            auto moveTo = [&](QWidget* widget, QPoint client) {
                const QPoint global = dialog.GetWidget()->mapToGlobal(client);
                QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global,
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(widget, &move);
            };
            const QPoint inside(dialog.TickToX(480), dialog.ValueToY(100));
            // Indexed by the tool's number, so the order has to follow the tool constants.
            const int kCursors[] = {202, 501, 200}; // draw, line, erase
            // Starts with the line because drawing is the tool already set; that way each button
            // press really changes the tool.
            for (int16_t tool : {TDataDlg::kLine, TDataDlg::kErase, TDataDlg::kDraw}) {
                dialog.RunControl(int16_t(TDataDlg::kDrawButton + tool));
                moveTo(graph, inside);
                EXPECT_EQ(GetAppCursorShape(), kCursors[tool]);
            }
            EXPECT_EQ(dialog.GetDlgItemText(TDataDlg::kPositionText), "2:02:000");
            EXPECT_EQ(dialog.GetDlgItemText(TDataDlg::kValueText), "100");
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(graph, &leave);
            // On leaving the graph the special shape is dropped and the arrow comes back;
            // otherwise the tool's cursor would stay on over the rest of the dialog.
            EXPECT_EQ(GetAppCursorShape(), -1);
            EXPECT_EQ(GetStandardCursor(), EStdCursor::Arrow);
        },
        false);
}

TEST_F(EditDataTest, TheZoomButtonsFollowTheirLimits)
{
    RunEditor(
        [&](TDataDlg& dialog) {
            auto enabled = [&](int16_t id) { return dialog.GetButton(id).IsEnabled(); };
            const int fit = dialog.GetHorizontalZoom();
            // The dialog opens at the zoom that fits the measure, which is also the lowest one, so
            // only zooming in is possible.
            EXPECT_FALSE(enabled(TDataDlg::kHZoomOut));
            EXPECT_TRUE(enabled(TDataDlg::kHZoomIn));
            // Sent as a command here and run directly further down, so both ways to the handler
            // are used.
            dialog.OnCommand(UINT(TDataDlg::kHZoomIn)); // as the button sends it
            EXPECT_EQ(dialog.GetHorizontalZoom(), fit + 5);
            EXPECT_TRUE(enabled(TDataDlg::kHZoomOut));
            // Only the wheel and tempo zoom vertically.
            EXPECT_FALSE(enabled(TDataDlg::kVZoomIn));
            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kWheel);
            EXPECT_TRUE(enabled(TDataDlg::kVZoomIn));
            EXPECT_FALSE(enabled(TDataDlg::kVZoomOut));
            dialog.RunControl(TDataDlg::kVZoomIn);
            // Vertical steps are 10, from the base of 150; horizontal ones are 5.
            EXPECT_EQ(dialog.GetVerticalZoom(), 160);
            EXPECT_TRUE(enabled(TDataDlg::kVZoomOut));
            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kTempo);
            // Another type starts at its own base zoom and unscrolled: the 160 reached for the
            // wheel is not carried over.
            EXPECT_EQ(dialog.GetVerticalZoom(), 50);
            EXPECT_EQ(dialog.GetVerticalPosition(), 0);
            // The tool buttons show the current tool pressed.
            dialog.OnCommand(UINT(TDataDlg::kDrawButton + TDataDlg::kLine));
            EXPECT_EQ(gMidiDataTool, TDataDlg::kLine);
            // The tool buttons exclude each other: pressing one has to release the one before.
            EXPECT_TRUE(dialog.GetButton(TDataDlg::kDrawButton + TDataDlg::kLine).IsPressed());
            EXPECT_FALSE(dialog.GetButton(TDataDlg::kDrawButton).IsPressed());
        },
        false);
}

TEST_F(EditDataTest, TheGraphDrawsEachEventFromItsBaseLine)
{
    // A pitch bend has its low seven bits in the first byte and its high seven in the second: 64 *
    // 128 + 0 = 8192.
    AddData(CData::kPitchBend, 960, 0, 64); // the centre: on the base line
    RunEditor(
        [&](TDataDlg& dialog) {
            // Collects only the lines drawn with a black pen, which leaves out lines of the panel
            // in other colours.
            auto blackLines = [&] {
                CRecordingDC dc;
                BeginDrawing(&dc);
                dialog.DrawPanel(TDataDlg::kGraph);
                EndDrawing();
                std::vector<std::vector<POINT>> lines;
                for (const TDrawRecord& record : dc.GetRecords())
                    if (record.kind == TDrawRecord::kLine && record.pen.lopnColor == RGB(0, 0, 0))
                        lines.push_back(record.points);
                return lines;
            };
            auto line = [](int x1, int y1, int x2, int y2) {
                return std::vector<POINT>{{x1, y1}, {x2, y2}};
            };
            // Compares both ends in order, so a line drawn from the value down to the base would
            // not match.
            auto has = [](const std::vector<std::vector<POINT>>& lines,
                          const std::vector<POINT>& wanted) {
                for (const auto& l : lines)
                    if (l.size() == 2 && l[0].x == wanted[0].x && l[0].y == wanted[0].y &&
                        l[1].x == wanted[1].x && l[1].y == wanted[1].y)
                        return true;
                return false;
            };
            const int zero = dialog.ValueToY(0);
            const auto velocity = blackLines();
            // The second note begins at tick 480, and its velocity of 64 is drawn upwards from
            // zero.
            EXPECT_TRUE(has(velocity, line(dialog.TickToX(480), zero, dialog.TickToX(480),
                                           dialog.ValueToY(64))));
            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kWheel);
            const int centre = dialog.ValueToY(8192);
            const int x = dialog.TickToX(960);
            // A bend at the centre has no height, so a line from base to value would be empty. It
            // is drawn one pixel wide along the base line instead, so the event can still be seen.
            EXPECT_TRUE(has(blackLines(), line(x, centre, x + 1, centre)));
        },
        false);
}

TEST_F(EditDataTest, AStrokeFarRightInTheDialogStaysInsideTheColumns)
{
    RunEditor([&](TDataDlg& dialog) {
        // The dialog laid out wider than the column array: the graph starts past x 1023.
        const QRect graph = dialog.GetGraphRect();
        dialog.SetItemRect(TDataDlg::kGraph, graph.translated(1200, 0));
        dialog.MeasureGraph();
        // Makes sure the shift was large enough: even the first tick now lies beyond the last of
        // the 1024 columns, counted from the dialog's edge.
        ASSERT_GE(dialog.TickToX(0), 1024);
        Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kChannelPressure);
        Stroke(dialog, {{240, 70}, {700, 70}});
    });
    const std::vector<TDataEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    // The event still has to land on its tick, so the shift of the graph must not enter into the
    // time.
    EXPECT_EQ(events[0].time, 240);
    EXPECT_EQ(events[0].value, 70);
}

TEST_F(EditDataTest, TheMouseDrawsAStrokeWhileItsButtonIsHeld)
{
    RunEditor([&](TDataDlg& dialog) {
        Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kControl);
        Choose(dialog, TDataDlg::kControllerCombo, 1);
        QWidget* window = dialog.GetWidget();
        // Three positions with the button down, then the last one again with it up, which ends the
        // stroke. They are screen positions, as the mouse state reports them.
        std::vector<CMouseState::TSample> samples;
        for (int tick : {0, 300, 600})
            samples.push_back(
                {window->mapToGlobal(QPoint(dialog.TickToX(tick), dialog.ValueToY(90))), true});
        samples.push_back({samples.back().screenPos, false});
        std::size_t next = 0;
        // Each query takes the next sample, and the last is repeated once they run out. Any
        // further query thus finds the button up, and the tracking cannot go on for ever.
        CMouseState::SetSource([&] { return samples[std::min(next++, samples.size() - 1)]; });
        dialog.RunControl(TDataDlg::kGraph);
        // Removed at once, because the source refers to locals that end with this lambda.
        CMouseState::SetSource({});
    });
    const std::vector<TDataEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].time, 0);
    EXPECT_EQ(events[0].data1, 1);
    EXPECT_EQ(events[0].value, 90);
}

TEST_F(EditDataTest, ALineStepsFourPixelsOrSixtyTicksForTheTempo)
{
    struct Case
    {
        int16_t type;
        int low;
        int high;
    };
    // Steep enough that neighbouring steps have different values. With steps of equal value fewer
    // events would be inserted, and the gaps would no longer show the step.
    const Case kCases[] = {{TDataDlg::kControl, 0, 127}, {TDataDlg::kTempo, 40, 360}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        int stepTicks = 0;
        RunEditor([&](TDataDlg& dialog) {
            Choose(dialog, TDataDlg::kTypeCombo, c.type);
            dialog.RunControl(TDataDlg::kDrawButton + TDataDlg::kLine);
            Stroke(dialog, {{0, c.low}, {960, c.high}});
            // The step has to be worked out while the dialog is open, as it depends on the zoom:
            // at 20 percent four pixels are 20 ticks, and 60 ticks are 12 pixels.
            const int pixels =
                c.type == TDataDlg::kTempo ? dialog.TickToX(60) - dialog.TickToX(0) : 4;
            stepTicks = dialog.XToTick(dialog.TickToX(0) + pixels);
        });
        std::vector<int> times;
        if (c.type == TDataDlg::kTempo)
            for (CTempo* tempo : Tempos())
                times.push_back(tempo->Rec().item.time);
        else
            for (const TDataEvent& event : Events())
                times.push_back(event.time);
        // Stops before the first and last time are read from an empty list, and makes sure there
        // are gaps to compare.
        ASSERT_GT(times.size(), 3u);
        EXPECT_EQ(times.front(), 0);
        EXPECT_EQ(times.back(), 960);
        // The last gap is left out: the line ends exactly at tick 960, so that gap is whatever
        // remains of a step.
        for (std::size_t n = 1; n + 1 < times.size(); ++n)
            EXPECT_EQ(times[n] - times[n - 1], stepTicks) << n;
        Command(kCmdUndo);
    }
}

TEST_F(EditDataTest, TheRulerMarksBeatsHalfBeatsAndSubdivisions)
{
    struct Case
    {
        int numerator;
        int denominator;
        int beatMarks; // 14 pixels, the measure's end included
        int halfMarks; // 8 pixels
        int subMarks;  // 4 pixels
    };
    // In 4/4 there are 1920 / 60 = 32 places to mark; 4 are beats and 4 half beats, which leaves
    // 24. In 6/8 the 1440 ticks give 24 places, less 2 beats and 2 halves, so 20. The beat marks
    // are one more than the beats because the measure's end has one too.
    const Case kCases[] = {
        {4, 4, 5, 4, 24},  // every 60 ticks of a 480-tick beat
        {6, 8, 3, 2, 20},  // two beats of 720
        {4, 32, 5, 4, 0},  // 60-tick beats: every 30 ticks
        {2, 128, 0, 0, 0}, // 15-tick beats: numbers only
    };
    for (const Case& c : kCases) {
        // Only a label for a failure message: 6/8 appears as 6008.
        SCOPED_TRACE(c.numerator * 1000 + c.denominator);
        TMeter& meter = Measure().GetMeter();
        meter.numerator = uint8_t(c.numerator);
        meter.denominator = uint8_t(c.denominator);
        // Cleared so that Calculate works the beats out from the new fraction; the numbers on the
        // ruler are compared with them below.
        meter.pulses = 0;
        meter.Calculate();
        RunEditor(
            [&](TDataDlg& dialog) {
                CRecordingDC dc;
                BeginDrawing(&dc);
                dialog.DrawPanel(TDataDlg::kRuler);
                EndDrawing();
                // Counts marks by their height in pixels. Anything taller than 14 is counted as
                // 14, which keeps the index inside the array.
                int marks[15] = {};
                int numbers = 0;
                for (const TDrawRecord& record : dc.GetRecords()) {
                    if (record.kind == TDrawRecord::kText)
                        ++numbers;
                    else if (record.kind == TDrawRecord::kLine && record.points.size() == 2)
                        ++marks[std::min<int>(
                            14, std::abs(int(record.points[0].y - record.points[1].y)))];
                }
                EXPECT_EQ(numbers, meter.pulses);
                EXPECT_EQ(marks[14], c.beatMarks);
                EXPECT_EQ(marks[8], c.halfMarks);
                EXPECT_EQ(marks[4], c.subMarks);
            },
            false);
    }
}

TEST_F(EditDataTest, TheScrollBarsMoveTheGraphByLinesAndPages)
{
    RunEditor(
        [&](TDataDlg& dialog) {
            auto use = [&](int16_t id, QAbstractSlider::SliderAction action) {
                static_cast<QScrollBar*>(dialog.GetDlgItem(id))->triggerAction(action);
            };
            // At the fitting zoom the whole measure is visible and there is nothing to scroll, so
            // the graph is enlarged first.
            while (dialog.GetHorizontalZoom() < 100)
                dialog.RunControl(TDataDlg::kHZoomIn);
            const QRect graph = dialog.GetGraphRect();
            const int start = dialog.TickToX(0);
            use(TDataDlg::kHScroll, QAbstractSlider::SliderPageStepAdd);
            // A page is half the graph's width, so half of what was visible stays in view; a
            // single step is 8 pixels, added to it below.
            EXPECT_EQ(dialog.GetHorizontalPosition(), graph.width() / 2);
            use(TDataDlg::kHScroll, QAbstractSlider::SliderSingleStepAdd);
            EXPECT_EQ(dialog.TickToX(0), start - graph.width() / 2 - 8);
            // A zoom starts again from the left.
            dialog.RunControl(TDataDlg::kHZoomOut);
            EXPECT_EQ(dialog.GetHorizontalPosition(), 0);

            Choose(dialog, TDataDlg::kTypeCombo, TDataDlg::kWheel);
            for (int n = 0; n < 25; ++n)
                dialog.RunControl(TDataDlg::kVZoomIn);
            // 25 steps of 10 from the base of 150 make 400.
            EXPECT_EQ(dialog.GetVerticalZoom(), 400);
            // Zoomed in, the middle of the axis stays in the middle of the graph.
            EXPECT_NEAR(dialog.ValueToY(8192), graph.center().y(), 8);
            use(TDataDlg::kVScroll, QAbstractSlider::SliderSingleStepSub);
            // A step up moves the drawing down by 8 pixels; scrolling shifts the axis and does not
            // change its scale.
            EXPECT_NEAR(dialog.ValueToY(8192), graph.center().y() + 8, 8);
        },
        false);
}

} // namespace
