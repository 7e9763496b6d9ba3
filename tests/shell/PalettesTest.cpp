// The tool box: the fifteen palettes the main tool bar makes, the note-entry rules of the Notes
// palette and its keys, the codes the palettes publish, the palettes as popups under a scripted
// pointer (with tear-off and the Graphics popup's pen pickers) and the pen of new graphics.
#include "editing/TupletSpec.h"
#include "platform/ui/DialogAnswers.h"
#include "editing/PenDefaults.h"
#include "editing/ToolState.h"
#include "notation/NoteMark.h"
#include "platform/ui/MouseState.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/controls/StdDlg.h"
#include "shell/panes/ExprTools.h"
#include "shell/panes/GrMenu.h"
#include "shell/panes/GrafTools.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/NoteTools.h"
#include "shell/panes/ToolBtn.h"
#include "shell/panes/ToolPopup.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

void PalettesResetPen()
{
    gPenStyle = 0;
    gPenWidth = 10;
    gPenFill = 0;
    gPenArrows = 0;
}

class PalettesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetToolState();
        PalettesResetPen();
        ASSERT_TRUE(m_desktop.LoadFrame(128));
        ASSERT_TRUE(m_desktop.CreateBars());
    }
    void TearDown() override
    {
        CMouseState::SetSource({});
        ResetToolState();
        PalettesResetPen();
    }
    CMainToolBar& Bar() { return *m_desktop.GetMainBar(); }
    CToolBox& Palette(int16_t toolId) { return *Bar().GetPalette(toolId); }
    // A single click in the middle of the button, as the user gives it.
    void Press(int16_t toolId, int index)
    {
        CToolBox& palette = Palette(toolId);
        const RECT r = palette.GetItemRect(index);
        gClickState = 1;
        palette.OnButtonPress((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
    }

    CAssembly m_assembly;
    CDesktop m_desktop;
};

// The pointer follows the samples one read at a time; the last one stays.
class PalettesPointer
{
public:
    explicit PalettesPointer(std::deque<CMouseState::TSample> samples) : m_samples(samples)
    {
        CMouseState::SetSource([this] {
            CMouseState::TSample sample = m_samples.front();
            if (m_samples.size() > 1)
                m_samples.pop_front();
            return sample;
        });
    }
    ~PalettesPointer() { CMouseState::SetSource({}); }

private:
    std::deque<CMouseState::TSample> m_samples;
};

} // namespace

TEST_F(PalettesTest, FifteenPalettesStartHiddenAndFloatingInRowsOfTheirWidth)
{
    struct Case
    {
        int16_t toolId;
        int buttons;
        int rows;
        const char* title;
        int current;
    };
    const Case kCases[] = {
        {903, 33, 11, "Notes", 3},       {905, 16, 8, "Groups", 1},
        {906, 16, 8, "Ornaments", 0},    {908, 33, 17, "Articulations", 0},
        {907, 22, 11, "Heads", 0},       {912, 26, 13, "Tablature", 0},
        {918, 26, 13, "Guitar", 0},      {911, 12, 6, "Jazz", 0},
        {904, 18, 9, "Dynamics", 0},     {913, 4, 2, "Text", 0},
        {919, 18, 18, "Expressions", 1}, {909, 10, 5, "Graphics", 0},
        {914, 9, 5, "Clefs", 0},         {915, 12, 6, "Staves", 0},
        {916, 10, 5, "Barlines", 0},
    };
    for (const Case& c : kCases) {
        CToolBox* palette = Bar().GetPalette(c.toolId);
        ASSERT_NE(palette, nullptr) << c.toolId;
        EXPECT_EQ(palette->GetButtonCount(), c.buttons) << c.title;
        EXPECT_EQ(palette->GetRows(), c.rows) << c.title;
        EXPECT_EQ(palette->GetTitle(), c.title);
        EXPECT_EQ(palette->GetCurrentIndex(), c.current) << c.title;
        EXPECT_EQ(palette->GetPlace(), CControlBar::kFloating) << c.title;
        EXPECT_FALSE(palette->IsBarShown()) << c.title;
        EXPECT_EQ(Bar().GetToolButton(c.toolId)->GetPalette(), palette) << c.title;
    }
    // Buttons 30 and 31 of the Notes palette carry each other's commands; the tips follow the
    // commands.
    CToolBox& notes = Palette(903);
    EXPECT_EQ(notes.GetItemID(30), 1031u);
    EXPECT_EQ(notes.GetItemID(31), 1030u);
    std::string tip, prompt;
    ASSERT_TRUE(notes.OnToolTipText(30, tip, prompt));
    EXPECT_EQ(tip, "Double Sharp Caution");
    ASSERT_TRUE(Palette(908).OnToolTipText(32, tip, prompt));
    EXPECT_EQ(tip, "Heel to toe Pedal");
    // Nothing is checked while the selection tool is current.
    EXPECT_EQ(gToolId, 900);
    EXPECT_FALSE(notes.IsButtonChecked(3));
}

