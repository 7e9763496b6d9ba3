// The editor driven as a user drives it: keys go to the focus window and clicks to the window under
// the pointer, through the window system's entry into Qt (shortcuts, focus proxies, mouse grabs).
// Ctrl with a letter types a control character that is no key of the score, keypad Enter is told
// by its key, the step-input window takes the keys typed over the score, and a note tool's click
// on a page places its note.
#include "shell/NoteEntryFixture.h"

#include "editing/BarFill.h"
#include "model/Bar.h"
#include "model/ItemRecord.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/LiveItems.h"
#include "model/PagePane.h"
#include "model/NewScoreSettings.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/RawNote.h"
#include "notation/Slur.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/ui/SystemInput.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/PagePainter.h"
#include "shell/ZinApp.h"
#include "shell/ScriptPress.h"
#include "shell/ZinView.h"
#include "shell/dialogs/StepWnd.h"
#include "shell/panes/PageBtn.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/StatBar.h"
#include "editing/Preferences.h"
#include "editing/Select.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The screen artist that start-up makes current, in force while it lives: the caret is drawn
// with it.
struct TScreenArtist
{
    TScreenArtist() { gCurrentArtist = &artist; }
    ~TScreenArtist() { gCurrentArtist = saved; }
    TScreenArtist(const TScreenArtist&) = delete;
    TScreenArtist& operator=(const TScreenArtist&) = delete;
    CArtist artist;
    CArtist* saved = gCurrentArtist;
};

// The editor as the user starts it, its main window shown and active, on a piano score whose
// treble staff holds four quarters in each of its first three bars (the fourth is empty).
class WindowInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gPreferences = TPreferences();
        gNewScoreSettings.SetDefaults();
        gNewScoreSettings.scoreType = kNewScorePiano;
        SetMessageBoxTestMode(true);
        m_assembly = std::make_unique<CAssembly>(m_app);
        auto desktop = std::make_unique<CDesktop>();
        ASSERT_TRUE(desktop->LoadFrame(CZinApp::kMainFrameId));
        m_desktop = desktop.get();
        m_app.UseDesktop(std::move(desktop));
        m_app.RegisterDocTemplate();
        QMainWindow* window = m_desktop->GetMainWindow();
        window->resize(1200, 900);
        window->show();
        window->activateWindow();
        m_doc = m_app.NewDocumentFile();
        ASSERT_NE(m_doc, nullptr);
        for (int bar = 0; bar < 3; ++bar) {
            std::string why;
            ASSERT_TRUE(FillTrkBar(*m_doc->GetScore().GetTrkBar(0, int16_t(bar)),
                                   "n60 n62 n64 n65", why))
                << why;
        }
        m_doc->MarkModified(false);
        m_app.OnIdle(0);
        Pump();
        CZinView* view = CZinView::FromDocument(*m_doc);
        ASSERT_NE(view, nullptr);
        m_pane = view->GetPagePane(0);
        ASSERT_NE(m_pane, nullptr);
        // The user clicks into the page, below the music: the score window has the keys.
        ASSERT_TRUE(CSystemInput::Click(m_pane->GetWidget(), QPoint(300, 600)));
        ASSERT_EQ(QApplication::focusWidget(), m_pane->GetWidget());
        m_doc->GetCursor().position = 500;
    }
    void TearDown() override
    {
        if (m_doc && gTransportState != 0)
            m_doc->DoCommand(kCmdStop);
        if (CStepWnd* step = m_app.GetStepWnd(); step && step->IsVisible())
            step->Hide();
        m_app.CloseAllDocuments();
        m_assembly.reset();
    }
    static void Pump() { CMouseState::PumpFor(20); }
    std::vector<unsigned char> Saved()
    {
        CMemFile file;
        return m_doc->SaveFile(file) == 0 ? file.GetBytes() : std::vector<unsigned char>{};
    }
    // The pitches of the live notes of the bar on the treble staff, a chord's heads one after
    // another.
    std::vector<int> Pitches(int bar)
    {
        std::vector<int> pitches;
        CLiveItems items(*m_doc->GetScore().GetTrkBar(0, int16_t(bar)));
        while (CBarItem* item = items.Next())
            if (item->IsNote())
                for (int h = 0; h < item->As<CRawNote>().GetHeadCount(); ++h)
                    pitches.push_back(item->As<CRawNote>().GetHead(h).pitch);
        return pitches;
    }

    CZinApp m_app;
    std::unique_ptr<CAssembly> m_assembly;
    CDesktop* m_desktop = nullptr;
    CZinDoc* m_doc = nullptr;
    CPagePane* m_pane = nullptr;
};

