// The menu box: columns and rows for a count of items, a list taller than the screen that scrolls
// at its arrows, numbered labels, the prefix column and note names as they are drawn, and the
// choice under a scripted pointer (the font box among them).
#include "shell/controls/MenuBox.h"

#include "FontListScope.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/MouseState.h"
#include "shell/Assembly.h"
#include "shell/controls/MenuFontBox.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

// A box of n items named "Item 0", "Item 1", ...
void MenuBoxFill(CMenuBox& box, int n)
{
    ASSERT_TRUE(box.SetItemCount(int16_t(n)));
    for (int i = 0; i < n; ++i)
        box.SetItemText(int16_t(i), ("Item " + std::to_string(i)).c_str());
}

// The pointer in the box's client coordinates, one sample a read, the last one staying.
class MenuBoxPointer
{
public:
    using TAt = QPoint (*)(const CMenuBox& box); // a client point of the box as it is laid out
    struct TStep
    {
        TAt at;
        bool held;
    };
    MenuBoxPointer(CMenuBox& box, std::deque<TStep> steps) : m_steps(std::move(steps))
    {
        CMouseState::SetSource([this, &box] {
            const TStep step = m_steps.front();
            if (m_steps.size() > 1)
                m_steps.pop_front();
            const QPoint client = step.at(box);
            const QPoint screen = box.GetWidget() ? box.ClientToScreen(client) : client;
            return CMouseState::TSample{screen, step.held, false};
        });
    }
    ~MenuBoxPointer() { CMouseState::SetSource({}); }

private:
    std::deque<TStep> m_steps;
};

struct MenuBoxTest : testing::Test
{
    CAssembly assembly;
};

} // namespace

TEST(MenuBoxLayout, ColumnsAndRowsFollowTheItemCount)
{
    struct Case
    {
        int items, columns, rows;
    };
    const Case kCases[] = {{8, 1, 8},    {9, 2, 5},    {64, 4, 16},
                           {100, 4, 25}, {128, 4, 32}, {200, 6, 34}};
    for (const Case& c : kCases) {
        CMenuBox box;
        MenuBoxFill(box, c.items);
        box.LayoutInScreen(RECT{0, 0, 100000, 100000});
        EXPECT_EQ(box.m_columns, c.columns) << c.items;
        EXPECT_EQ(box.m_rows, c.rows) << c.items;
        EXPECT_FALSE(box.m_moreBelow) << c.items;
        EXPECT_EQ(box.m_visibleRows, c.rows) << c.items;
    }
}

TEST(MenuBoxLayout, APreselectionDeepInAScrollingListLiesBetweenTheArrows)
{
    // One column of 60 rows on a screen of 13 rows (11 below the row kept free at the top and at
    // the bottom, and the box stays below that): 10 rows show, two of them arrows.
    for (int preselected : {-1, 0, 7, 8, 9, 10, 16, 17, 18, 30, 50, 58, 59}) {
        CMenuBox box;
        MenuBoxFill(box, 60);
        box.m_preselected = int16_t(preselected);
        box.LayoutInScreen(RECT{0, 0, 40, 13 * (box.m_fontSize + 6)});
        ASSERT_EQ(box.m_columns, 1);
        ASSERT_EQ(box.m_visibleRows, 10);
        const int row = std::max(preselected, 0) - box.m_topRow; // the visible row
        EXPECT_GE(row, box.m_moreAbove ? 1 : 0) << preselected;
        EXPECT_LE(row, box.m_visibleRows - (box.m_moreBelow ? 2 : 1)) << preselected;
        EXPECT_EQ(box.m_upArrowInert, box.m_moreAbove) << preselected;
        EXPECT_EQ(box.m_moreBelow, box.m_topRow + box.m_visibleRows < box.m_rows) << preselected;
    }
}

TEST(MenuBoxLayout, NumberedLabels)
{
    const std::string label(70, 'x');
    EXPECT_EQ(CMenuBox::FormatNumberedLabel(label, 5, 64), "  5. " + std::string(24, 'x') + "...");
    EXPECT_EQ(CMenuBox::FormatNumberedLabel("Flute", 12, 64), " 12. Flute");
    EXPECT_EQ(CMenuBox::FormatNumberedLabel("Oboe", 128, 64), "128. Oboe");
}

