// The dialog grid: geometry, hit tests, column widths and dragging rows.
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/ui/MouseState.h"
#include "resources/dialogs/DialogTemplate.h"
#include "shell/controls/DlgGrid.h"
#include "shell/controls/StdDlg.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <iterator>

namespace {

using K = EDlgControl;
// Puts a grid into a small dialog built from this template and checks its geometry, scrolling, row
// dragging and titles. Control 3 is the panel the grid draws in and control 4 its scroll bar;
// CGridDlg uses the same ids when it passes drawing and scrolling on to the grid. Creating the
// dialog sets the grid up, so each test starts with 20 rows and three columns. Mouse input comes
// from a sample source that a test installs and the fixture removes.
const TDlgItemTemplate kItems[] = {
    {1, K::kDefButton, 10, 150, 50, 14, "OK", 0},
    {2, K::kPushButton, 70, 150, 50, 14, "Cancel", 0},
    {3, K::kFrame, 10, 20, 120, 80, "", 0},
    {4, K::kScrollBar, 135, 20, 10, 80, "", 0},
};
const TDlgTemplate kTemplate = {
    9200, "Grid Test", 200, 170, "MS Sans Serif", 8, kItems, int16_t(std::size(kItems))};

class CGridDlg : public CStdDlg
{
public:
    CDlgGrid grid;
    int16_t frameHeight = 100;
    int16_t rows = 20;