TEST_F(WindowInputTest, ControlCharactersTypedWithCtrlAreNoKeysOfTheScore)
{
    const std::vector<unsigned char> before = Saved();
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // Ctrl+C and Ctrl+Shift+C type 3 (keypad Enter's code); Ctrl+\ and Ctrl+_ type 28 and 31
    // (the left and down arrows' codes).
    const Case kCases[] = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
        {"Ctrl+Shift+C", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+\\", Qt::Key_Backslash, Qt::ControlModifier},
        {"Ctrl+_", Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier},
    };
    // With the main window active the frame's accelerators see the keys first; with no window
    // active (an X display without a window manager, right after start-up) the keys reach the
    // score window's focus widget alone.
    QWindow* main = m_desktop->GetMainWindow()->windowHandle();
    for (const bool active : {true, false}) {
        QApplication::setActiveWindow(active ? m_desktop->GetMainWindow() : nullptr);
        for (const Case& c : kCases) {
            const QString text = CSystemInput::TextOf(c.key, c.modifiers);
            ASSERT_TRUE(CSystemInput::Key(c.key, c.modifiers, text, main)) << c.name;
            Pump();
            EXPECT_EQ(gTransportState, 0) << c.name << " started the transport, active " << active;
            EXPECT_EQ(m_doc->GetUndoCount(), 0) << c.name << ", active " << active;
            EXPECT_FALSE(m_doc->IsModified()) << c.name << ", active " << active;
            EXPECT_EQ(m_doc->GetCursor().position, 500) << c.name << ", active " << active;
        }
    }
    EXPECT_EQ(Saved(), before);
    // Ctrl and Shift came up again after each stroke.
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);

    // The arrow key itself still moves the caret, and the numeric pad's Enter still records.
    ASSERT_TRUE(CSystemInput::Key(Qt::Key_Left));
    EXPECT_EQ(m_doc->GetCursor().position, 490);
    ASSERT_TRUE(CSystemInput::Key(Qt::Key_Enter, Qt::KeypadModifier));
    Pump();
    EXPECT_EQ(gTransportState, 2);
}

TEST_F(WindowInputTest, TheStepInputWindowTakesTheKeysTypedOverTheScore)
{
    // The tool windows as start-up makes them (no MIDI input to ask about).
    gPreferences.noMidiInputAnswered = 1;
    ASSERT_TRUE(m_app.CreateToolWindows());
    m_desktop->OnCommand(kCmdStepInput);
    ASSERT_TRUE(m_app.IsStepInputShown());
    // Back in the score window, the step-input keys: a pitch letter with keypad Enter adds its
    // pitch to the note at the cursor, with Enter it adds the last one and steps on.
    m_pane->GetWidget()->activateWindow();
    ASSERT_TRUE(CSystemInput::Click(m_pane->GetWidget(), QPoint(300, 600)));
    // The cursor at the start of the fourth bar, after the notes.
    ASSERT_GT(m_doc->GetScore().GetBarCount(), 3);
    m_doc->SetCurrentBar(3, true);
    m_doc->GetCursor().time = 0;
    ASSERT_TRUE(Pitches(3).empty());

    ASSERT_TRUE(CSystemInput::Type("g"));
    ASSERT_TRUE(CSystemInput::Key(Qt::Key_Enter, Qt::KeypadModifier));
    ASSERT_TRUE(CSystemInput::Type("e"));
    ASSERT_TRUE(CSystemInput::Key(Qt::Key_Return));
    Pump();
    // One note of G and E, in the octave of the keyboard's pitch (middle C); the cursor stands
    // on the second quarter.
    const std::vector<int> entered = Pitches(3);
    EXPECT_EQ(entered, (std::vector<int>{64, 67}));
    EXPECT_EQ(m_doc->GetCursor().barIndex, 3);
    EXPECT_EQ(m_doc->GetCursor().time, 480);
    const int steps = m_doc->GetUndoCount();

    // Ctrl+C is no keypad Enter for the step-input window either.
    ASSERT_TRUE(CSystemInput::Key(Qt::Key_C, Qt::ControlModifier));
    Pump();
    EXPECT_EQ(Pitches(3), entered);
    EXPECT_EQ(m_doc->GetUndoCount(), steps);
    EXPECT_EQ(gTransportState, 0);
}