TEST_F(MenuBoxTest, ArrowsTakeTheFirstAndLastVisibleRows)
{
    CMenuBox box;
    MenuBoxFill(box, 60);
    box.m_preselected = 30;
    CRecordingDC dc(300, 300);
    BeginDrawing(&dc);
    gCurrentArtist->SetUIFont();
    box.LayoutInScreen(RECT{0, 0, 40, 13 * (box.m_fontSize + 6)});
    ASSERT_EQ(box.m_columns, 1);
    ASSERT_TRUE(box.m_moreAbove && box.m_moreBelow);
    box.DrawItems();
    EndDrawing();
    const int rowHeight = box.m_rowHeight;
    int topInk = 0, bottomInk = 0;
    std::vector<std::string> texts;
    for (const TDrawRecord& r : dc.GetRecords()) {
        if (r.kind == TDrawRecord::kPixel)
            for (const POINT& p : r.points) {
                topInk += p.y < rowHeight;
                bottomInk += p.y >= (box.m_visibleRows - 1) * rowHeight;
            }
        if (r.kind == TDrawRecord::kText) {
            texts.push_back(r.text);
            const int row = (r.points[0].y - CMenuBox::kBaselineOffset) / rowHeight;
            EXPECT_GE(row, 1) << r.text;
            EXPECT_LE(row, box.m_visibleRows - 2) << r.text;
        }
    }
    EXPECT_GT(topInk, 0);
    EXPECT_GT(bottomInk, 0);
    // The items of the rows between the arrows, then the preselection again, highlighted.
    int between = 0;
    for (int row = box.m_topRow + 1; row < box.m_topRow + box.m_visibleRows - 1; ++row)
        for (int column = 0; column < box.m_columns; ++column)
            between += row + column * box.m_rows < box.m_itemCount;
    ASSERT_EQ(int(texts.size()), between + 1);
    EXPECT_EQ(texts.back(), "Item 30");
}

TEST_F(MenuBoxTest, PrefixColumnAndNoteNames)
{
    CMenuBox box;
    ASSERT_TRUE(box.SetItemCount(4));
    box.SetItemText(0, CMenuBox::FormatNumberedLabel("Flute", 1, 64).c_str());
    box.SetItemText(1, CMenuBox::FormatNumberedLabel("Oboe", 12, 64).c_str());
    box.SetItemText(2, CMenuBox::FormatNumberedLabel("Horn", 123, 64).c_str());
    box.SetItemText(3, "C#3 Hi-hat");
    box.m_prefixLength = 3;
    CRecordingDC dc(300, 300);
    BeginDrawing(&dc);
    gCurrentArtist->SetUIFont();
    box.LayoutInScreen(RECT{0, 0, 1000, 1000});
    for (int16_t item = 0; item < 3; ++item)
        box.DrawItemText(0, item * box.m_rowHeight, item);
    // Numbers end at the prefix column's right edge; the labels start one pixel after it.
    for (const TDrawRecord& r : dc.GetRecords()) {
        ASSERT_EQ(r.kind, TDrawRecord::kText);
        if (r.align & TA_RIGHT)
            EXPECT_EQ(r.points[0].x, box.m_prefixWidth) << r.text;
        else
            EXPECT_EQ(r.points[0].x, box.m_prefixWidth + 1) << r.text;
    }
    EXPECT_EQ(dc.GetRecords().size(), 6u);

    // In note-name mode C#3 is the letter, a 4-pixel gap with the music-font sharp, the digit.
    dc.ClearRecords();
    box.m_noteNames = true;
    box.DrawItemText(0, 0, 3);
    EndDrawing();
    int letter = -1, sharp = -1, digit = -1;
    for (const TDrawRecord& r : dc.GetRecords()) {
        if (r.text == "C")
            letter = r.points[0].x;
        else if (r.text == "3")
            digit = r.points[0].x;
        else if (r.text == "!") { // the sharp's code, 33
            sharp = r.points[0].x;
            EXPECT_EQ(r.points[0].y, 8);
        }
    }
    ASSERT_GE(letter, 0);
    EXPECT_GT(sharp, letter);
    EXPECT_EQ(digit - sharp, CMenuBox::kAccidentalGap);
}

namespace MenuBoxAt {

QPoint Corner(const CMenuBox&)
{
    return {2, 2};
}
QPoint NearCorner(const CMenuBox&)
{
    return {3, 3};
}
QPoint Item13(const CMenuBox& box) // column 1, row 3
{
    return {box.m_columnWidth + 5, 3 * box.m_rowHeight + 5};
}
QPoint Outside(const CMenuBox&)
{
    return {-40, 5};
}
QPoint RightOfLastColumn(const CMenuBox& box)
{
    return {box.m_columns * box.m_columnWidth + 2, 20};
}
QPoint BelowLastRow(const CMenuBox& box)
{
    return {5, box.m_rows * box.m_rowHeight + 2};
}

} // namespace MenuBoxAt

