// Clicks on a page: what each tool makes of a click, the clicks that only end something or pick
// a track, the eraser on bar numbers, right clicks and the page's context menu, and a drag that
// fails.
#include "ScoreWindowFixture.h"

#include "editing/EditingShell.h"
#include "editing/PlayStateHost.h"
#include "editing/ScoreTask.h"
#include "editing/ToolState.h"
#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/Line.h"
#include "model/KindRegistry.h"
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "notation/BarNumber.h"
#include "platform/Exception.h"
#include "platform/MemFile.h"
#include "platform/ui/UiInput.h"
#include "shell/ViewHost.h"
#include "shell/controls/PopupMenu.h"
#include "shell/panes/PagePane.h"

#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The document shell of the program, with the commands the clicks send kept instead of run.
class CClickShell : public CEditingShell
{
public:
    void DoCommand(CZinDoc&, int command) override
    {
        commands.push_back(command);
        hitBars.push_back(gHitBar ? gHitBar->GetIndex() : -1);
    }
    // The clicks are watched on the pane alone: no status bar, no step window.
    void UpdateStatusBar() override {}
    void PlaceCaretAtItem(CZinDoc&, CTrkBar&, bool) override {}
    std::vector<int> commands;
    std::vector<int> hitBars; // the hit bar when each command was sent
};

// What the clicks ask of the tools that come later: each request is noted.
class CClickViewHost : public IViewHost
{
public:
    CScoreTask* CreatePlacingTool(EPlacingTool kind, CZinDoc&, CScoreItem*, int nameId,
                                  const void*) override
    {
        placed.push_back({kind, nameId});
        CScoreTask* task = nextTask;
        nextTask = nullptr;
        return task;
    }
    void EnterQuickNote(CZinDoc&) override { ++quickNotes; }
    void* BeginTextEntry(CPagePane&, CScoreItem*, int, int) override
    {
        ++textEntries;
        return &textEntries;
    }
    void EndTextEdit(void*) override { ++endedTexts; }
    void StoreChordChoice() override { ++chordChoices; }

    struct TPlaced
    {
        EPlacingTool kind;
        int nameId;
    };
    std::vector<TPlaced> placed;
    CScoreTask* nextTask = nullptr;
    int quickNotes = 0;
    int textEntries = 0;
    int endedTexts = 0;
    int chordChoices = 0;
};

// The sequencer runs and plays one document.
class CClickPlayState : public IPlayStateHost
{
public:
    bool IsPlaying() const override { return true; }
    int GetPlayState() const override { return 1; }
    CZinDoc* GetPlayedDocument() const override { return played; }
    CZinDoc* played = nullptr;
};

// A placing tool whose drag changes the score and then fails.
class CFailingTask : public CScoreTask
{
public:
    void OnMouseDown(POINT) override
    {
        CScore& score = m_document->GetScore();
        SaveBar(0);
        score.GetBar(0)->Rec().barFlags ^= kBarFixedWidth;
        throw CException();
    }
};

std::vector<unsigned char> ClickSavedBytes(CZinDoc& doc)
{
    CMemFile file;
    if (doc.SaveFile(file) != 0)
        return {};
    return file.GetBytes();
}

