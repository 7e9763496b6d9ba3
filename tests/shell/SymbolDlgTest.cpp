// The Font Symbol dialog: cells that fit the font, the current character kept in view, clicks
// that choose a character, and what Choose writes back.
#include "FontListScope.h"
#include "ModalAnswer.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiInput.h"
#include "shell/dialogs/SymbolDlg.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The dialog item that ClickOn sends its mouse events to.
constexpr int16_t kGridFrame = 7;

TEST(SymbolDlgCells, FitThePointSizeAndTheWidestCharacter)
{
    // The height is two and a half times the point size, but at least 48: 19 points give 47.5 and
    // are raised to 48, 20 give 50 and 72 give 180.
    const struct
    {
        int points, height;
    } kHeights[] = {{12, 48}, {19, 48}, {20, 50}, {30, 75}, {72, 180}};
    for (const auto& c : kHeights)
        EXPECT_EQ(CSymbolDlg::CellHeight(c.points), c.height) << c.points;
    // The width is the widest character plus 8, held between 48 and 128: 0 gives 8 and becomes 48,
    // 60 gives 68, and 200 gives 208 and is cut to 128.
    const struct
    {
        int widest, width;
    } kWidths[] = {{0, 48}, {40, 48}, {60, 68}, {120, 128}, {200, 128}};
    for (const auto& c : kWidths)
        EXPECT_EQ(CSymbolDlg::CellWidth(c.widest), c.width) << c.widest;
}

struct SymbolDlgFixture : testing::Test
{
    CFontListScope fonts{{"DejaVu Sans", "DejaVu Serif"}};
    CArtist artist; // dialogs draw through the current artist
    // Taken when the fixture is constructed, before SetUp replaces the global. TearDown destroys
    // the window while the test's artist is still current and only then puts this one back.
    CArtist* savedArtist = gCurrentArtist;
    std::unique_ptr<CSymbolDlg> dlg;

    void SetUp() override { gCurrentArtist = &artist; }
    void TearDown() override
    {
        // Drops the fixed mouse position a click may have installed, so it does not carry over
        // into later tests.
        CMouseState::SetSource({});
        if (dlg)
            dlg->DestroyWindow();
        gCurrentArtist = savedArtist;
    }
    void Open(TFontSpec spec, int16_t character, bool musicFontOnly = false)
    {
        dlg = std::make_unique<CSymbolDlg>(spec, character, musicFontOnly);
        ASSERT_TRUE(dlg->Create(CSymbolDlg::kTemplateId));
    }
    int16_t Serif() const { return gFontList->FindFace("DejaVu Serif", false); }
    // A click (or double click) in the middle of the character's cell.
    void ClickOn(int16_t character, bool doubleClick)
    {
        int16_t row = 0, column = 0;
        ASSERT_TRUE(dlg->FindCell(character, row, column));
        QRect cell;
        dlg->GetGrid().GetCellRect(row, column, cell);
        // The cell's rectangle is in the dialog's client coordinates. The mouse source needs the
        // same point on the screen, and the click below needs it relative to the frame; the two
        // must agree.
        const QPoint screen = dlg->ClientToScreen(cell.center());
        // The point is captured by value because the source stays installed after this function
        // returns.
        CMouseState::SetSource([screen] {
            CMouseState::TSample sample;
            sample.screenPos = screen;
            return sample;
        });
        QWidget* frame = dlg->GetDlgItem(kGridFrame);
        CUiInput::Click(frame, cell.center() - frame->pos(), false, doubleClick);
        QApplication::processEvents();
    }
};