TEST_F(WindowInputTest, SpaceInTheChordModeOfTheStepWindowShowsTheCaretAtTheNextStepAtOnce)
{
    gPreferences.noMidiInputAnswered = 1;
    ASSERT_TRUE(m_app.CreateToolWindows());
    m_desktop->OnCommand(kCmdStepInput);
    ASSERT_TRUE(m_app.IsStepInputShown());
    m_app.GetStepWnd()->SetMode(CStepWnd::kModeChords);
    const TScreenArtist artist;
    m_pane->GetWidget()->activateWindow();
    ASSERT_TRUE(CSystemInput::Click(m_pane->GetWidget(), QPoint(300, 600)));
    m_doc->SetCurrentBar(1, true);
    m_doc->GetCursor().time = 0;
    m_doc->GetCursor().position = 0;
    CZinView* view = CZinView::FromDocument(*m_doc);
    // Only the keys, no idle pass: the caret must not wait for its next blink.
    for (const double time : {480.0, 960.0}) {
        ASSERT_TRUE(CSystemInput::Key(Qt::Key_Space));
        const TScorePos& cursor = m_doc->GetCursor();
        ASSERT_EQ(cursor.barIndex, 1);
        ASSERT_EQ(cursor.time, time);
        EXPECT_TRUE(view->CaretDrawn()) << time;
        CBar* bar = m_doc->GetScore().GetBar(1);
        m_doc->GetScore().MakeCurrent();
        EXPECT_EQ(m_pane->GetCaretRect().left, bar->PosToX(cursor.position)) << time;
    }
    // Nothing was entered: space in this mode only steps on.
    EXPECT_EQ(Pitches(1), (std::vector<int>{60, 62, 64, 65}));
}

TEST_F(WindowInputTest, TheStatusBarShowsANewVoiceAndPageAtOnce)
{
    // The status bar's panes, as start-up makes them with the tool bars before any score; the
    // score window then becomes the active one again.
    ASSERT_TRUE(m_desktop->CreateBars());
    m_app.SetActiveDoc(m_doc);
    CStatBar* bar = m_desktop->GetStatBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetDocument(), m_doc);
    // Notes > Set to Voice 3, no idle pass after it.
    m_desktop->OnCommand(kCmdVoiceFirst + 2);
    EXPECT_EQ(bar->GetVoiceLabel(), "3");

    // A second page, and the status bar's next-page button.
    CScore& score = m_doc->GetScore();
    for (int bars = 12; score.GetPageCount() < 2; bars += 3)
        ASSERT_TRUE(score.SetSize(int16_t(bars), 2));
    ASSERT_EQ(score.GetPageCount(), 2);
    m_doc->ApplyPaperSize(true, true);
    m_app.OnIdle(0);
    ASSERT_EQ(bar->GetPageNumber(), 1);
    bar->GetPageButton(+1)->OnClick(0, 0);
    EXPECT_EQ(m_doc->GetCursor().pageIndex, 1);
    EXPECT_EQ(bar->GetPageNumber(), 2);
    EXPECT_TRUE(bar->IsPrevPageEnabled());
    EXPECT_FALSE(bar->IsNextPageEnabled());
}

