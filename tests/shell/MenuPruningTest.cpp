// Menu pruning and the command-state filter.
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "editing/CmdUIFilter.h"
#include "shell/MenuPruning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A menu written as words: "item" a command (id 100, 101, ...), "sep" a separator, "pruned" the
// pruned command 35307, "(" opens a popup and ")" closes it.
void Build(CMenu* menu, const std::vector<std::string>& words, size_t& at, UINT& nextId)
{
    // Both counters are references shared by every level of the recursion, so the inner call goes
    // on where the outer one stopped and ids keep rising across popups. For "(", "pruned", ")" the
    // outer call takes the first word, and the inner one takes the other two and returns with at
    // at 3, which ends the outer loop too.
    while (at < words.size()) {
        const std::string& word = words[at++];
        if (word == "item")
            menu->AppendCommand(nextId++, "item");
        else if (word == "sep")
            menu->AppendSeparator();
        else if (word == "pruned")
            menu->AppendCommand(35307, "T&riplet");
        else if (word == "(")
            Build(menu->AppendPopup("popup"), words, at, nextId);
        else if (word == ")")
            return;
    }
}

// Turns a menu back into the words Build reads, so a test can compare structure as plain lists.
// Labels are dropped, and ids too, except that 35307 is told apart from the rest.
std::vector<std::string> Describe(const CMenu* menu)
{
    std::vector<std::string> words;
    for (int pos = 0; pos < menu->GetMenuItemCount(); ++pos) {
        if (CMenu* sub = menu->GetSubMenu(pos)) {
            words.push_back("(");
            for (const std::string& word : Describe(sub))
                words.push_back(word);
            words.push_back(")");
        } else if (menu->GetMenuItemID(pos) == 0) {
            words.push_back("sep");
        } else {
            words.push_back(menu->GetMenuItemID(pos) == 35307 ? "pruned" : "item");
        }
    }
    return words;
}

TEST(MenuPruning, SeparatorsAreTidiedAroundPrunedCommands)
{
    struct Case
    {
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    // Doubled separators shrink to one and a trailing one goes, but a leading separator before a
    // surviving item stays. A popup whose commands are all pruned remains as an empty entry. In
    // the sixth case the popup is tidied on its own level, down to one item, and the separator
    // after it then trails and goes.
    const Case kCases[] = {
        {{"item", "sep", "sep", "item", "sep"}, {"item", "sep", "item"}},
        {{"sep", "pruned", "sep"}, {}},
        {{"(", "pruned", "pruned", ")"}, {"(", ")"}},
        {{"sep", "item"}, {"sep", "item"}},
        {{"item", "pruned", "item"}, {"item", "item"}},
        {{"item", "(", "item", "sep", "sep", "pruned", ")", "sep"}, {"item", "(", "item", ")"}},
        {{}, {}},
    };
    for (const Case& c : kCases) {
        CMenu menu;
        size_t at = 0;
        UINT nextId = 100;
        Build(&menu, c.before, at, nextId);
        PruneMenu(&menu);
        EXPECT_EQ(Describe(&menu), c.after) << testing::PrintToString(c.before);
    }
}

TEST(MenuPruning, TheListOfPrunedCommands)
{
    for (UINT id : {38013u, 35307u, 35308u, 35309u, 35507u, 36105u})
        EXPECT_TRUE(IsPrunedCommand(id)) << id;
    EXPECT_FALSE(IsPrunedCommand(0));
    EXPECT_FALSE(IsPrunedCommand(32875)); // MIDI Data... stays: its editor is part of the program
    EXPECT_FALSE(IsPrunedCommand(35310));
    // The search ends at the zero: 7 is found before it, while 9 is in the array but never
    // reached.
    const UINT list[] = {5, 7, 0, 9};
    EXPECT_TRUE(IsInIdList(list, 7));
    EXPECT_FALSE(IsInIdList(list, 9)); // after the end marker
}

// Two update requests on one menu. The popup request carries id 300, which is that of the command
// inside the group, yet its index 1 refers to the outer menu.
struct FilterFixture : testing::Test
{
    CMenu menu;
    CMenu* group = nullptr;
    CCmdUI item;  // the request for command 200 at position 0
    CCmdUI popup; // the request for the popup entry at position 1

    void SetUp() override
    {
        menu.AppendCommand(200, "&Copy");
        group = menu.AppendPopup("&Group");
        group->AppendCommand(300, "Triplet");
        item.m_nID = 200;
        item.m_pMenu = &menu;
        item.m_nIndex = 0;
        popup.m_nID = 300;
        popup.m_pMenu = &menu;
        popup.m_pSubMenu = group;
        popup.m_nIndex = 1;
    }
    bool Grayed(int pos) { return menu.GetMenuState(UINT(pos), MF_BYPOSITION) & MF_GRAYED; }
};

TEST_F(FilterFixture, ActsOnlyOnTheNamedId)
{
    // With -1 the binding applies no enable state, unlike the 0 and 1 used in the next test. That
    // is why the changed flag can still be false after two calls for the foreign id 201.
    CCmdUIFilter filter(&item, -1);
    filter.DisableIf(201);
    EXPECT_FALSE(Grayed(0));
    filter.EnableIf(201);
    EXPECT_FALSE(item.m_bEnableChanged); // left as the platform prepared it
    filter.DisableIf(200);
    EXPECT_TRUE(Grayed(0));
    // A check value other than 1 still ends up as MF_CHECKED.
    filter.SetCheckIf(200, 5);
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    filter.SetTextIf(200, "&Copy Bars");
    char text[260] = "";
    filter.GetMenuTextIf(200, text);
    EXPECT_STREQ(text, "&Copy Bars");
    // The item is grey from DisableIf. The range 100 to 199 just misses 200 and leaves it so; 100
    // to 200 frees it, so the upper bound is inclusive.
    filter.EnableRange(100, 199);
    EXPECT_TRUE(Grayed(0));
    filter.EnableRange(100, 200);
    EXPECT_FALSE(Grayed(0));
}

TEST_F(FilterFixture, BindingWithAnEnableAppliesIt)
{
    CCmdUIFilter filter(&item, 0);
    EXPECT_TRUE(Grayed(0));
    CCmdUIFilter again(&item, 1);
    EXPECT_FALSE(Grayed(0));
}

TEST_F(FilterFixture, PopupEntriesAreGreyedByPositionAndKeepTheirText)
{
    CCmdUIFilter filter(&popup, -1);
    filter.DisableIf(300);
    EXPECT_TRUE(Grayed(1));
    filter.EnableIf(300);
    EXPECT_FALSE(Grayed(1));
    filter.SetCheckIf(300, 1);
    filter.SetTextIf(300, "changed");
    EXPECT_EQ(menu.GetMenuState(1, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuText(1, MF_BYPOSITION), "&Group");
    // The entry was enabled again just above, so an ungreyed entry here proves that DisableRange
    // had no effect, in contrast to DisableIf.
    filter.DisableRange(300, 300); // the request's own operation leaves popup entries alone
    EXPECT_FALSE(Grayed(1));
}

} // namespace