TEST_F(PalettesTest, NotesPaletteKeepsTheNoteEntryRules)
{
    struct Case
    {
        const char* what;
        std::vector<int> presses;
        int16_t value; // gNoteValue
        int16_t mode;  // gEntryMode
        int16_t dots;
        int16_t tupletNumerator;
        uint8_t grace;
        uint8_t cautionary;
        int16_t code; // gToolButton
    };
    const Case kCases[] = {
        {"Single Dot twice: no dot", {10, 10}, 3, 903, 0, 0, 0, 0, 3},
        {"Double Dots after Single Dot: two", {10, 21}, 3, 903, 2, 0, 0, 0, 3},
        {"Triple Dots", {32}, 3, 903, 3, 0, 0, 0, 3},
        {"a dot on an accidental: the quarter note", {5, 23, 10}, 3, 903, 1, 0, 0, 0, 3},
        {"Grace on a rest: the note of that value", {15, 20}, 4, 903, 0, 0, 1, 0, 4},
        {"a tuplet clears the dots", {10, 9}, 3, 903, 0, 3, 0, 0, 3},
        {"a dot clears the tuplet", {9, 21}, 3, 903, 2, 0, 0, 0, 3},
        {"the tuplet twice: none", {9, 9}, 3, 903, 0, 0, 0, 0, 3},
        {"a value clears dots, tuplet and grace", {20, 10, 6}, 6, 903, 0, 0, 0, 0, 6},
        {"a dot clears grace", {20, 10}, 3, 903, 1, 0, 0, 0, 3},
        {"a rest", {16}, 16, 922, 0, 0, 0, 0, 16},
        {"Sharp", {22}, 22, 921, 0, 0, 0, 0, 1},
        {"Sharp Caution", {27}, 27, 921, 0, 0, 0, 1, 1},
        {"Double Sharp Caution (command 1031)", {30}, 30, 921, 0, 0, 0, 1, 4},
        {"Double Flat Caution (command 1030)", {31}, 31, 921, 0, 0, 0, 1, 5},
        {"Double Flat", {26}, 26, 921, 0, 0, 0, 0, 5},
    };
    CToolBox& notes = Palette(903);
    for (const Case& c : kCases) {
        notes.ReleaseAll();
        ResetToolState();
        notes.SelectButton(3);
        for (int press : c.presses)
            Press(903, press);
        EXPECT_EQ(gToolId, 903) << c.what;
        EXPECT_EQ(gNoteValue, c.value) << c.what;
        EXPECT_EQ(gEntryMode, c.mode) << c.what;
        EXPECT_EQ(gDotCount, c.dots) << c.what;
        EXPECT_EQ(gTupletRatio.numerator, c.tupletNumerator) << c.what;
        EXPECT_EQ(gGraceNote, c.grace) << c.what;
        EXPECT_EQ(gCautionary, c.cautionary) << c.what;
        EXPECT_EQ(gToolButton, c.code) << c.what;
        // The checks show the state: the value button and the toggles that are on.
        EXPECT_TRUE(notes.IsButtonChecked(c.value)) << c.what;
        EXPECT_EQ(notes.IsButtonChecked(CNoteTools::kSingleDot), c.dots == 1) << c.what;
        EXPECT_EQ(notes.IsButtonChecked(CNoteTools::kDoubleDots), c.dots == 2) << c.what;
        EXPECT_EQ(notes.IsButtonChecked(CNoteTools::kTuplet), c.tupletNumerator != 0) << c.what;
        EXPECT_EQ(notes.IsButtonChecked(CNoteTools::kGrace), c.grace != 0) << c.what;
        for (int other : {0, 3, 14, 22})
            if (other != c.value) {
                EXPECT_FALSE(notes.IsButtonChecked(other)) << c.what << " " << other;
            }
        EXPECT_EQ(Bar().GetToolButton(903)->IsPressed(), true) << c.what;
    }
    // The tuplet of the program's setting; a double click (whose first click turned the tuplet
    // on) asks for the setting in the Set Tuplet dialog and leaves the tuplet on, with the new
    // numbers once confirmed.
    EXPECT_EQ(gTupletRatio.denominator, 0);
    Press(903, 9);
    EXPECT_EQ(gTupletRatio.numerator, 3);
    EXPECT_EQ(gTupletRatio.denominator, 2);
    const RECT tuplet = notes.GetItemRect(CNoteTools::kTuplet);
    QueueDialogAnswer({234, {{3, "5"}, {4, "4"}}, true, "test"});
    notes.OnLButtonDblClk(0, QPoint(tuplet.left + 4, tuplet.top + 4));
    EXPECT_EQ(gTupletRatio.numerator, 5);
    EXPECT_EQ(gTupletRatio.denominator, 4);
    EXPECT_TRUE(notes.IsButtonChecked(CNoteTools::kTuplet));
    gTupletSpec = TTupletSpec{};
}

