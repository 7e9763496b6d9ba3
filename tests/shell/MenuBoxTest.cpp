// The menu box's layout: columns and rows for a count of items, a list taller than the screen
// that scrolls, and numbered labels.
#include "shell/controls/MenuBox.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(box.SetItemCount(int16_t(c.items)));
        for (int n = 0; n < c.items; ++n)
            box.SetItemText(int16_t(n), "Acoustic Grand Piano");
        box.Layout(100000, 100000);
        EXPECT_EQ(box.m_columns, c.columns) << c.items;
        EXPECT_EQ(box.m_rows, c.rows) << c.items;
        EXPECT_FALSE(box.m_moreBelow) << c.items;
    }
}

TEST(MenuBoxLayout, AListTallerThanTheScreenScrollsToItsPreselection)
{
    CMenuBox box;
    ASSERT_TRUE(box.SetItemCount(60));
    // One narrow column each, on a screen of 10 rows: rows are hidden below.
    box.Layout(40, 10 * (box.m_fontSize + 6));
    EXPECT_TRUE(box.m_moreBelow);
    EXPECT_FALSE(box.m_moreAbove);
    EXPECT_LT(box.m_visibleRows, box.m_rows);

    CMenuBox deep;
    ASSERT_TRUE(deep.SetItemCount(60));
    deep.m_preselected = 12;
    deep.Layout(40, 10 * (deep.m_fontSize + 6));
    EXPECT_TRUE(deep.m_moreAbove);
    EXPECT_TRUE(deep.m_upArrowInert);
    EXPECT_GT(deep.m_topRow, 0);
    const int row = (deep.m_preselected - 1) % deep.m_rows;
    EXPECT_GE(row, deep.m_topRow);
    EXPECT_LT(row, deep.m_topRow + deep.m_visibleRows);
}

TEST(MenuBoxLayout, NumberedLabels)
{
    const std::string label(70, 'x');
    EXPECT_EQ(CMenuBox::FormatNumberedLabel(label, 5, 64), "  5. " + std::string(24, 'x') + "...");
    EXPECT_EQ(CMenuBox::FormatNumberedLabel("Flute", 12, 64), " 12. Flute");
    EXPECT_EQ(CMenuBox::FormatNumberedLabel("Oboe", 128, 64), "128. Oboe");
}
