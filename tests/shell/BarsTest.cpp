// The main frame's bars: the tool keys and the current tool, the Notes button's picture, the
// status bar's panes, the bars' state kept in the settings (and a damaged one refused), and the
// pickers and context menus under a scripted pointer.
#include "editing/ToolState.h"
#include "foundation/Profile.h"
#include "foundation/Strings.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/Registry.h"
#include "platform/ResourceStrings.h"
#include "platform/Text1252.h"
#include "platform/ui/CommandText.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/DockState.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/TrackWnd.h"
#include "shell/panes/Transport.h"
#include "shell/controls/Popup.h"
#include "shell/controls/PopupMenu.h"
#include "editing/Preferences.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/NoteBtn.h"
#include "shell/panes/PageBtn.h"
#include "shell/panes/StatBar.h"
#include "shell/panes/ZinToolBar.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

namespace {

void ForgetBarState()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, CDesktop::GetBarStateKey().c_str());
}

class BarsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetToolState();
        ForgetBarState();
        ASSERT_TRUE(m_desktop.LoadFrame(128));
        ASSERT_TRUE(m_desktop.CreateBars());
    }
    void TearDown() override
    {
        ResetToolState();
        ForgetBarState();
    }
    CMainToolBar& MainBar() { return *m_desktop.GetMainBar(); }

    CAssembly m_assembly;
    CDesktop m_desktop;
};

// The pointer follows the samples one read at a time; the last one stays.
class BarsPointerScript
{
public:
    explicit BarsPointerScript(std::deque<CMouseState::TSample> samples) : m_samples(samples)
    {
        CMouseState::SetSource([this] {
            CMouseState::TSample sample = m_samples.front();
            if (m_samples.size() > 1)
                m_samples.pop_front();
            return sample;
        });
    }
    ~BarsPointerScript() { CMouseState::SetSource({}); }

private:
    std::deque<CMouseState::TSample> m_samples;
};

} // namespace

TEST_F(BarsTest, ToolKeysSwitchToTheSelectionToolAndTheEraserAndBack)
{
    struct Case
    {
        int16_t startTool;
        const char* keys;
        std::vector<int16_t> tools; // gToolId after each key
    };
    const Case kCases[] = {
        {900, "c", {900}},
        {903, "CCEE", {900, 903, 901, 903}},
        {905, "eE", {901, 905}},
    };
    for (const Case& c : kCases) {
        CMainToolBar& bar = MainBar();
        bar.SetCurrentTool(c.startTool);
        std::vector<int16_t> seen;
        for (const char* key = c.keys; *key; ++key) {
            EXPECT_TRUE(bar.OnToolKey(UINT(*key)));
            seen.push_back(gToolId);
        }
        EXPECT_EQ(seen, c.tools) << c.keys;
    }
    // Other keys go to the Notes palette, which takes only its own.
    EXPECT_FALSE(MainBar().OnToolKey('z'));
}

TEST_F(BarsTest, OnlyTheCurrentToolsButtonIsPressed)
{
    CMainToolBar& bar = MainBar();
    EXPECT_EQ(gToolId, 900);
    EXPECT_TRUE(bar.GetToolButton(900)->IsPressed());
    bar.SetCurrentTool(903);
    EXPECT_FALSE(bar.GetToolButton(900)->IsPressed());
    EXPECT_TRUE(bar.GetToolButton(903)->IsPressed());
    bar.SetCurrentTool(920); // the chords tool has no button on the bar
    EXPECT_EQ(gToolId, 920);
    for (int16_t tool = 900; tool <= 919; ++tool) {
        if (CToolBtn* button = bar.GetToolButton(tool)) {
            EXPECT_FALSE(button->IsPressed()) << tool;
        }
    }
    EXPECT_EQ(bar.GetToolButton(910), nullptr);
    EXPECT_EQ(bar.GetToolButton(921), nullptr);
    // The bar is as wide as its buttons: the quantize button ends inside it.
    const RECT last = bar.GetItemRect(1);
    const QRect quantize = bar.GetToolButton(917)->GetWidget()->geometry();
    EXPECT_GE(last.right, quantize.right());
}