TEST_F(PalettesTest, NotesKeysGoThroughTheMainToolBar)
{
    struct Case
    {
        const char* keys;
        int16_t value;
        int16_t mode;
        int16_t dots;
        int16_t tupletNumerator;
    };
    const Case kCases[] = {
        {"4", 3, 903, 0, 0},   {"8.", 4, 903, 1, 0},  {"2t", 2, 903, 0, 3}, {"4r", 14, 922, 0, 0},
        {"6rr", 5, 903, 0, 0}, {"s", 22, 921, 0, 0},  {"f", 23, 921, 0, 0}, {"n.", 3, 903, 1, 0},
        {"rg", 3, 903, 0, 0},  {"sr", 22, 921, 0, 0},
    };
    for (const Case& c : kCases) {
        ResetToolState();
        Palette(903).SelectButton(3);
        for (const char* key = c.keys; *key; ++key)
            EXPECT_TRUE(Bar().OnToolKey(UINT(*key))) << c.keys;
        EXPECT_EQ(gNoteValue, c.value) << c.keys;
        EXPECT_EQ(gEntryMode, c.mode) << c.keys;
        EXPECT_EQ(gDotCount, c.dots) << c.keys;
        EXPECT_EQ(gTupletRatio.numerator, c.tupletNumerator) << c.keys;
    }
    // "P" shows the palette at the pointer.
    PalettesPointer pointer({{QPoint(400, 300), false, false}});
    EXPECT_TRUE(Bar().OnToolKey('p'));
    EXPECT_TRUE(Palette(903).IsBarShown());
}

TEST_F(PalettesTest, PalettesPublishTheirCodes)
{
    struct Case
    {
        int16_t toolId;
        int index;
        int16_t code;
        int16_t mode;
    };
    const Case kCases[] = {
        {918, 25, 233, 1}, {918, 0, 230, 0}, {918, 15, 231, 7}, {918, 23, 232, 7},
        {908, 0, 15, 0},   {908, 32, 47, 0}, {911, 11, 81, 0},  {905, 3, 3, 0},
        {916, 9, 9, 0},    {919, 1, 0, 0},   {919, 16, 15, 0},  {909, 4, 4, 0},
    };
    for (const Case& c : kCases) {
        Press(c.toolId, c.index);
        EXPECT_EQ(gToolId, c.toolId) << c.toolId << ":" << c.index;
        EXPECT_EQ(gToolButton, c.code) << c.toolId << ":" << c.index;
        EXPECT_EQ(gEntryMode, c.mode) << c.toolId << ":" << c.index;
        EXPECT_TRUE(Palette(c.toolId).IsButtonChecked(c.index)) << c.toolId << ":" << c.index;
    }
    // Another tool releases the palette's buttons; back on it, the palette publishes again.
    Press(918, 24);
    Bar().SetCurrentTool(900);
    EXPECT_FALSE(Palette(918).IsButtonChecked(24));
    EXPECT_EQ(gEntryMode, 0);
    Bar().SetCurrentTool(918);
    EXPECT_TRUE(Palette(918).IsButtonChecked(24));
    EXPECT_EQ(gToolButton, 233);
    EXPECT_EQ(gEntryMode, 0 + 0);
    // The pen buttons of the Graphics palette never become current; buttons outside a palette
    // are ignored.
    Palette(909).SelectButton(2);
    Palette(903).SelectButton(40);
    Palette(903).SelectButton(-1);
    EXPECT_EQ(gToolId, 909);
    EXPECT_EQ(gToolButton, 2);
}