TEST_F(SymbolDlgFixture, ShowsTheFontAndKeepsTheCurrentCharacterInView)
{
    Open(TFontSpec{Serif(), 0, kFontStyleItalic, 0}, 250);
    EXPECT_EQ(dlg->GetWidget()->windowTitle().toStdString(), "Font Symbol");
    EXPECT_EQ(dlg->GetFontCombo(3), Serif());
    EXPECT_EQ(dlg->GetSizeCombo(4), 12); // a spec without a size shows 12
    EXPECT_EQ(dlg->GetSpec().size, 12);
    EXPECT_EQ(dlg->GetStyleCombo(6), 2);
    const CDlgGrid& grid = dlg->GetGrid();
    EXPECT_EQ(grid.m_rowHeight, 48);
    // This is 224 cells divided by the columns and rounded up, so a partly filled last row counts:
    // 16 columns would give 14 rows, and 10 would give 23.
    EXPECT_EQ(grid.m_rows, (224 + grid.m_columns - 1) / grid.m_columns);
    int16_t row = 0, column = 0;
    ASSERT_TRUE(dlg->FindCell(250, row, column));
    // Character 250 lies near the end of the grid, so the view has to scroll for its row to fall
    // between the top row and the last visible one.
    EXPECT_GE(row, grid.m_topRow);
    EXPECT_LT(row, grid.m_topRow + grid.m_visibleRows);
    EXPECT_EQ(dlg->GetScrollPos(8), grid.m_topRow);
    for (int16_t id : {3, 4, 5, 6, 9})
        EXPECT_TRUE(dlg->IsDlgItemVisible(id)) << id;
}

TEST_F(SymbolDlgFixture, TheMusicFontAloneOffersNoSizeOrStyle)
{
    Open(TFontSpec{Serif(), 24, 0, 0}, 65, true);
    EXPECT_TRUE(dlg->IsDlgItemVisible(3));
    for (int16_t id : {4, 5, 6, 9})
        EXPECT_FALSE(dlg->IsDlgItemVisible(id)) << id;
    // The hidden size still counts: 24 points give a row of 60.
    EXPECT_EQ(dlg->GetGrid().m_rowHeight, 60);
}

TEST_F(SymbolDlgFixture, ANewSizeLaysTheGridOutAgain)
{
    Open(TFontSpec{Serif(), 12, 0, 0}, 65);
    dlg->SelectComboNumber(4, 36);
    // The selection is made in code, so the change notification is sent by hand to make the dialog
    // act on it.
    dlg->SendCommand(4, CBN_SELCHANGE);
    EXPECT_EQ(dlg->GetSpec().size, 36);
    EXPECT_EQ(dlg->GetGrid().m_rowHeight, 90);
    // CellWidth(0) is the narrowest cell, 48, so this is the least width the columns can need.
    EXPECT_GE(dlg->GetGrid().m_rect.width(), dlg->GetGrid().m_columns * CSymbolDlg::CellWidth(0));
    dlg->SetStyleCombo(6, 1);
    dlg->SendCommand(6, CBN_SELCHANGE);
    EXPECT_EQ(dlg->GetSpec().style, kFontStyleBold);
}

TEST_F(SymbolDlgFixture, AClickChoosesACellAndADoubleClickEndsWithOk)
{
    // Opens on 70, so that finding 65 afterwards proves the click chose it.
    Open(TFontSpec{Serif(), 12, 0, 0}, 70);
    ClickOn(65, false);
    EXPECT_EQ(dlg->GetCharacter(), 65);
    EXPECT_TRUE(dlg->IsOpen());
    ClickOn(66, true);
    EXPECT_EQ(dlg->GetCharacter(), 66);
    EXPECT_EQ(dlg->GetResult(), IDOK);
}

TEST_F(SymbolDlgFixture, ChooseWritesTheSpecAndCharacterBackOnlyOnOk)
{
    TFontSpec spec{Serif(), 0, kFontStyleUnderline, 0};
    int16_t character = 200;
    // The answer is set up beforehand because Choose runs the dialog modally and returns only when
    // it has ended.
    AnswerNextModal(false);
    EXPECT_FALSE(CSymbolDlg::Choose(spec, character));
    // The dialog shows 12 for a spec without a size, so a 0 here proves that cancelling did not
    // write that default back. After OK the same spec holds 12.
    EXPECT_EQ(spec.size, 0);
    AnswerNextModal(true);
    EXPECT_TRUE(CSymbolDlg::Choose(spec, character));
    EXPECT_EQ(spec.font, Serif());
    EXPECT_EQ(spec.size, 12);
    EXPECT_EQ(spec.style, kFontStyleUnderline);
    EXPECT_EQ(character, 200);
}

} // namespace