TEST_F(BarsTest, NotesButtonShowsDotsAndTuplet)
{
    CToolBtn* button = MainBar().GetToolButton(903);
    ASSERT_NE(button, nullptr);
    // The leftmost ink of the note picture, the small marks (two short lines each) and the
    // figure's pixels.
    auto draw = [button](int16_t dots, int16_t tuplet) {
        gDotCount = dots;
        gTupletRatio = {tuplet, int16_t(tuplet ? 2 : 0)};
        gEntryMode = kEntryModeNote;
        CRecordingDC dc(25, 23);
        BeginDrawing(&dc);
        button->DrawImage();
        EndDrawing();
        return dc.GetRecords();
    };
    auto leftmostInk = [](const std::vector<TDrawRecord>& records, int top, int bottom) {
        int left = 1000;
        for (const TDrawRecord& r : records)
            if (r.kind == TDrawRecord::kPixel && r.fillColor == 0)
                for (const POINT& p : r.points)
                    if (p.y >= top && p.y < bottom)
                        left = std::min<int>(left, p.x);
        return left;
    };
    const std::vector<TDrawRecord> plain = draw(0, 0);
    const std::vector<TDrawRecord> marked = draw(2, 3);
    // The note moves one pixel left (x 2 instead of 3).
    EXPECT_EQ(leftmostInk(marked, 9, 23), leftmostInk(plain, 9, 23) - 1);
    std::vector<int> markX;
    for (const TDrawRecord& r : marked)
        if (r.kind == TDrawRecord::kLine && r.points.size() == 2 && r.points[0].y == 17)
            markX.push_back((r.points[0].x + r.points[1].x) / 2);
    EXPECT_EQ(markX, (std::vector<int>{13, 16}));
    // The figure 3 stands at the top right, from x 10 on.
    EXPECT_GE(leftmostInk(marked, 0, 4), 10);
    EXPECT_EQ(leftmostInk(plain, 0, 4), 1000);
    ResetToolState();
}

TEST_F(BarsTest, QuantizeNoticeChangesThePictureNotTheTool)
{
    CToolBtn* quantize = MainBar().GetToolButton(917);
    ASSERT_NE(quantize, nullptr);
    const int16_t saved = gPreferences.quantizeGrid;
    gPreferences.quantizeGrid = 4;
    MainBar().OnAppNotify(kCmdQuantizeChanged);
    EXPECT_TRUE(quantize->HasImage());
    EXPECT_EQ(gToolId, 900);
    gPreferences.quantizeGrid = saved;
}

TEST_F(BarsTest, StatusBarFollowsTheDocument)
{
    CStatBar& bar = *m_desktop.GetStatBar();
    bar.SetDocument(nullptr);
    EXPECT_EQ(bar.GetViewLabel(), "");
    EXPECT_EQ(bar.GetTrackLabel(), "");
    EXPECT_EQ(bar.GetVoiceLabel(), "");
    EXPECT_EQ(bar.GetBarNumber(), 1);
    EXPECT_EQ(bar.GetPageNumber(), 1);
    EXPECT_FALSE(bar.IsPrevPageEnabled());
    EXPECT_FALSE(bar.IsNextPageEnabled());

    CZinDoc doc;
    TNewScoreSettings settings;
    settings.SetDefaults();
    ASSERT_TRUE(doc.CreateScore(settings));
    doc.ShowBar(2, false);
    bar.SetDocument(&doc);
    EXPECT_EQ(bar.GetViewLabel(), std::to_string(doc.GetZoom()) + "%");
    EXPECT_EQ(bar.GetTrackLabel(), doc.GetTrackName(doc.GetCursor().trackIndex));
    EXPECT_EQ(bar.GetVoiceLabel(), doc.GetCursor().allVoices ? "All" : "1");
    EXPECT_EQ(bar.GetBarNumber(), doc.GetCursor().barIndex + 1);
    EXPECT_FALSE(bar.IsPrevPageEnabled()); // the first page
    EXPECT_EQ(bar.IsNextPageEnabled(), doc.GetScore().GetPageCount() > 1);
    bar.SetDocument(nullptr);
}