TEST_F(PalettesTest, ExpressionButtonsFollowTheLibraryWhenScrolled)
{
    auto& expressions = static_cast<CExprTools&>(Palette(919));
    const int entries = CExprTools::GetEntryCount();
    ASSERT_GT(entries, 16) << "the default expression library";
    Press(919, 2);
    EXPECT_EQ(gToolButton, 1);
    // A page down: the offset stops where the last page is full, and the chosen entry stays
    // chosen while it is shown.
    Press(919, 17);
    const int last = entries - 16;
    EXPECT_EQ(expressions.GetScrollOffset(), std::min(16, last));
    EXPECT_FALSE(expressions.IsButtonChecked(17));
    Press(919, 5);
    EXPECT_EQ(gToolButton, expressions.GetScrollOffset() + 4);
    Bar().SetCurrentTool(900);
    Bar().SetCurrentTool(919);
    EXPECT_EQ(gToolButton, expressions.GetScrollOffset() + 4);
    std::string tip, prompt;
    ASSERT_TRUE(expressions.OnToolTipText(5, tip, prompt));
    EXPECT_EQ(tip, CExprTools::GetEntryName(expressions.GetScrollOffset() + 4));
    EXPECT_FALSE(tip.empty());
    Press(919, 0);
    Press(919, 0);
    EXPECT_EQ(expressions.GetScrollOffset(), 0);
}

TEST_F(PalettesTest, PopupRowsAndPreselection)
{
    // A palette docked in one row opens as a popup of two.
    CToolBox& text = Palette(913);
    text.SetRows(1);
    int16_t cell = -1;
    std::unique_ptr<CToolPopup> popup = text.MakePopup(cell);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetRows(), 2);
    EXPECT_EQ(popup->GetColumns(), 2);
    EXPECT_EQ(cell, 0);
    // The Notes popup keeps the palette's rows and preselects its current button.
    popup = Palette(903).MakePopup(cell);
    EXPECT_EQ(popup->GetRows(), 11);
    EXPECT_EQ(cell, 3);
    // The Expressions popup preselects nothing while a scroll button is current.
    CToolBox& expressions = Palette(919);
    expressions.SetStartButton(0);
    popup = expressions.MakePopup(cell);
    EXPECT_EQ(cell, -1);
    EXPECT_FALSE(popup->IsCellEnabled(0)); // nothing above the first entry
    EXPECT_TRUE(popup->IsCellEnabled(17));
    expressions.SetStartButton(4);
    popup = expressions.MakePopup(cell);
    EXPECT_EQ(cell, 4);
}

TEST_F(PalettesTest, HoldingAToolButtonOpensItsPaletteUnderIt)
{
    CToolBtn* groups = Bar().GetToolButton(905);
    const QPoint corner = groups->ClientToScreen(QPoint(0, groups->GetWidget()->height()));
    auto at = [corner](int x, int y) { return corner + QPoint(x, y); };
    // Groups: two columns of 23 x 25 cells; cell 11 (Half Pedal) is column 1, row 5.
    {
        PalettesPointer pointer({{at(5, -5), true, false},
                                 {at(5, -5), true, false},
                                 {at(30, 5 * 25 + 10), true, false},
                                 {at(30, 5 * 25 + 10), false, false}});
        gClickState = 1;
        groups->OnClick(5, 5);
    }
    EXPECT_EQ(gToolId, 905);
    EXPECT_EQ(gToolButton, 11);
    EXPECT_TRUE(Palette(905).IsButtonChecked(11));
    // Dragged off the popup, the palette floats where it was dropped and shows.
    {
        PalettesPointer pointer({{at(5, -5), true, false},
                                 {at(5, -5), true, false},
                                 {at(30, 10), true, false},
                                 {at(300, 260), true, false},
                                 {at(300, 260), false, false}});
        groups->OnClick(5, 5);
    }
    EXPECT_EQ(gToolButton, 11);
    EXPECT_TRUE(Palette(905).IsBarShown());
    EXPECT_EQ(Palette(905).GetPlace(), CControlBar::kFloating);
    // A short click only chooses the tool.
    Bar().SetCurrentTool(900);
    {
        PalettesPointer pointer({{at(5, -5), false, false}});
        groups->OnClick(5, 5);
    }
    EXPECT_EQ(gToolId, 905);
}

