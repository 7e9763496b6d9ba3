// The placing tools and the group drag as the user meets them: the editor's application object
// put together with the program, a score in its window, the tool state set as the palettes set
// it, and the button pressed, moved and released on the page pane. The score is checked after
// the release and after Undo.
#include "editing/Select.h"
#include "editing/ToolState.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "libraries/ExprLib.h"
#include "libraries/Libraries.h"
#include "model/DocTestSupport.h"
#include "model/Line.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Chord.h"
#include "notation/Clef.h"
#include "notation/Cresc.h"
#include "notation/Dynamic.h"
#include "notation/Expression.h"
#include "notation/ExpressionRecord.h"
#include "notation/GuitarFrame.h"
#include "notation/Note.h"
#include "notation/Rest.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UiInput.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/ZinApp.h"
#include "shell/ZinView.h"
#include "editing/Preferences.h"
#include "shell/panes/PagePane.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kToolDynamics = 904;
constexpr int kToolClefs = 914;
constexpr int kToolChords = 920;
constexpr int kToolExpressions = 919;
constexpr int kToolSelection = 900;

// An item found in the score, with its place.
struct TPlacedItem
{
    int track;
    int bar;
    CBarItem* item;
};

class PlacingTools : public testing::Test
{
protected:
    void SetUp() override
    {
        gPreferences = TPreferences();
        gNewScoreSettings.SetDefaults();
        gNewScoreSettings.scoreType = kNewScorePiano;
        ResetToolState();
        SetMessageBoxTestMode(true);
        m_assembly = std::make_unique<CAssembly>(m_app);
        auto desktop = std::make_unique<CDesktop>();
        ASSERT_TRUE(desktop->LoadFrame(CZinApp::kMainFrameId));
        m_app.UseDesktop(std::move(desktop));
        m_app.RegisterDocTemplate();
        m_doc = m_app.NewDocumentFile();
        ASSERT_NE(m_doc, nullptr);
        m_app.OnIdle(0);
        m_pane = CZinView::FromDocument(*m_doc)->GetPagePane(0);
        ASSERT_NE(m_pane, nullptr);
        m_pane->UpdateNow();
    }
    void TearDown() override
    {
        CMouseState::SetSource({});
        NoteKeyState(VK_CONTROL, false);
        NoteKeyState(VK_MENU, false);
        gCtrlDown = gAltDown = gShiftDown = false;
        m_app.CloseAllDocuments();
        m_assembly.reset();
        ResetToolState();
    }

