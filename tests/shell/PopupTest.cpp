// The cell popups under a scripted pointer: disabled cells and the margin, leaving and coming
// back, a tear-off palette's outline, and the number, quantize, clef and wavy-line pickers; the
// clef cells as they are drawn.
#include "shell/controls/Popup.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/PitchSpeller.h"
#include "platform/Screen.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/MouseState.h"
#include "shell/Assembly.h"
#include "shell/controls/ClefMenu.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace {

// The pointer on the screen, one sample a read, the last one staying; `seen` runs at every read.
class PopupPointer
{
public:
    struct TStep
    {
        QPoint at;
        bool held;
    };
    explicit PopupPointer(std::deque<TStep> steps, std::function<void()> seen = {})
        : m_steps(std::move(steps))
    {
        CMouseState::SetSource([this, seen] {
            if (seen)
                seen();
            const TStep step = m_steps.front();
            if (m_steps.size() > 1)
                m_steps.pop_front();
            return CMouseState::TSample{step.at, step.held, false};
        });
    }
    ~PopupPointer() { CMouseState::SetSource({}); }

private:
    std::deque<TStep> m_steps;
};

// One column of six 32 x 16 text cells; cell 3 cannot be chosen.
class PopupTestColumn : public CPopup
{
public:
    bool IsCellEnabled(int16_t cell) override { return cell != 3; }
};

const QPoint kPopupOrigin(300, 300);

// The middle of a cell of a one-column popup of 32 x 16 cells at kPopupOrigin.
QPoint PopupCell(int cell)
{
    return kPopupOrigin + QPoint(16, 16 * cell + 8);
}

struct PopupTest : testing::Test
{
    CAssembly assembly;
};

} // namespace

TEST_F(PopupTest, DisabledCellsMarginAndLeaving)
{
    const QPoint margin = kPopupOrigin + QPoint(34, 8); // right of the cells
    const QPoint outside = kPopupOrigin + QPoint(-30, 8);
    struct Case
    {
        const char* what;
        std::deque<PopupPointer::TStep> pointer; // the first look is the start point
        int16_t preselected;
        bool chosen;
        int16_t cell;
    };
    const Case kCases[] = {
        {"a disabled cell keeps the highlight",
         {{PopupCell(0), true}, {PopupCell(1), true}, {PopupCell(3), true}, {PopupCell(3), false}},
         -1,
         true,
         1},
        {"the margin clears it",
         {{PopupCell(0), true}, {PopupCell(1), true}, {margin, true}, {margin, false}},
         -1,
         false,
         -1},
        {"out and back in",
         {{PopupCell(0), true},
          {PopupCell(1), true},
          {outside, true},
          {PopupCell(2), true},
          {PopupCell(2), false}},
         -1,
         true,
         2},
        {"released outside",
         {{PopupCell(0), true}, {PopupCell(4), true}, {outside, true}, {outside, false}},
         5,
         false,
         5},
        {"a disabled preselection, not moved",
         {{PopupCell(0), true}, {PopupCell(0), true}, {PopupCell(0), false}},
         3,
         true,
         3},
    };
    for (const Case& c : kCases) {
        PopupTestColumn popup;
        ASSERT_TRUE(popup.Create(6, 6, 32, 16, 0, 0));
        PopupPointer pointer(c.pointer);
        int16_t cell = c.preselected;
        EXPECT_EQ(popup.Track(kPopupOrigin.x(), kPopupOrigin.y(), cell), c.chosen) << c.what;
        EXPECT_EQ(cell, c.chosen ? c.cell : c.preselected) << c.what;
    }
}

TEST_F(PopupTest, TearOffOutlineFollowsThePointerBeyondTwentyFourPixels)
{
    // Right of and below the corner by more than 24 pixels: an outline of the popup's size.
    const QPoint far = kPopupOrigin + QPoint(100, 10);
    const QPoint below = kPopupOrigin + QPoint(10, 200);
    const QPoint aboveLeft = kPopupOrigin + QPoint(-10, -10);
    struct Case
    {
        std::deque<PopupPointer::TStep> pointer;
        std::vector<bool> outline; // shown at each look
        bool tornOff;
        QPoint point;
    };
    const Case kCases[] = {
        {{{PopupCell(0), true},
          {PopupCell(1), true},
          {far, true},
          {PopupCell(2), true},
          {below, true},
          {below, false}},
         {false, false, false, true, false, true},
         true,
         below},
        {{{PopupCell(0), true}, {PopupCell(1), true}, {aboveLeft, true}, {aboveLeft, false}},
         {false, false, false, false},
         false,
         QPoint()},
    };
    for (const Case& c : kCases) {
        CPopup popup;
        ASSERT_TRUE(popup.Create(6, 6, 32, 16, 0, 0));
        popup.SetTearOff(true);
        std::vector<bool> seen;
        PopupPointer pointer(c.pointer, [&] { seen.push_back(popup.IsTearOffShown()); });
        int16_t cell = 4;
        EXPECT_FALSE(popup.Track(kPopupOrigin.x(), kPopupOrigin.y(), cell));
        EXPECT_EQ(cell, 4); // no cell is chosen
        seen.resize(std::min(seen.size(), c.outline.size()));
        EXPECT_EQ(seen, c.outline);
        EXPECT_FALSE(popup.IsTearOffShown());
        EXPECT_EQ(popup.GetTearOffPoint(), c.point);
        if (c.tornOff) {
            EXPECT_EQ(popup.GetTearOffOutline().size(), popup.GetWidget()->size());
        }
    }
}