// Ctrl+L typed to the score window slurs the selection as Notes > Group > Slur does: the Ctrl of
// the shortcut asks for no slur below. Over mixed stems, the first and last up, the slur goes
// above; the Ctrl variant would put it below.
TEST_F(WindowInputTest, CtrlLSlursAsTheMenuDoesNotAsTheCtrlVariant)
{
    std::string why;
    ASSERT_TRUE(FillTrkBar(*m_doc->GetScore().GetTrkBar(0, 3), "n60 n72 n60 n60", why)) << why;
    m_app.OnIdle(0);
    Pump();
    m_doc->GetSelect().SelectSpan(0, 3, 0, 0, 3, 1920);
    ASSERT_GT(m_doc->GetSelect().GetItemCount(), 0);
    ASSERT_TRUE(CSystemInput::Key(Qt::Key_L, Qt::ControlModifier));
    Pump();
    std::vector<const CSlur*> slurs;
    CLiveItems items(*m_doc->GetScore().GetTrkBar(0, 3));
    while (CBarItem* item = items.Next())
        if (item->Header().kind == CSlur::kKind)
            slurs.push_back(&item->As<CSlur>());
    ASSERT_EQ(slurs.size(), 1u);
    EXPECT_TRUE(slurs[0]->IsCurveUp());
}

// The caret blinking where a rubber band started, beside the note the band took: a refresh of
// the music round the note (the selection's, a deletion's) paints an area the caret lies outside,
// and the caret must stay known as drawn. Once the paint took it for painted over, so that it
// blinked inverted from then on, and erasing it before the cursor moved left its staff-high line
// on the page.
TEST_F(WindowInputTest, ACaretBesideARefreshIsStillErasedWhenItMoves)
{
    // No blinking but the test's own: the caret shows or hides only where it says so.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(100000000);
    const TScreenArtist artist;
    CScore& score = m_doc->GetScore();
    std::string why;
    ASSERT_TRUE(FillTrkBar(*score.GetTrkBar(1, 2), "n48/1", why)) << why;
    m_pane->Redraw();
    QWidget* widget = m_pane->GetWidget();
    CZinView* view = CZinView::FromDocument(*m_doc);
    const auto at = [&](int bar, int position, int step) {
        return QPoint(score.GetBar(int16_t(bar))->PosToX(position),
                      score.GetBar(int16_t(bar))->GetStaff(1)->StepToY(step));
    };
    // On the bass staff, from above it at the end of the second bar to below the whole note of
    // the third.
    ASSERT_TRUE(CSystemInput::Drag(widget, at(1, 1000, 8), at(2, 400, -8)));
    Pump();
    ASSERT_EQ(m_doc->GetSelect().GetItemCount(), 1);
    if (!view->CaretDrawn())
        m_pane->ToggleCaret(); // its blink
    ASSERT_TRUE(view->CaretDrawn());
    const RECT caret = m_pane->GetCaretRect();
    const CBar& third = *score.GetBar(2);
    ASSERT_LT(caret.left, third.GetLeft()) << "the caret stands in the second bar";

    TDirtyRect refresh{};
    refresh.page = int16_t(m_pane->GetPageIndex());
    refresh.rect = RECT{third.GetLeft() + 2, caret.top, third.GetRight(), caret.bottom};
    m_doc->RedrawDirtyRects(&refresh, 1);
    // The caret is erased as the view erases it before the cursor moves.
    m_pane->HideCursors();
    QApplication::setCursorFlashTime(flash);

    const QRect area(QPoint(caret.left - 2, caret.top - 2),
                     QPoint(caret.right + 2, caret.bottom + 2));
    const QImage page = CPagePainter(*m_doc).PaintImage(m_pane->GetPageIndex());
    const QImage shown = m_pane->GetBackingImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(page.rect().contains(area) && shown.rect().contains(area));
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            differing += page.pixel(x, y) != shown.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "pixels where the caret stood";
}

// A note tool's click through the window: the pane under the pointer gets it, and the note goes
// where the pointer stood.
class WindowClickTest : public NoteEntryFixture
{
};