    CScore& Score() { return m_doc->GetScore(); }
    // The score gets the number of tracks, laid out again on its page.
    void UseTracks(int tracks)
    {
        ASSERT_TRUE(Score().SetSize(Score().GetBarCount(), int16_t(tracks)));
        m_doc->ApplyPaperSize(true, true);
        CMouseState::PumpFor(20);
        m_pane->UpdateNow();
    }
    // The track's bar holds quarter notes of the pitches one after another (0: a quarter rest)
    // instead of what it held; every bar is spaced again.
    void FillBar(int track, int bar, std::initializer_list<int> pitches)
    {
        CTrkBar& trkBar = *Score().GetTrkBar(int16_t(track), int16_t(bar));
        trkBar.MakeCurrent();
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (item->IsNoteOrRest())
                item->Rec().flags |= kItemDeleted;
        trkBar.Compact();
        int time = 0;
        for (int pitch : pitches) {
            CBarItem* item =
                trkBar.InsertNewItem(pitch ? CNote::kKind : CRest::kKind, int16_t(time));
            ASSERT_NE(item, nullptr);
            if (pitch) {
                auto& note = item->As<CRawNote>();
                note.SetValueCode(kValueQuarter);
                note.Rec().headCount = 1;
                THeadRec head{};
                head.pitch = uint8_t(pitch);
                head.line = int8_t(
                    Score()
                        .GetTrack(int16_t(track))
                        ->PitchToStep(
                            pitch,
                            Score().GetBar(int16_t(bar))->GetStaff(int16_t(track))->GetClef(), 0));
                head.velocity = 64;
                head.duration = 480;
                note.SetHead(0, head);
            } else {
                item->As<CRest>().SetValueCode(kValueQuarter);
            }
            time += 480;
        }
        Settle();
    }
    CBarItem* FindNote(int track, int bar, int time)
    {
        for (const TPlacedItem& found : Find(CNote::kKind))
            if (found.track == track && found.bar == bar && found.item->GetTime() == time)
                return found.item;
        return nullptr;
    }
    void Settle()
    {
        const auto last = int16_t(Score().GetTrackCount() - 1);
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            Score().GetBar(b)->MakeCurrent();
            Score().GetBar(b)->Respace(0, last);
        }
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            Score().GetLine(l)->Layout();
        for (int16_t b = 0; b < Score().GetBarCount(); ++b)
            for (int16_t t = 0; t <= last; ++t) {
                CTrkBar& trkBar = *Score().GetTrkBar(t, b);
                trkBar.MakeCurrent();
                trkBar.Retime();
                trkBar.SetAccidentals();
                trkBar.PlaceItems(-1);
            }
        m_pane->UpdateNow();
    }
    // The live items of the kind in the whole score.
    std::vector<TPlacedItem> Find(uint8_t kind)
    {
        std::vector<TPlacedItem> found;
        for (int t = 0; t < Score().GetTrackCount(); ++t)
            for (int b = 0; b < Score().GetBarCount(); ++b)
                for (CBarItem* item = Score().GetTrkBar(int16_t(t), int16_t(b))->GetItems();
                     item && !item->IsEnd(); item = item->GetNext())
                    if (!item->IsDeleted() && item->Header().kind == kind)
                        found.push_back({t, b, item});
        return found;
    }
    std::vector<int> TracksHolding(uint8_t kind)
    {
        std::vector<int> tracks;
        for (const TPlacedItem& found : Find(kind))
            tracks.push_back(found.track);
        return tracks;
    }
    // A point of the page: the bar position of the bar, the staff step of the track's staff.
    QPoint At(int track, int bar, int position, int step)
    {
        CBar* b = Score().GetBar(int16_t(bar));
        CStaff* staff = b->GetStaff(int16_t(track));
        return QPoint(b->PosToX(position), staff->StepToY(step));
    }
    // The pane's own click: the button goes down at the first point, the pointer moves through
    // the others (the button held) and the button comes up at the last, with the keys held.
    void Drag(const std::vector<QPoint>& path, bool ctrl = false, bool alt = false)
    {
        QWidget* widget = m_pane->GetWidget();
        std::vector<QPoint> screen;
        for (const QPoint& p : path)
            screen.push_back(widget->mapToGlobal(p));
        auto next = std::make_shared<std::size_t>(0);
        CMouseState::SetSource([screen, next] {
            const std::size_t i = std::min(*next, screen.size() - 1);
            const bool held = *next < screen.size();
            ++*next;
            return CMouseState::TSample{screen[i], held, false};
        });
        NoteKeyState(VK_CONTROL, ctrl);
        NoteKeyState(VK_MENU, alt);
        m_pane->HoverHitTest(path.front().x(), path.front().y());
        CUiInput::Click(widget, path.front());
        NoteKeyState(VK_CONTROL, false);
        NoteKeyState(VK_MENU, false);
        CMouseState::SetSource({});
    }
    // A straight path in steps of a few points.
    static std::vector<QPoint> Line(QPoint from, QPoint to, int steps = 6)
    {
        std::vector<QPoint> path;
        for (int i = 0; i <= steps; ++i)
            path.push_back(from + (to - from) * i / steps);
        return path;
    }
    void Tool(int id, int button)
    {
        gToolId = int16_t(id);
        gToolButton = int16_t(button);
    }

    CZinApp m_app;
    std::unique_ptr<CAssembly> m_assembly;
    CZinDoc* m_doc = nullptr;
    CPagePane* m_pane = nullptr;
};

} // namespace

// A dynamic goes into the staff pressed; with Ctrl also into every visible staff below, with
// Alt only into those below whose bar holds a note; a staff above never gets one. The tool
// leaves nothing selected, and Undo takes every copy away.
TEST_F(PlacingTools, DynamicsGoBelowWithCtrlAndWhereNotesAreWithAlt)
{
    UseTracks(4);
    FillBar(0, 1, {72, 0, 0, 0});
    FillBar(3, 1, {48, 0, 0, 0});
    struct Case
    {
        bool ctrl;
        bool alt;
        std::vector<int> tracks;
    };
    const Case kCases[] = {
        {false, false, {1}},
        {true, false, {1, 2, 3}},
        {false, true, {1, 3}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.ctrl ? "ctrl" : "") + (c.alt ? "alt" : ""));
        m_doc->GetSelect().SelectSpan(0, 1, 0, 0, 1, 32767); // a selection the tool lets go
        Tool(kToolDynamics, 6);
        const QPoint spot = At(1, 1, 400, -7);
        Drag({spot, spot + QPoint(3, 0), spot + QPoint(6, 1)}, c.ctrl, c.alt);
        EXPECT_EQ(TracksHolding(CDynamic::kKind), c.tracks);
        for (const TPlacedItem& found : Find(CDynamic::kKind)) {
            EXPECT_EQ(found.bar, 1);
            const CDynamic& dynamic = found.item->As<CDynamic>();
            EXPECT_EQ(dynamic.GetSign(), 6);
            EXPECT_EQ(dynamic.Rec().value, gPreferences.dynamicLevels[6]);
            EXPECT_EQ(dynamic.Rec().item.workFlags & kWorkNoPlayback, 0);
        }
        EXPECT_EQ(m_doc->GetSelect().GetItemCount(), 0);
        ASSERT_EQ(m_doc->GetUndoCount(), 1);
        m_doc->UndoLastTask();
        EXPECT_TRUE(Find(CDynamic::kKind).empty());
        m_doc->ClearUndoList();
    }
}