class PaneClicks : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        CAssembly::TOptions options;
        options.shell = &m_shell;
        m_assembly = std::make_unique<CAssembly>(options);
        ASSERT_TRUE(m_assembly->Ready());
        SetMessageBoxTestMode(true);
        ClearRecordedMessageBoxes();
        m_frame = std::make_unique<CMDIFrameWnd>();
        m_frame->LoadFrame(0);
        m_frame->GetMainWindow()->resize(1400, 1100);
        m_frame->GetMainWindow()->show();
        m_template = std::make_unique<CDocTemplate>(
            129, [] { return std::make_unique<CZinDoc>(); }, [] { return new CZinWnd; },
            [] { return std::make_unique<CZinView>(); });
        gNewScoreSettings.SetDefaults();
        gNewScoreSettings.scoreType = kNewScorePiano;
        ResetToolState();
        SetViewHost(&m_host);
        m_doc = OpenNew();
        ASSERT_TRUE(m_doc);
        m_pane = ViewOf(m_doc)->GetPagePane(0);
        ASSERT_TRUE(m_pane);
        m_pane->UpdateNow();
    }
    void TearDown() override
    {
        CPopupMenu::SetChooser({});
        SetViewHost(nullptr);
        ResetToolState();
        ScoreWindowTest::TearDown();
    }

    CStaff* Treble() { return m_doc->GetScore().GetPage(0)->GetLine(0)->GetStaff(0); }
    CBar* Bar(int n) { return m_doc->GetScore().GetBar(int16_t(n)); }
    // An empty place on the treble staff of the first bar: nothing lies under it.
    QPoint EmptySpot()
    {
        CBar* bar = Bar(0);
        const int x = int(bar->GetLeft() + bar->GetRight()) / 2 + 3;
        return QPoint(x, Treble()->GetTop() - 2 * Treble()->GetLineSpacing());
    }
    // The pointer rests at the point of the pane (no button held).
    void PointerAt(QPoint p)
    {
        const QPoint global = m_pane->GetWidget()->mapToGlobal(p);
        CMouseState::SetSource([global] { return CMouseState::TSample{global, false, false}; });
    }
    void Click(QPoint p, bool right = false, bool twice = false)
    {
        PointerAt(p);
        m_pane->HoverHitTest(p.x(), p.y());
        CUiInput::Click(m_pane->GetWidget(), p, right, twice);
    }
    void Tool(int id, int button = 0)
    {
        gToolId = int16_t(id);
        gToolButton = int16_t(button);
    }

    CClickShell m_shell;
    CClickViewHost m_host;
    CZinDoc* m_doc = nullptr;
    CPagePane* m_pane = nullptr;
};

} // namespace

TEST_F(PaneClicks, EachToolMakesItsCommandOrTool)
{
    struct Case
    {
        int tool;
        int button;
        std::vector<int> commands;
        std::vector<int> placedNames; // the undo names of the placing tools asked for
    };
    const Case kCases[] = {
        {904, 0, {}, {904}},   // a dynamic
        {904, 14, {}, {904}},  // a hairpin
        {914, 3, {}, {914}},   // a clef
        {915, 2, {4312}, {}},  // Insert Track
        {915, 8, {}, {4003}},  // a bracket
        {916, 2, {2302}, {}},  // a start-repeat barline
        {916, 6, {}, {4009}},  // a barline symbol
        {918, 232, {}, {918}}, // a bend
        {919, 0, {}, {919}},   // an expression
        {920, 0, {}, {920}},   // a chord symbol
        {905, 10, {}, {4310}}, // a pedal over nothing selected: its placing tool
        {905, 0, {}, {}},      // a tie needs a selection
        {906, 5, {}, {4009}},  // an ornament beside the notes: a symbol
        {911, 10, {}, {}},     // a jazz mark below 76 beside the notes: nothing
        {910, 0, {}, {}},      // picture capture
        {917, 0, {}, {}},      // quantize
    };
    const QPoint spot = EmptySpot();
    m_pane->HoverHitTest(spot.x(), spot.y());
    ASSERT_EQ(m_doc->GetPosition(CZinDoc::kHoverSlot).hitObject, nullptr);
    ASSERT_EQ(m_pane->GetHitArea(), kHitNothing);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.tool) + " button " + std::to_string(c.button));
        m_shell.commands.clear();
        m_host.placed.clear();
        Tool(c.tool, c.button);
        Click(spot);
        std::vector<int> names;
        for (const auto& placed : m_host.placed)
            names.push_back(placed.nameId);
        EXPECT_EQ(m_shell.commands, c.commands);
        EXPECT_EQ(names, c.placedNames);
    }
    EXPECT_EQ(m_host.chordChoices, 1);
}