// A page button shows its picture as it is while enabled and embossed in the edge colours while
// disabled, a pixel further right and down while pressed.
TEST_F(BarsTest, APageButtonShowsItsStateInItsPicture)
{
    CStatBar& bar = *m_desktop.GetStatBar();
    bar.SetDocument(nullptr); // both buttons disabled
    CPageBtn& button = *bar.GetPageButton(+1);
    CArtist colours;
    const std::vector<QRgb> frame = {colours.GetColorValue(kColorButtonFace),
                                     colours.GetColorValue(kColorButtonHighlight),
                                     colours.GetColorValue(kColorButtonShadow)};
    // The colours in the picture's place (COLORREF order: red in the low byte).
    auto colorsShown = [&button] {
        const QImage shown = button.GetWidget()->grab().toImage();
        std::set<QRgb> colors;
        for (int y = CPageBtn::kImageY; y < CPageBtn::kImageY + 17; ++y)
            for (int x = CPageBtn::kImageX; x < CPageBtn::kImageX + 17; ++x) {
                const QRgb c = shown.pixel(x, y);
                colors.insert(RGB(qRed(c), qGreen(c), qBlue(c)));
            }
        return colors;
    };
    auto inFrameColours = [&frame](const std::set<QRgb>& colors) {
        return std::all_of(colors.begin(), colors.end(), [&frame](QRgb c) {
            return std::find(frame.begin(), frame.end(), c) != frame.end();
        });
    };
    ASSERT_FALSE(button.IsEnabled());
    const std::set<QRgb> disabled = colorsShown();
    EXPECT_TRUE(inFrameColours(disabled));
    EXPECT_TRUE(disabled.count(colours.GetColorValue(kColorButtonShadow)));

    button.SetEnabled(true);
    EXPECT_FALSE(inFrameColours(colorsShown())) << "the picture's own colours";
    const QImage up = button.GetWidget()->grab().toImage();
    button.SetDown();
    const QImage down = button.GetWidget()->grab().toImage();
    button.SetUp();
    EXPECT_EQ(down.pixel(CPageBtn::kImageX + 9, CPageBtn::kImageY + 9),
              up.pixel(CPageBtn::kImageX + 8, CPageBtn::kImageY + 8));
    button.SetEnabled(false);
}

// A tool-bar button's prompt stands in the message pane while the pointer is over it and goes
// with it; the status bar's other panes stay as they are.
TEST_F(BarsTest, AToolButtonsPromptComesAndGoesWithThePointer)
{
    CStatBar& bar = *m_desktop.GetStatBar();
    // The first button whose command has a prompt.
    QAction* action = nullptr;
    std::string prompt;
    for (int n = 0; n < m_desktop.GetStandardBar()->GetCount() && prompt.empty(); ++n)
        if ((action = m_desktop.GetStandardBar()->GetItemAction(n)))
            prompt = ToWin1252(CommandText(action->data().toUInt(), 0));
    ASSERT_FALSE(prompt.empty());
    auto* button = qobject_cast<QWidget*>(action->parent());
    ASSERT_NE(button, nullptr);

    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(bar.GetPaneText(CStatBar::kStretchPane), prompt);
    EXPECT_FALSE(bar.GetWidget()->isHidden()) << "the panes stay shown";
    EXPECT_EQ(bar.GetPaneText(0), GetResString(57350)); // "View:"

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(bar.GetPaneText(CStatBar::kStretchPane), "");
    EXPECT_FALSE(bar.GetWidget()->isHidden());
}