// A hairpin drawn from right to left is kept as a decrescendo from its left end, its levels
// falling; a written decrescendo stays one, a written crescendo drawn leftwards becomes one.
TEST_F(PlacingTools, HairpinDrawnLeftwardsBecomesADecrescendo)
{
    struct Case
    {
        int button;
        bool leftwards;
        bool decrescendo;
        bool text;
        int position = 600; // where in bar 1 it is pressed
    };
    const Case kCases[] = {
        {14, false, false, false}, {14, true, true, false},
        {16, true, true, true},    {17, true, true, true},
        {17, false, true, true},   {14, true, true, false, 30}, // into the bar before
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.leftwards ? " leftwards" : " rightwards"));
        Tool(kToolDynamics, c.button);
        const QPoint press = At(0, 1, c.position, -8);
        const QPoint release = press + QPoint(c.leftwards ? -60 : 60, 0);
        Drag(Line(press, release));
        const std::vector<TPlacedItem> found = Find(CCresc::kKind);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].bar, c.position < 100 ? 0 : 1);
        CCresc& cresc = found[0].item->As<CCresc>();
        EXPECT_EQ(cresc.IsDecrescendo(), c.decrescendo);
        EXPECT_EQ(cresc.IsTextForm(), c.text);
        EXPECT_TRUE(cresc.PlaysByVelocity());
        const uint8_t* levels = cresc.Rec().levels;
        if (c.decrescendo)
            EXPECT_TRUE(levels[0] > levels[1] && levels[1] > levels[2] && levels[2] > levels[3]);
        else
            EXPECT_TRUE(levels[0] < levels[1] && levels[1] < levels[2] && levels[2] < levels[3]);
        Score().GetTrkBar(int16_t(found[0].track), int16_t(found[0].bar))->MakeCurrent();
        int startX = 0;
        int endX = 0;
        cresc.GetSpanX(startX, endX);
        EXPECT_LT(startX, endX);
        // It reaches from the press to the pointer, and its free end a little further (it
        // starts 240 layout units long).
        EXPECT_NEAR(c.leftwards ? endX : startX, press.x(), 1);
        EXPECT_NEAR(endX - startX, 60 + (c.leftwards ? -12 : 12), 2);
        m_doc->UndoLastTask();
        EXPECT_TRUE(Find(CCresc::kKind).empty());
        m_doc->ClearUndoList();
    }
}

// A clef dropped at the very start of the score becomes the track's (and its first staff's)
// clef, without an item; anywhere else it goes in as a clef change. Undo takes both back.
TEST_F(PlacingTools, ClefAtTheVeryStartSetsTheTracksClef)
{
    Tool(kToolClefs, 1); // "Bass Clef"
    CStaff* first = Score().GetBar(0)->GetStaff(0);
    const QPoint start(Score().GetBar(0)->PosToX(0) - 2, first->StepToY(0));
    Drag({start});
    EXPECT_EQ(Score().GetTrack(0)->GetClef(), 1);
    EXPECT_EQ(Score().GetBar(0)->GetStaff(0)->GetClef(), 1);
    EXPECT_TRUE(Find(CClef::kKind).empty());
    m_doc->UndoLastTask();
    EXPECT_EQ(Score().GetTrack(0)->GetClef(), 0);
    EXPECT_EQ(Score().GetBar(0)->GetStaff(0)->GetClef(), 0);

    const QPoint inside = At(0, 2, 500, 0);
    Drag({inside});
    const std::vector<TPlacedItem> found = Find(CClef::kKind);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].track, 0);
    EXPECT_EQ(found[0].bar, 2);
    EXPECT_EQ(found[0].item->As<CClef>().GetClef(), 1);
    EXPECT_EQ(Score().GetTrack(0)->GetClef(), 0);
    m_doc->UndoLastTask();
    EXPECT_TRUE(Find(CClef::kKind).empty());
}