TEST_F(PopupTest, NumberPickerMarginBelowTheLastColumn)
{
    // 128 numbers: the seventh column holds 8; below them lies no cell.
    const QPoint lastCell = kPopupOrigin + QPoint(6 * 32 + 5, 7 * 16 + 5);
    const QPoint belowIt = kPopupOrigin + QPoint(6 * 32 + 5, 10 * 16 + 5);
    PopupPointer pointer(
        {{kPopupOrigin + QPoint(5, 5), true}, {lastCell, true}, {belowIt, true}, {belowIt, false}});
    int16_t index = 3;
    EXPECT_FALSE(PickNumber(kPopupOrigin.x(), kPopupOrigin.y(), 0, 127, index, false));
    EXPECT_EQ(index, 3);
}

TEST_F(PopupTest, QuantizeAndWavyLinePickers)
{
    // Quantize: 6 cells of 20 x 20 in a row, the 64th note (7) first, the half note (2) last.
    const QPoint first = kPopupOrigin + QPoint(5, 5);
    const QPoint half = kPopupOrigin + QPoint(5 * 20 + 5, 5);
    struct Case
    {
        std::deque<PopupPointer::TStep> pointer;
        int16_t value;
        bool chosen;
        int16_t result;
    };
    const Case kCases[] = {
        {{{first, true}, {first, true}, {first, false}}, -1, false, -1}, // no highlight unmoved
        {{{first, true}, {first, true}, {first, false}}, 4, true, 4},    // the preselection
        {{{first, true}, {half, true}, {half, false}}, -1, true, 2},
        {{{half, true}, {first, true}, {first, false}}, 4, true, 7},
    };
    for (const Case& c : kCases) {
        PopupPointer pointer(c.pointer);
        int16_t value = c.value;
        EXPECT_EQ(RunQuantizeMenu(kPopupOrigin.x(), kPopupOrigin.y(), value), c.chosen);
        EXPECT_EQ(value, c.result);
    }

    // Wavy lines: one column of seven 32 x 16 cells opened where the pointer is.
    {
        PopupPointer pointer({{kPopupOrigin, true},
                              {kPopupOrigin, true},
                              {PopupCell(5), true},
                              {PopupCell(5), false}});
        int16_t cell = 1;
        EXPECT_TRUE(PickBitmapCell(cell));
        EXPECT_EQ(cell, 5);
    }
    {
        PopupPointer pointer({{kPopupOrigin, true}, {kPopupOrigin, false}});
        int16_t cell = 6;
        EXPECT_TRUE(PickBitmapCell(cell));
        EXPECT_EQ(cell, 6);
    }
}

TEST_F(PopupTest, ClefPickerRefusesPercussionAndTablatureUnlessAllowed)
{
    // Two rows of 44 x 64 cells: clef c in column c / 2, row c % 2.
    auto clefAt = [](int clef) {
        return kPopupOrigin + QPoint(clef / 2 * 44 + 10, clef % 2 * 64 + 10);
    };
    for (int16_t target : {11, 12, 13, 10}) {
        for (bool allowAll : {false, true}) {
            PopupPointer pointer({{clefAt(0), true},
                                  {clefAt(4), true},
                                  {clefAt(target), true},
                                  {clefAt(target), false}});
            int16_t clef = 0;
            EXPECT_TRUE(RunClefMenu(kPopupOrigin.x(), kPopupOrigin.y(), clef, allowAll));
            EXPECT_EQ(clef, allowAll || target == 10 ? target : 4) << target << allowAll;
        }
    }
}

TEST_F(PopupTest, ClefCellIsAShortStaffWithItsClef)
{
    CClefMenu menu;
    ASSERT_TRUE(menu.Create(2, 14, 44, 64, 0, 0));
    menu.SetCellFont(gMusicFont);
    CRecordingDC dc(400, 400);
    BeginDrawing(&dc);
    const RECT cell{88, 64, 132, 128}; // clef 5
    menu.DrawCell(5, cell);
    EndDrawing();
    const int middle = 64 + 32;
    std::vector<int> lines;
    int glyphX = -1, glyphY = 0, lineLeft = -1;
    for (const TDrawRecord& r : dc.GetRecords()) {
        if (r.kind == TDrawRecord::kLine) {
            lines.push_back(r.points[0].y);
            lineLeft = r.points[0].x;
        }
        if (r.kind == TDrawRecord::kText &&
            r.text == std::string(1, char(CPitchSpeller::GetClefGlyph(5)))) {
            glyphX = r.points[0].x;
            glyphY = r.points[0].y;
        }
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<int>{middle - 12, middle - 6, middle, middle + 6, middle + 12}));
    EXPECT_EQ(glyphY, middle - 3 * CPitchSpeller::GetClefGlyphStep(5));
    EXPECT_GE(glyphX, 88 + 4);
    EXPECT_LE(std::abs(glyphX - 4 - lineLeft), 1); // the staff's left end, less the pen's half
}

TEST_F(PopupTest, APopupCrossingTheScreenEdgeMovesTwoPixelsInside)
{
    const RECT screen = GetDesktopRect();
    CPopup popup;
    ASSERT_TRUE(popup.Create(6, 6, 32, 16, 0, 0));
    popup.Place(screen.right - 10, screen.bottom - 10);
    const QRect placed = popup.GetWidget()->geometry();
    EXPECT_EQ(placed.size(), QSize(32 + 5, 6 * 16 + 5));
    EXPECT_EQ(placed.left() + placed.width(), screen.right - 2);
    EXPECT_EQ(placed.top() + placed.height(), screen.bottom - 2);
    popup.Place(screen.left - 50, screen.top - 50);
    EXPECT_EQ(popup.GetWidget()->geometry().topLeft(), QPoint(screen.left + 2, screen.top + 2));
}