// The Notes menu's Notate As items, Transcribe and Notes to Raw say in the message pane what they
// do while the pointer is on them (a nested item's highlight reaches its menu bar menu as Qt's
// own highlight does); the undo name after the prompt's line is not shown.
TEST_F(BarsTest, NotesMenuItemsPromptWhatTheyDo)
{
    struct Case
    {
        UINT id;
        const char* prompt;
    };
    const Case kCases[] = {
        {35700, "Combines notes into an arpeggio"},
        {35701, "Doubles note head value and adds a staccato dot"},
        {35702, "Changes each two note combination into swing eighths"},
        {35703, "Combines notes into a single trill"},
        {35704, "Changes notated value into triplets"},
        {35705, "Combines notes into a single turn"},
        {35706, "Combines two tied notes into a single note"},
        {35707, "Splits note into two tied notes"},
        {35708, "Cue Notes"},
        {35800, "Converts notes and raw data into standard notation"},
        {35801, "Converts note into raw data"},
    };
    CStatBar& bar = *m_desktop.GetStatBar();
    QMenuBar* menuBar = m_desktop.GetMainWindow()->menuBar();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        QMenu* top = nullptr;
        QAction* item = nullptr;
        for (QAction* heading : menuBar->actions()) {
            if (!heading->menu())
                continue;
            for (QAction* found : heading->menu()->findChildren<QAction*>())
                if (found->data().isValid() && found->data().toUInt() == c.id)
                    top = heading->menu(), item = found;
        }
        ASSERT_NE(item, nullptr);
        emit top->hovered(item);
        EXPECT_EQ(bar.GetPaneText(CStatBar::kStretchPane), c.prompt);
    }
}

TEST_F(BarsTest, BarStateComesBackAndADamagedOneIsIgnored)
{
    CZinToolBar& standard = *m_desktop.GetStandardBar();
    CMainToolBar& main = MainBar();
    EXPECT_EQ(standard.GetPlace(), CControlBar::kDockTop);
    EXPECT_EQ(main.GetPlace(), CControlBar::kDockTop);
    // The main bar docks only at the top and the bottom.
    EXPECT_FALSE(m_desktop.DockControlBar(&main, CControlBar::kDockLeft));
    EXPECT_TRUE(m_desktop.DockControlBar(&main, CControlBar::kDockBottom));
    standard.Hide();
    m_desktop.SaveBarState();

    main.Dock(CControlBar::kDockTop);
    standard.Show();
    m_desktop.RestoreBarState();
    EXPECT_EQ(main.GetPlace(), CControlBar::kDockBottom);
    EXPECT_FALSE(standard.IsBarShown());
    EXPECT_TRUE(main.IsBarShown());

    // A state naming a bar that does not exist, or damaged bytes, changes nothing.
    CDockState state;
    ASSERT_TRUE(state.Load(CDesktop::GetBarStateKey()));
    state.m_bars.push_back({12345, true, CControlBar::kFloating, QPoint(10, 10)});
    state.m_bars.front().shown = true;
    state.Save(CDesktop::GetBarStateKey());
    EXPECT_FALSE(m_desktop.LoadBarState(CDesktop::GetBarStateKey()));
    std::vector<uint8_t> bytes = state.ToBytes();
    bytes.pop_back();
    CDockState damaged;
    EXPECT_FALSE(damaged.FromBytes(bytes));
    bytes = state.ToBytes();
    bytes[8 + 5] = 9; // a place that does not exist
    EXPECT_FALSE(damaged.FromBytes(bytes));
    EXPECT_FALSE(standard.IsBarShown());

    // A floating bar stored off every screen comes back on the screen.
    m_desktop.FloatControlBar(&standard, QPoint(-50000, -50000));
    EXPECT_EQ(standard.GetPlace(), CControlBar::kFloating);
    EXPECT_GT(standard.GetFloatPoint().x(), -1000);
    EXPECT_TRUE(m_desktop.DockControlBar(&standard, CControlBar::kDockTop));
}

// The track list window's floating size is kept with the bars' state and comes back with it;
// the transport bar starts docked beside the main tool bar.
TEST_F(BarsTest, ToolWindowSizesComeBackWithTheBarsAndTheTransportStartsDocked)
{
    ASSERT_NE(m_desktop.GetTransport(), nullptr);
    EXPECT_EQ(m_desktop.GetTransport()->GetPlace(), CControlBar::kDockTop);
    EXPECT_TRUE(m_desktop.GetTransport()->IsBarShown());
    CTrackWnd* tracks = m_desktop.GetTrackWnd();
    ASSERT_NE(tracks, nullptr);
    QWidget* window = tracks->GetBarWidget()->window();
    ASSERT_NE(window, m_desktop.GetMainWindow());
    window->resize(333, 222);
    m_desktop.SaveBarState();
    window->resize(150, 150);
    m_desktop.RestoreBarState();
    EXPECT_EQ(window->size(), QSize(333, 222));
}