    void InitControls() override
    {
        QRect frame = GetItemRect(3);
        // Template sizes are in dialog units, whose pixel size depends on the font. Fixing the
        // frame at 120 x 100 pixels before the grid is created keeps the expected numbers below
        // independent of it.
        SetItemRect(3, QRect(frame.left(), frame.top(), 120, frameHeight));
        grid.Create(this, 3, 4, 3, rows, 40, 16, 1, 18);
        AttachGrid(grid, 0);
    }
    void DrawPanel(int16_t id) override
    {
        if (id == 3)
            grid.Draw(true);
    }
    void SetScrollPos(int16_t id, int16_t pos) override
    {
        // The base class moves the bar first, then the grid follows, so that bar position and top
        // row agree.
        CStdDlg::SetScrollPos(id, pos);
        if (id == 4)
            grid.ScrollTo(pos);
    }
};

struct GridFixture : testing::Test
{
    CArtist artist; // dialogs draw through the current artist
    CArtist* savedArtist = gCurrentArtist;
    CGridDlg dlg;
    void SetUp() override
    {
        // Must be set before Create(), because the dialog draws through the global artist.
        gCurrentArtist = &artist;
        ASSERT_TRUE(dlg.Create(&kTemplate));
    }
    void TearDown() override
    {
        // The installed source refers to locals of the test body, which are gone by now, so it is
        // dropped first. The dialog is then destroyed while its artist is still current, and the
        // global is restored last.
        CMouseState::SetSource({});
        dlg.DestroyWindow();
        gCurrentArtist = savedArtist;
    }
};

TEST_F(GridFixture, RowsFitTheFrame)
{
    // A frame of 100 pixels holds six whole rows of 16, so the grid is 96 high; with 20 rows the
    // scroll bar ends at 20 - 6 = 14.
    EXPECT_EQ(dlg.grid.m_visibleRows, 6);
    EXPECT_EQ(dlg.grid.m_rect.height(), 96);
    EXPECT_EQ(dlg.grid.m_rect.width(), 120);
    EXPECT_EQ(dlg.GetScrollMax(4), 14);
    EXPECT_EQ(dlg.GetScrollPos(4), 0);
}

TEST_F(GridFixture, HitTestFindsCellsAndTheColumnCountBeyondTheLast)
{
    const CDlgGrid& grid = dlg.grid;
    struct Case
    {
        int x, y;
        int16_t row, column;
    };
    // Cells are 40 x 16: the point (45, 20) gives column 45 / 40 = 1 and row 20 / 16 = 1. At x =
    // 125, past the 120 pixels of the columns, the column is 3, one more than the last index.
    const Case kCases[] = {
        {grid.m_rect.left() + 5, grid.m_rect.top() + 5, 0, 0},
        {grid.m_rect.left() + 45, grid.m_rect.top() + 20, 1, 1},
        {grid.m_rect.left() + 119, grid.m_rect.top() + 95, 5, 2},
        {grid.m_rect.left() + 125, grid.m_rect.top() + 5, 0, 3},
    };
    for (const Case& c : kCases) {
        int16_t row = -1, column = -1;
        QRect rect;
        grid.HitTest(c.x, c.y, row, column, rect);
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    }
    QRect cell;
    // The return value is the middle of the cell, as column 1 runs from 40 to 80; the cell's top
    // lies one pixel below the row's start at 16.
    EXPECT_EQ(grid.GetCellRect(1, 1, cell), grid.m_rect.left() + 60);
    EXPECT_EQ(cell.top(), grid.m_rect.top() + 17);
    EXPECT_EQ(grid.GetColumnX(2), grid.m_rect.left() + 80);
}

TEST_F(GridFixture, ATitleWiderThanItsColumnWidensIt)
{
    dlg.grid.SetColumnTitle(0, -1, 6641, 0); // "Chord Library (Times 12Pt)"
    int titleWidth = dlg.grid.GetTitleWidth(0);
    // If the title were not wider than the 20 asked for below, the test would not show any
    // widening.
    ASSERT_GT(titleWidth, 20);
    const int16_t widths[] = {20, 30, 40};
    dlg.grid.SetColumnWidths(widths);
    EXPECT_EQ(dlg.grid.m_widths[0], titleWidth);
    EXPECT_EQ(dlg.grid.m_widths[1], 30);
    EXPECT_EQ(dlg.grid.m_rect.width(), titleWidth + 70);
    EXPECT_EQ(dlg.grid.GetTitleWidth(1), 0);
}

TEST_F(GridFixture, HoldingARowBelowTheGridScrollsToTheEnd)
{
    QPoint below = dlg.ClientToScreen(dlg.grid.m_rect.bottomLeft() + QPoint(5, 30));
    int reads = 0;
    CMouseState::SetSource([&] {
        CMouseState::TSample s;
        s.screenPos = below;
        // Held for 79 reads and released on the 80th, which ends the drag; that is enough reads to
        // scroll through all 14 steps.
        s.leftDown = ++reads < 80;
        return s;
    });
    int16_t drop = dlg.grid.TrackRowDrag(2);
    EXPECT_EQ(drop, 2); // released outside: the row stays
    EXPECT_EQ(dlg.GetScrollPos(4), 14);
    EXPECT_EQ(dlg.grid.m_topRow, 14);
}

TEST_F(GridFixture, DroppingInsideGivesTheRowUnderThePointer)
{
    // Row 3 starts at 3 * 16 = 48, so the pointer at 52 is inside it and the top row stays 0.
    QPoint inside = dlg.ClientToScreen(dlg.grid.m_rect.topLeft() + QPoint(5, 3 * 16 + 4));
    int reads = 0;
    CMouseState::SetSource([&] {
        CMouseState::TSample s;
        s.screenPos = inside;
        s.leftDown = ++reads < 4;
        return s;
    });
    EXPECT_EQ(dlg.grid.TrackRowDrag(0), 3);
}

TEST_F(GridFixture, PictureTitlesDrawTheirImageOfTheStripTransparently)
{
    // A strip of two 16 x 16 images: the first all red, the second light grey (transparent)
    // with one blue pixel at (3, 4).
    constexpr int kStrip = 9901;
    RegisterBitmapResource(kStrip, [](CBitmap& bitmap) {
        if (!bitmap.CreateBitmap(32, 16))
            return false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                bitmap.SetPixel(x, y, x < 16 ? RGB(255, 0, 0) : RGB(192, 192, 192));
        bitmap.SetPixel(16 + 3, 4, RGB(0, 0, 255));
        return true;
    });
    dlg.grid.SetColumnTitle(1, 2, 1, kStrip); // image 1, 2 pixels into the column
    // The 2 pixels of offset and the 16 of the image make 18.
    EXPECT_EQ(dlg.grid.GetTitleWidth(1), 18);

    QWidget* frame = dlg.GetDlgItem(3);
    QImage shot = frame->grab().toImage();
    QPoint origin(dlg.grid.GetColumnX(1) + 2, dlg.grid.m_rect.top() - 18);
    origin -= frame->pos(); // the frame control's own coordinates
    EXPECT_EQ(QColor(shot.pixel(origin + QPoint(3, 4))), QColor(0, 0, 255));
    // This pixel is grey in the strip, so neither that grey nor the red of image 0 may show here.
    QColor background = shot.pixel(origin + QPoint(8, 8));
    EXPECT_NE(background, QColor(192, 192, 192));
    EXPECT_NE(background, QColor(255, 0, 0));
}

} // namespace