TEST_F(PalettesTest, PenPickersSetThePenOfNewGraphics)
{
    // The thickness picker's cells and its preselection.
    struct WidthCase
    {
        int16_t width;
        int16_t cell;
    };
    const WidthCase kWidths[] = {{0, 0}, {5, 1}, {10, 2}, {15, 3}, {20, 4}, {60, 6}, {160, 11}};
    for (const WidthCase& c : kWidths) {
        gPenWidth = c.width;
        EXPECT_EQ(CGrafTools::GetPenCell(CGrafTools::kWidthButton), c.cell) << c.width;
        EXPECT_EQ(CGrafTools::WidthOfCell(c.cell), c.width) << c.width;
    }
    std::unique_ptr<CGrMenu> arrows = CGrafTools::MakePenMenu(CGrafTools::kArrowsButton);
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->GetCellCount(), 4);
    std::string text;
    arrows->GetCellText(3, text);
    EXPECT_EQ(text, "Arrow at Both Ends");
    EXPECT_EQ(CGrafTools::MakePenMenu(5), nullptr);

    // Without a document a choice only sets the defaults; a cell outside the picker does
    // nothing.
    Bar().SetDoc(nullptr);
    CGrafTools::ApplyPenChoice(CGrafTools::kWidthButton, 5);
    CGrafTools::ApplyPenChoice(CGrafTools::kStyleButton, 2);
    CGrafTools::ApplyPenChoice(CGrafTools::kFillButton, 1);
    CGrafTools::ApplyPenChoice(CGrafTools::kArrowsButton, 4);
    EXPECT_EQ(gPenWidth, 40);
    EXPECT_EQ(gPenStyle, 2);
    EXPECT_EQ(gPenFill, 1);
    EXPECT_EQ(gPenArrows, 0);
}

TEST_F(PalettesTest, GraphicsPopupOpensThePenPickerBesideItsCell)
{
    CToolBox& graphics = Palette(909);
    const QPoint origin(200, 150);
    auto at = [origin](int x, int y) { return origin + QPoint(x, y); };
    // Cell 7 (thickness) is column 1, row 3 of the 23 x 25 cells; its picker opens at the cell's
    // right edge - 1 and its top + 8, in 16-pixel rows.
    const QPoint onCell = at(30, 3 * 25 + 10);
    auto inPicker = [at](int cell) { return at(45 + 10, 3 * 25 + 8 + cell * 16 + 8); };
    struct Case
    {
        const char* what;
        std::deque<CMouseState::TSample> pointer;
        int16_t width;
        int16_t tool;
    };
    const Case kCases[] = {
        {"released on cell 6 of the picker",
         {{at(5, 5), true, false},
          {onCell, true, false},
          {onCell, true, false},
          {inPicker(6), true, false},
          {inPicker(6), false, false}},
         60,
         900},
        {"released on the pen cell itself: nothing",
         {{at(5, 5), true, false}, {onCell, true, false}, {onCell, false, false}},
         10,
         900},
        {"a shape cell",
         {{at(5, 5), true, false}, {at(30, 10), true, false}, {at(30, 10), false, false}},
         10,
         909},
    };
    for (const Case& c : kCases) {
        ResetToolState();
        PalettesResetPen();
        PalettesPointer pointer(c.pointer);
        graphics.ShowPopup(origin.x(), origin.y());
        EXPECT_EQ(gPenWidth, c.width) << c.what;
        EXPECT_EQ(gToolId, c.tool) << c.what;
    }
    EXPECT_EQ(gToolButton, 1);
}

TEST_F(PalettesTest, VibratoHeldOffersTheWavyLines)
{
    CToolBox& guitar = Palette(918);
    const RECT r = guitar.GetItemRect(23);
    // Held: the variant picker at the pointer; its seven 32 x 16 cells run down one column.
    const QPoint pointerAt = guitar.ClientToScreen(QPoint(r.left + 5, r.top + 5));
    {
        PalettesPointer pointer({{pointerAt, true, false},
                                 {pointerAt, true, false},
                                 {pointerAt, true, false},
                                 {pointerAt + QPoint(10, 4 * 16 + 5), true, false},
                                 {pointerAt + QPoint(10, 4 * 16 + 5), false, false}});
        gClickState = 1;
        guitar.OnButtonPress(r.left + 5, r.top + 5, 0);
    }
    EXPECT_EQ(gVibratoVariant, 4);
    EXPECT_EQ(gToolButton, 232);
    EXPECT_EQ(gEntryMode, 7);
    // A short click keeps the variant.
    {
        PalettesPointer pointer({{pointerAt, false, false}});
        guitar.OnButtonPress(r.left + 5, r.top + 5, 0);
    }
    EXPECT_EQ(gVibratoVariant, 4);
}
