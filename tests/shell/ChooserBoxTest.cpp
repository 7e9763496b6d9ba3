// A chooser's list in the pop-up list box: the box takes the items and the number column and asks
// the list for each text.
#include "platform/ResourceStrings.h"
#include "sequencer/GMPopup.h"
#include "shell/controls/ChooserBox.h"

#include <gtest/gtest.h>

namespace {

TEST(ChooserBox, TakesTheItemsAndAsksTheListForTheirTexts)
{
    CGMPopup programs(true);
    ASSERT_TRUE(programs.SetItemCount(129));
    programs.m_numberWidth = 3;
    programs.GetItem(0)->data = -1;
    programs.GetItem(5)->enabled = 0;
    programs.GetItem(7)->tag = 9;
    CChooserBox box(programs);
    ASSERT_TRUE(box.Fill());
    EXPECT_EQ(box.m_itemCount, 129);
    EXPECT_EQ(box.m_prefixLength, 3);
    EXPECT_EQ(int32_t(box.GetItem(0)->data), -1);
    EXPECT_FALSE(box.IsItemEnabled(5));
    EXPECT_TRUE(box.IsItemEnabled(6));
    EXPECT_EQ(int(box.GetItem(7)->tag), 9);
    char name[64] = {};
    LoadStringA(GetProgramInstance(), 5000, name, sizeof name);
    std::string text;
    box.GetItemText(1, text);
    EXPECT_EQ(text, std::string("  1. ") + name);

    CGMPopup empty(false);
    CChooserBox none(empty);
    EXPECT_FALSE(none.Fill());
}

} // namespace