TEST_F(PaneClicks, NoteAndTextToolsEnterInPlace)
{
    const QPoint spot = EmptySpot();
    Tool(903);
    gEntryMode = kEntryModeNote;
    Click(spot);
    EXPECT_EQ(m_host.quickNotes, 1);
    EXPECT_EQ(m_shell.commands, (std::vector<int>{4337}));

    // The text tool opens an entry; the next click, with any tool, only ends it.
    Tool(913);
    Click(spot);
    EXPECT_EQ(m_host.textEntries, 1);
    EXPECT_NE(m_pane->GetTextTask(), nullptr);
    Tool(915, 2);
    m_shell.commands.clear();
    Click(spot);
    EXPECT_EQ(m_host.endedTexts, 1);
    EXPECT_EQ(m_pane->GetTextTask(), nullptr);
    EXPECT_TRUE(m_shell.commands.empty());
    Click(spot);
    EXPECT_EQ(m_shell.commands, (std::vector<int>{4312}));
}

TEST_F(PaneClicks, ActivatingClickDoesNothingButForSelectionAndChordTools)
{
    CZinWnd* window = ViewOf(m_doc)->GetScoreWindow();
    ASSERT_TRUE(window);
    const QPoint spot = EmptySpot();
    for (int tool : {915, 900, 920}) {
        SCOPED_TRACE(tool);
        m_host.placed.clear();
        m_shell.commands.clear();
        Tool(tool, 2);
        window->SetClickActivated(true);
        Click(spot);
        if (tool == 915) {
            EXPECT_FALSE(window->IsClickActivated());
            EXPECT_TRUE(m_shell.commands.empty());
        } else if (tool == 920) {
            EXPECT_EQ(m_host.placed.size(), 1u);
        }
    }
    window->SetClickActivated(false);
}

TEST_F(PaneClicks, DuringPlaybackAClickPicksTheTrackOfThePlayingScoreOnly)
{
    CZinDoc* other = OpenNew();
    ASSERT_TRUE(other);
    CClickPlayState playing;
    IPlayStateHost* previous = &GetPlayStateHost();
    SetPlayStateHost(&playing);
    CStaff* bass = m_doc->GetScore().GetPage(0)->GetLine(0)->GetStaff(1);
    const QPoint onBass(EmptySpot().x(), bass->GetMiddleY());
    Tool(915, 2);

    playing.played = other;
    m_doc->SetCurrentTrack(0);
    Click(onBass);
    EXPECT_EQ(m_doc->GetCursor().trackIndex, 0);

    playing.played = m_doc;
    Click(onBass);
    EXPECT_EQ(m_doc->GetCursor().trackIndex, 1);
    EXPECT_TRUE(m_shell.commands.empty());
    SetPlayStateHost(previous);
}

TEST_F(PaneClicks, SelectionReleasedAtThePressKeepsTheItem)
{
    // The right edge of the second bar at the top of the staff: the bar's width drag.
    CBar* bar = Bar(1);
    const QPoint edge(int(bar->GetRight()), Treble()->GetTop());
    m_pane->HoverHitTest(edge.x(), edge.y());
    ASSERT_EQ(m_pane->GetHitArea(), kHitBar);
    Tool(900);
    m_doc->SetCurrentBar(0, true);
    Click(edge);
    EXPECT_NE(m_doc->GetCursor().hitObject, nullptr);
    EXPECT_EQ(m_doc->GetCursor().barIndex, 1);

    // Released elsewhere: the item goes and the cursor's bar becomes current.
    m_doc->SetCurrentBar(0, true);
    PointerAt(edge + QPoint(40, 0));
    m_pane->HoverHitTest(edge.x(), edge.y());
    CUiInput::Click(m_pane->GetWidget(), edge);
    EXPECT_EQ(m_doc->GetCursor().hitObject, nullptr);
    EXPECT_EQ(m_doc->GetCurrentBar(), 1);
}

