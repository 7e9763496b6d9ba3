// The status bar's menus (view, track, voice) as a click opens them: the current choice checked,
// opened at the button's top right corner, and the choice shown in the button's label.
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/Registry.h"
#include "platform/ui/Menu.h"
#include "shell/Assembly.h"
#include "shell/Desktop.h"
#include "shell/controls/PopupMenu.h"
#include "shell/panes/SBMenu.h"
#include "shell/panes/StatBar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StatBarMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegDeleteKeyA(HKEY_CURRENT_USER, CDesktop::GetBarStateKey().c_str());
        ASSERT_TRUE(m_desktop.LoadFrame(128));
        ASSERT_TRUE(m_desktop.CreateBars());
        TNewScoreSettings settings;
        settings.SetDefaults();
        settings.scoreType = kNewScorePiano;
        ASSERT_TRUE(m_doc.CreateScore(settings));
        ASSERT_GE(m_doc.GetScore().GetTrackCount(), 2);
        Bar().SetDocument(&m_doc);
        Bar().UpdatePanes();
    }
    void TearDown() override
    {
        CPopupMenu::SetChooser({});
        Bar().SetDocument(nullptr);
        RegDeleteKeyA(HKEY_CURRENT_USER, CDesktop::GetBarStateKey().c_str());
    }
    CStatBar& Bar() { return *m_desktop.GetStatBar(); }

    // Clicks the menu button; the chooser notes which items were checked (their positions and
    // their texts) and where the menu opened, and answers `choice` (0: dismissed).
    void Choose(UINT button, UINT choice)
    {
        m_checked.clear();
        m_checkedTexts.clear();
        CSBMenu* menu = Bar().GetMenuButton(button);
        ASSERT_NE(menu, nullptr);
        const QPoint corner = menu->ClientToScreen(menu->GetClientRect().topRight());
        CPopupMenu::SetChooser([this, choice, corner](const CMenu& popup, int x, int y) {
            EXPECT_EQ(QPoint(x, y), corner);
            for (int position = 0; position < popup.GetMenuItemCount(); ++position)
                if (popup.GetMenuState(UINT(position), MF_BYPOSITION) & MF_CHECKED) {
                    m_checked += std::to_string(position) + " ";
                    m_checkedTexts += popup.GetMenuText(UINT(position), MF_BYPOSITION) + ";";
                }
            return choice;
        });
        menu->OnClick(0, 0, 0);
        CPopupMenu::SetChooser({});
    }

    CAssembly m_assembly;
    CDesktop m_desktop;
    CZinDoc m_doc;
    std::string m_checked;      // positions of the checked items, each followed by a blank
    std::string m_checkedTexts; // their texts, each followed by ";"
};

} // namespace

TEST_F(StatBarMenuTest, ViewMenuChecksTheZoomAndPageModeShownAndTakesTheChosenZoom)
{
    ASSERT_EQ(m_doc.GetZoom(), 100);
    ASSERT_EQ(m_doc.GetViewMode(), 0);
    Choose(CStatBar::kViewMenu, 38011); // "50%"
    EXPECT_EQ(m_checkedTexts, "100%;Single Page;");
    EXPECT_EQ(m_doc.GetZoom(), 50);
    EXPECT_EQ(Bar().GetViewLabel(), "50%");
    Choose(CStatBar::kViewMenu, 0);
    EXPECT_EQ(m_checkedTexts, "50%;Single Page;");
    EXPECT_EQ(Bar().GetViewLabel(), "50%");

    // The zooms after the pruned "75%" and the other page modes: each the item of its own.
    struct Case
    {
        UINT command;
        const char* checked;
    };
    const Case kCases[] = {
        {38010, "70%;Single Page;"},
        {38005, "70%;Horizontal Pages;"},
        {38006, "70%;Vertical Pages;"},
        {38000, "250%;Vertical Pages;"},
    };
    for (const Case& c : kCases) {
        Choose(CStatBar::kViewMenu, c.command);
        Choose(CStatBar::kViewMenu, 0);
        EXPECT_EQ(m_checkedTexts, c.checked) << c.command;
    }
}

TEST_F(StatBarMenuTest, TrackMenuMakesTheChosenTrackCurrent)
{
    EXPECT_EQ(Bar().GetTrackLabel(), m_doc.GetTrackName(0));
    Choose(CStatBar::kTrackMenu, 2); // the second track's item
    EXPECT_EQ(m_checked, "0 ");
    EXPECT_EQ(m_doc.GetCursor().trackIndex, 1);
    EXPECT_EQ(Bar().GetTrackLabel(), m_doc.GetTrackName(1));
    Choose(CStatBar::kTrackMenu, 0);
    EXPECT_EQ(m_checked, "1 ");
    EXPECT_EQ(m_doc.GetCursor().trackIndex, 1);
}

TEST_F(StatBarMenuTest, VoiceMenuChoosesAVoiceOrAll)
{
    const std::string before = Bar().GetVoiceLabel();
    Choose(CStatBar::kVoiceMenu, 35901); // "2"
    EXPECT_EQ(m_checked, before == "All" ? "0 " : before + " ");
    EXPECT_EQ(Bar().GetVoiceLabel(), "2");
    Choose(CStatBar::kVoiceMenu, 4906); // "All"
    EXPECT_EQ(m_checked, "2 ");
    EXPECT_EQ(Bar().GetVoiceLabel(), "All");
    Choose(CStatBar::kVoiceMenu, 0);
    EXPECT_EQ(m_checked, "0 ");
    EXPECT_EQ(Bar().GetVoiceLabel(), "All");
}