TEST_F(WindowClickTest, ANoteToolClickPlacesItsNoteWhereThePointerStands)
{
    Tool(kToolIdNotes, 4, kEntryModeNote);
    gNoteValue = 4; // a quarter
    m_frame->GetMainWindow()->activateWindow();
    const std::vector<unsigned char> before = SavedBytes();
    ASSERT_TRUE(CSystemInput::Click(m_pane->GetWidget(), At(0, 1, 0, 2)));
    Pump();
    const std::vector<CRawHead*> heads = Heads(0, 1);
    ASSERT_FALSE(heads.empty());
    EXPECT_TRUE(heads.front()->IsNote());
    EXPECT_EQ(heads.front()->GetHeadLine(0), 2);
    EXPECT_NE(SavedBytes(), before);
}

// A click of the selection tool on a note head selects the note and changes nothing, also when
// the pointer moves a pixel while the button is held (X reports each such move): the drag
// follows the pointer itself, and a hover's hit test in between once replaced the pressed head
// by another part, so the click made a drag ("Undo Drag") and selected nothing.
TEST_F(WindowClickTest, ASelectionToolClickOnAHeadSelectsTheNote)
{
    Enter(0, 1, 0, 2, 4);
    ASSERT_EQ(Heads(0, 1).size(), 1u);
    ASSERT_TRUE(Heads(0, 1).front()->IsNote());
    const int pitch = Heads(0, 1).front()->As<CRawNote>().GetHead(0).pitch;
    Tool(kToolIdSelect, 0);
    m_frame->GetMainWindow()->activateWindow();
    Pump();
    const int steps = m_doc->GetUndoCount();
    const QPoint head = m_pane->GetWidget()->mapToGlobal(HeadOf(0, 1, *Heads(0, 1).front()));
    for (const int moves : {0, 1}) {
        SCOPED_TRACE(moves);
        m_doc->GetSelect().DeselectAll();
        std::vector<CSystemInput::TMouseStep> click = CSystemInput::ClickSteps(head);
        // A hand's pixel of movement while the button is held, well inside the drag's dead zone.
        const QPoint moved = head + QPoint(moves, 0);
        if (moves > 0) {
            click.insert(click.begin() + 2, {QEvent::MouseMove, moved, Qt::NoButton,
                                             Qt::LeftButton, Qt::NoModifier,
                                             CSystemInput::kStepPauseMs});
            click.back().global = moved;
        }
        CSystemInput::Play(click);
        Pump();
        EXPECT_EQ(m_doc->GetSelect().GetItemCount(), 1);
        ASSERT_EQ(Heads(0, 1).size(), 1u);
        EXPECT_TRUE(Heads(0, 1).front()->CBarItem::Rec().flags & kItemSelected);
        EXPECT_EQ(Heads(0, 1).front()->As<CRawNote>().GetHead(0).pitch, pitch);
        EXPECT_EQ(m_doc->GetUndoCount(), steps);
    }
}

// A script's press with Ctrl reaches the pane through its window as a user's does: Ctrl goes down
// before the button and comes up after it, so the note goes into the track below at the pitch of
// the step pressed, and no Ctrl stays held for what comes next.
TEST_F(WindowClickTest, AScriptPressWithCtrlEntersIntoTheTrackBelowAndLetsCtrlGo)
{
    Tool(kToolIdNotes, 4, kEntryModeNote);
    gNoteValue = 4;
    m_frame->GetMainWindow()->activateWindow();
    Pump();
    TScriptPress press;
    press.from = press.to = POINT{At(0, 1, 0, 4).x(), At(0, 1, 0, 4).y()};
    press.ctrl = true;
    CScriptPress::Run(*m_pane, press);
    Pump();
    EXPECT_TRUE(Heads(0, 1).empty());
    const std::vector<CRawHead*> below = Heads(1, 1);
    ASSERT_EQ(below.size(), 1u);
    ASSERT_TRUE(below.front()->IsNote());
    EXPECT_EQ(below.front()->As<CRawNote>().GetHead(0).pitch, 77); // the treble staff's top F
    EXPECT_EQ(below.front()->GetHeadLine(0), 4);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    EXPECT_FALSE(GetAsyncKeyState(int(VK_CONTROL)) & 0x8000);
}

} // namespace