TEST_F(MenuBoxTest, ChoosingUnderAScriptedPointer)
{
    using namespace MenuBoxAt;
    // 20 items: 2 columns of 10. The first look places the dead zone.
    struct Case
    {
        const char* what;
        std::deque<MenuBoxPointer::TStep> pointer;
        int16_t preselected;
        int16_t disabled;
        bool chosen;
        int16_t item;
    };
    const Case kCases[] = {
        {"released without moving",
         {{Corner, true}, {Corner, true}, {NearCorner, false}},
         4,
         -1,
         true,
         4},
        {"no preselection, no move",
         {{Corner, true}, {Corner, true}, {NearCorner, false}},
         -1,
         -1,
         false,
         -1},
        {"slid to the second column",
         {{Corner, true}, {Corner, true}, {Item13, true}, {Item13, false}},
         -1,
         -1,
         true,
         13},
        {"over a disabled item",
         {{Corner, true}, {Corner, true}, {Item13, true}, {Item13, false}},
         -1,
         13,
         false,
         -1},
        {"out of the box after an item",
         {{Corner, true}, {Corner, true}, {Item13, true}, {Outside, true}, {Outside, false}},
         4,
         -1,
         false,
         -1},
        {"right of the last column",
         {{Corner, true}, {Item13, true}, {RightOfLastColumn, true}, {RightOfLastColumn, false}},
         -1,
         -1,
         false,
         -1},
        {"below the last row",
         {{Corner, true}, {Item13, true}, {BelowLastRow, true}, {BelowLastRow, false}},
         -1,
         -1,
         false,
         -1},
    };
    for (const Case& c : kCases) {
        CMenuBox box;
        MenuBoxFill(box, 20);
        if (c.disabled >= 0)
            box.GetItem(c.disabled)->enabled = 0;
        MenuBoxPointer pointer(box, c.pointer);
        int16_t item = c.preselected;
        EXPECT_EQ(box.Run(100, 100, item), c.chosen) << c.what;
        EXPECT_EQ(item, c.chosen ? c.item : c.preselected) << c.what;
        EXPECT_EQ(box.m_columns, 2) << c.what;
    }
}

TEST_F(MenuBoxTest, AListTallerThanTheScreenScrollsAtItsArrows)
{
    // The down arrow scrolls without a button to the last row; nothing is chosen.
    {
        CMenuBox box;
        MenuBoxFill(box, 2000);
        CMouseState::SetSource([&box, n = 0]() mutable {
            const QPoint down(box.m_boxWidth / 2, (box.m_visibleRows - 1) * box.m_rowHeight + 3);
            ++n;
            return CMouseState::TSample{box.ClientToScreen(down), n <= 2, false};
        });
        int16_t item = -1;
        EXPECT_FALSE(box.Run(10, 10, item));
        CMouseState::SetSource({});
        EXPECT_EQ(item, -1);
        EXPECT_GT(box.m_rows, box.m_visibleRows);
        EXPECT_EQ(box.m_topRow, box.m_rows - box.m_visibleRows);
        EXPECT_FALSE(box.m_moreBelow);
        EXPECT_TRUE(box.m_moreAbove);
    }
    // Opened deep in the list: the up arrow is inert until the pointer has left the top row;
    // then, with the button held, it scrolls a row a look.
    for (bool leaveFirst : {false, true}) {
        CMenuBox box;
        MenuBoxFill(box, 2000);
        int16_t topRowAtOpen = -1;
        auto top = [&box] { return QPoint(box.m_boxWidth / 2, 3); };
        auto middle = [&box] { return QPoint(5, box.m_visibleRows / 2 * box.m_rowHeight + 3); };
        int reads = 0;
        CMouseState::SetSource([&] {
            if (reads == 0)
                topRowAtOpen = box.m_topRow;
            const int n = reads++;
            QPoint at;
            bool held = true;
            if (!leaveFirst) {
                at = top();
                held = n < 5;
            } else {
                // middle, then three looks on the up arrow, then middle and release
                at = n == 1 ? middle() : n <= 4 ? top() : middle();
                held = n < 6;
            }
            return CMouseState::TSample{box.ClientToScreen(at), held, false};
        });
        int16_t item = 1999;
        const bool chosen = box.Run(10, 10, item);
        CMouseState::SetSource({});
        ASSERT_GT(topRowAtOpen, 0);
        if (!leaveFirst) {
            EXPECT_TRUE(chosen);
            EXPECT_EQ(item, 1999);
            EXPECT_EQ(box.m_topRow, topRowAtOpen);
        } else {
            EXPECT_FALSE(chosen);
            EXPECT_EQ(item, 1999);
            EXPECT_EQ(box.m_topRow, topRowAtOpen - 3);
        }
    }
}

TEST_F(MenuBoxTest, FontBoxListsTheInstalledFaces)
{
    CFontListScope fonts({"Arial", "Courier New", "Times New Roman"});
    CMenuFontBox box;
    MenuBoxPointer pointer(
        box, {{MenuBoxAt::Corner, true}, {MenuBoxAt::Corner, true}, {MenuBoxAt::Corner, false}});
    int16_t item = 1;
    EXPECT_TRUE(box.Run(50, 50, item));
    EXPECT_EQ(item, 1);
    EXPECT_EQ(box.m_itemCount, 3);
    std::string face;
    box.GetItemText(2, face);
    EXPECT_EQ(face, "Times New Roman");
}