// A movable C clef follows the pointer up to the staff line at or below it within two spaces:
// 3 steps up it ends on line 2 (a tenor clef), 5 steps up it keeps the last line it reached.
TEST_F(PlacingTools, MovableCClefDraggedUpEndsOnAStaffLine)
{
    struct Case
    {
        int steps;
        int line;
    };
    for (const Case& c : {Case{3, 2}, Case{5, 4}, Case{-3, -4}}) {
        SCOPED_TRACE(c.steps);
        Tool(kToolClefs, 2); // "Movable C Clef"
        std::vector<QPoint> path;
        const int direction = c.steps > 0 ? 1 : -1;
        for (int s = 0; s != c.steps + direction; s += direction)
            path.push_back(At(0, 2, 500, s));
        Drag(path);
        const std::vector<TPlacedItem> found = Find(CClef::kKind);
        ASSERT_EQ(found.size(), 1u);
        const CClef& clef = found[0].item->As<CClef>();
        EXPECT_EQ(clef.GetClefLine(), c.line);
        EXPECT_TRUE(clef.IsCClef());
        m_doc->UndoLastTask();
        m_doc->ClearUndoList();
    }
}

// The chord tool places the chord palette's choice: nothing without one (and no Undo step), a
// chord symbol with the chosen letters, or, with "Guitar Frames" and no such frame in the
// guitar library, an empty frame of six strings and five frets.
TEST_F(PlacingTools, ChordToolPlacesTheChoiceOrNothing)
{
    Tool(kToolChords, 0);
    const QPoint spot = At(0, 1, 300, 12);
    Drag({spot});
    EXPECT_TRUE(Find(CChord::kKind).empty());
    EXPECT_EQ(m_doc->GetUndoCount(), 0);

    gChordEntry = {};
    gChordEntry.chosen = 1;
    gChordEntry.root = 4; // G
    gChordEntry.bass = 6; // over B
    gChordEntry.hasBass = 1;
    gChordEntry.mask = 0x91;
    Drag({spot});
    const std::vector<TPlacedItem> chords = Find(CChord::kKind);
    ASSERT_EQ(chords.size(), 1u);
    const CChord& chord = chords[0].item->As<CChord>();
    EXPECT_EQ(chord.GetRoot(), 4);
    EXPECT_EQ(chord.GetBass(), 6);
    EXPECT_TRUE(chord.HasBass());
    EXPECT_FALSE(chord.IsBassUnderLine());
    EXPECT_EQ(chord.Rec().mask, 0x91);
    EXPECT_EQ(m_doc->GetSelect().GetItemCount(), 0);

    gChordEntry.guitarFrames = 1;
    gChordEntry.frameRoot = 16;
    gChordEntry.frameSuffix = 12;
    Drag(Line(spot, spot + QPoint(20, 0)));
    const std::vector<TPlacedItem> frames = Find(CGuitarFrame::kKind);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].item->As<CGuitarFrame>().GetStringCount(), 6);
    EXPECT_EQ(frames[0].item->As<CGuitarFrame>().GetFretCount(), 5);
    m_doc->UndoLastTask();
    EXPECT_TRUE(Find(CGuitarFrame::kKind).empty());
    EXPECT_EQ(Find(CChord::kKind).size(), 1u);
}

// Two selected notes dragged by one of them move together; with Ctrl their spacing stretches
// from the first note, which stays. Undo puts them back.
TEST_F(PlacingTools, SelectedNotesDragTogetherAndCtrlStretchesTheirSpacing)
{
    FillBar(0, 1, {72, 0, 74, 0});
    const TBytes before = SaveBytes(*m_doc);
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "ctrl" : "plain");
        m_doc->GetSelect().SelectSpan(0, 1, 0, 0, 1, 32767);
        ASSERT_GE(m_doc->GetSelect().GetItemCount(), 2);
        CBarItem& first = *FindNote(0, 1, 0);
        CBarItem& second = *FindNote(0, 1, 960);
        const int firstAt = first.GetPosition();
        const int secondAt = second.GetPosition();
        Tool(kToolSelection, 0);
        // Plain, the second note is held; with Ctrl the first, which stays while the second
        // moves away from it.
        CBarItem& held = ctrl ? first : second;
        const QPoint press = At(0, 1, held.GetPosition(), held.As<CRawNote>().GetHead(0).line);
        Drag(Line(press, press + QPoint(40, 0)), ctrl);
        const int firstNow = FindNote(0, 1, 0)->GetPosition();
        const int secondNow = FindNote(0, 1, 960)->GetPosition();
        EXPECT_GT(secondNow, secondAt);
        if (ctrl) {
            EXPECT_EQ(firstNow, firstAt);
        } else {
            EXPECT_GT(firstNow, firstAt);
            EXPECT_EQ(secondNow - firstNow, secondAt - firstAt);
        }
        ASSERT_EQ(m_doc->GetUndoCount(), 1);
        m_doc->UndoLastTask();
        m_doc->ClearUndoList();
        m_doc->GetSelect().DeselectAll();
        EXPECT_EQ(Difference(SaveBytes(*m_doc), before), "same");
    }
}