TEST_F(BarsTest, StatusBarCommandHidesAndShowsIt)
{
    CStatBar& bar = *m_desktop.GetStatBar();
    m_desktop.GetMainWindow()->show();
    EXPECT_TRUE(bar.IsBarShown());
    m_desktop.OnCommand(kCmdStatusBar);
    EXPECT_FALSE(bar.IsBarShown());
    m_desktop.OnCommand(kCmdStatusBar);
    EXPECT_TRUE(bar.IsBarShown());
}

TEST_F(BarsTest, NumberPickerUnderAScriptedPointer)
{
    // 128 numbers make 7 columns of 20, numbers running down each column.
    CPopup probe;
    ASSERT_TRUE(probe.Create(20, 128, 32, 16, 0, 0));
    EXPECT_EQ(probe.GetColumns(), 7);
    RECT cell;
    probe.GetCellRect(127, cell);
    EXPECT_EQ(cell.left, 6 * 32);
    EXPECT_EQ(cell.top, 7 * 16);

    const QPoint origin(300, 300);
    auto at = [origin](int x, int y) { return origin + QPoint(x, y); };
    struct Case
    {
        std::deque<CMouseState::TSample> pointer;
        int16_t startIndex;
        bool withNone;
        bool chosen;
        int16_t index;
    };
    const Case kCases[] = {
        // Slide to the third cell of the first column and release: 0 + 2.
        {{{at(5, 5), true, false}, {at(5, 40), true, false}, {at(5, 40), false, false}},
         -1,
         false,
         true,
         2},
        // "-" gives -1.
        {{{at(5, 40), true, false}, {at(5, 5), true, false}, {at(5, 5), false, false}},
         3,
         true,
         true,
         -1},
        // Released without moving: the preselection.
        {{{at(5, 5), true, false}, {at(5, 5), false, false}}, 9, false, true, 9},
        // Moved over the cells, then released outside: nothing.
        {{{at(5, 5), true, false},
          {at(5, 40), true, false},
          {at(900, 900), true, false},
          {at(900, 900), false, false}},
         4,
         false,
         false,
         4},
    };
    for (const Case& c : kCases) {
        BarsPointerScript script(c.pointer);
        int16_t index = c.startIndex;
        EXPECT_EQ(PickNumber(origin.x(), origin.y(), 0, 127, index, c.withNone), c.chosen);
        EXPECT_EQ(index, c.index);
    }
    // Last below first: no cell, nothing shown, false.
    int16_t index = 7;
    EXPECT_FALSE(PickNumber(10, 10, 5, 3, index, false));
    EXPECT_EQ(index, 7);
}

TEST_F(BarsTest, PopupMenuInsertsItemsInColumnsOfThirty)
{
    CPopupMenu menu;
    ASSERT_TRUE(menu.LoadPopup(133));
    menu.DeleteItem(0);
    for (int position = 0; position < 60; ++position)
        menu.InsertItem(position, ("Track " + std::to_string(position + 1)).c_str());
    ASSERT_EQ(menu.GetItemCount(), 60);
    EXPECT_EQ(menu.GetItemId(30), 31u);
    EXPECT_TRUE(menu.GetMenu()->GetMenuState(30, MF_BYPOSITION) & MF_MENUBREAK);
    EXPECT_FALSE(menu.GetMenu()->GetMenuState(29, MF_BYPOSITION) & MF_MENUBREAK);
    // The chosen command's position; dismissed: -1.
    CPopupMenu::SetChooser([](const CMenu&, int, int) { return 31u; });
    EXPECT_EQ(menu.Track(0, 0), 30);
    CPopupMenu::SetChooser([](const CMenu&, int, int) { return 0u; });
    EXPECT_EQ(menu.Track(0, 0), -1);
    CPopupMenu::SetChooser({});
    char text[32];
    menu.SetItemText(0, "A track name far longer than thirty characters");
    menu.GetItemText(0, text);
    EXPECT_EQ(std::string(text), "A track name far longer than t");
}