TEST_F(PaneClicks, EraserOnABarNumberDeletesInTheBarThatOwnsIt)
{
    // Numbers at every system start, held by the first bar; a bar showing one it does not hold,
    // and a point on that number.
    CScore& score = m_doc->GetScore();
    std::vector<unsigned char> bytes(256, 0);
    auto* numbering = reinterpret_cast<CBarItem*>(bytes.data());
    numbering->Header().length = CBarNumber::kLength;
    ConstructItemOfKind(CBarNumber::kKind, numbering);
    ASSERT_NE(Bar(0)->ReplaceBarNumber(*numbering), nullptr);
    Bar(0)->GetCachedBarNumber()->As<CBarNumber>().InitDefaults();
    score.Renumber();
    m_pane->UpdateNow();
    QPoint onNumber(-1, -1);
    int owner = -1;
    for (int b = 0; b < score.GetBarCount() && owner < 0; ++b) {
        CBar* bar = score.GetBar(int16_t(b));
        if (bar->GetPageIndex() != 0 || bar->GetBarNumberItem(true) ||
            !bar->GetBarNumberItem(false))
            continue;
        CStaff* staff = bar->GetLine()->GetStaff(0);
        RECT bounds{};
        {
            CScoreContextSaver saver;
            score.MakeCurrent();
            bar->MakeCurrent();
            gScoreContext.staff = staff;
            bar->GetBarNumberItem(false)->GetBounds(bounds);
        }
        const QPoint at(bounds.left + 1, bounds.bottom - 1);
        m_pane->HoverHitTest(at.x(), at.y());
        if (m_pane->GetHitArea() == kHitBar && gHitPartCode == kBarPartNumber &&
            m_doc->GetPosition(CZinDoc::kHoverSlot).bar == bar) {
            onNumber = at;
            owner = bar->Rec().barNumberSource;
        }
    }
    ASSERT_GE(owner, 0) << "no bar shows a number it does not own";
    Tool(901);
    Click(onNumber);
    ASSERT_EQ(m_shell.commands, (std::vector<int>{4201}));
    EXPECT_EQ(m_shell.hitBars[0], owner);
}

TEST_F(PaneClicks, RightClickEditsWhatIsThereElseShowsThePageMenu)
{
    int shown = 0;
    UINT choice = 0;
    std::vector<UINT> disabled;
    CPopupMenu::SetChooser([&](const CMenu& menu, int, int) {
        ++shown;
        disabled.clear();
        for (UINT id : {57635u, 57634u, 57637u, 57632u})
            if (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED)
                disabled.push_back(id);
        return choice;
    });
    // A bar's edge edits the bar: no menu.
    CBar* bar = Bar(1);
    Click(QPoint(int(bar->GetRight()), Treble()->GetTop()), true);
    EXPECT_EQ(shown, 0);

    // Elsewhere the menu; with nothing selected Cut, Copy and Clear are off. A clef only
    // chooses the clef tool's button; another item goes to the document.
    m_shell.commands.clear();
    choice = 2101;
    Click(EmptySpot(), true);
    EXPECT_EQ(shown, 1);
    for (UINT id : {57635u, 57634u, 57632u})
        EXPECT_NE(std::find(disabled.begin(), disabled.end(), id), disabled.end()) << id;
    EXPECT_EQ(gToolId, 914);
    EXPECT_EQ(gToolButton, 1);
    EXPECT_TRUE(m_shell.commands.empty());
    choice = 33224;
    Click(EmptySpot(), true);
    EXPECT_EQ(m_shell.commands, (std::vector<int>{33224}));
}

TEST_F(PaneClicks, DragThatFailsLeavesTheScoreAsItWasAndSaysSoOnce)
{
    // The same click with a tool that does nothing first: the cursor's place is saved too.
    Tool(917);
    Click(EmptySpot());
    const uint8_t flags = Bar(0)->Rec().barFlags;
    const std::vector<unsigned char> before = ClickSavedBytes(*m_doc);
    ASSERT_FALSE(before.empty());
    const int undo = m_doc->GetUndoCount();
    auto* task = new CFailingTask;
    task->Init(m_doc, 914);
    m_host.nextTask = task;
    Tool(914);
    Click(EmptySpot());
    EXPECT_EQ(Bar(0)->Rec().barFlags, flags);
    EXPECT_EQ(ClickSavedBytes(*m_doc), before);
    EXPECT_EQ(m_doc->GetUndoCount(), undo);
    EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
    EXPECT_TRUE(m_shell.commands.empty());
}