// The expression tool places the library's entry of the palette's button: its text (within the
// record), text style and line options, printed, with its playback.
TEST_F(PlacingTools, ExpressionToolPlacesTheLibrarysEntry)
{
    m_assembly->CreateLibraries();
    m_assembly->LoadLibraries(nullptr);
    CExprLib& library = m_assembly->GetLibraries()->Expr();
    ASSERT_GT(library.GetCount(), 1);
    auto& entry = *static_cast<TExpression*>(library.GetEntry(1));
    entry.kind = kExprPlayTempo;
    entry.SetTempo(72);
    entry.flags = uint8_t(1 << kExprLineTypeShift); // dashed, not yet printed
    // A text that fills the record's whole text field, without its zero.
    std::fill(std::begin(entry.text), std::end(entry.text), 'x');
    Tool(kToolExpressions, 1);
    const QPoint spot = At(0, 2, 200, 10);
    Drag(Line(spot, spot + QPoint(10, -4)));
    const std::vector<TPlacedItem> found = Find(CExpression::kKind);
    ASSERT_EQ(found.size(), 1u);
    const CExpression& expression = found[0].item->As<CExpression>();
    EXPECT_EQ(expression.GetText(), std::string(sizeof(entry.text), 'x'));
    EXPECT_EQ(expression.GetPlaybackKind(), kExprPlayTempo);
    EXPECT_EQ(expression.GetTempo(), 72);
    EXPECT_TRUE(expression.PrintsText());
    EXPECT_EQ(expression.GetLineType(), 1);
    EXPECT_EQ(expression.Rec().font.size, entry.size);
    EXPECT_EQ(expression.Rec().font.font, entry.font);
    EXPECT_EQ(m_doc->GetSelect().GetItemCount(), 0);
    m_doc->UndoLastTask();
    EXPECT_TRUE(Find(CExpression::kKind).empty());
}

// Dragged up, every selected head steps up as far as the held one: two selected notes a step
// apart stay a step apart; an unselected note stays. Undo brings the pitches back.
TEST_F(PlacingTools, SelectedNotesStepUpTogether)
{
    gPreferences.dragChromatic = 0; // steps in the key
    FillBar(0, 1, {67, 69, 72, 0});
    m_doc->GetSelect().SelectSpan(0, 1, 0, 0, 1, 32767);
    // The third note is let go again (Ctrl on its head toggles it).
    CBarItem& third = *FindNote(0, 1, 960);
    const QPoint thirdHead = At(0, 1, third.GetPosition(), third.As<CRawNote>().GetHead(0).line);
    Tool(kToolSelection, 0);
    Drag({thirdHead}, true);
    ASSERT_FALSE(CRawNote::IsHeadSelected(FindNote(0, 1, 960)->As<CRawNote>().GetHead(0)));
    m_doc->ClearUndoList();

    CBarItem& held = *FindNote(0, 1, 480);
    const int line = held.As<CRawNote>().GetHead(0).line;
    std::vector<QPoint> path;
    for (int step = 0; step <= 2; ++step)
        path.push_back(At(0, 1, held.GetPosition(), line + step));
    Drag(path);
    auto pitchAt = [&](int time) { return FindNote(0, 1, time)->As<CRawNote>().GetHead(0).pitch; };
    EXPECT_EQ(pitchAt(0), 71);   // G up to B
    EXPECT_EQ(pitchAt(480), 72); // A up to C
    EXPECT_EQ(pitchAt(960), 72); // not selected
    ASSERT_EQ(m_doc->GetUndoCount(), 1);
    m_doc->UndoLastTask();
    EXPECT_EQ(pitchAt(0), 67);
    EXPECT_EQ(pitchAt(480), 69);
}
