// The repeating picture button on a fake clock: a short press posts one pair of notifications,
// holding it posts at once, after 500 ms and then every 50 ms; a right click posts code 8.
#include "shell/controls/ChkBit.h"

#include "platform/ui/MouseState.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct ChkBitFixture : testing::Test
{
    void SetUp() override
    {
        parent.Attach(new QWidget);
        parent.GetWidget()->resize(100, 100);
        ASSERT_TRUE(
            button.Create("", CChkBit::kBorderStyle, QRect(10, 10, 20, 20), &parent, 205, 0));
        button.SetAutoRepeat(true);
        button.SetOwner([this](UINT id, unsigned code) { posted.emplace_back(id, code); });
        CChkBit::SetClock([this] { return now += 1; }); // a millisecond a look
    }
    void TearDown() override
    {
        CChkBit::SetClock({});
        CMouseState::SetSource({});
    }
    // The button is held over its middle until the clock reaches holdMs.
    void Hold(int64_t holdMs)
    {
        const QPoint inside = button.ClientToScreen(QPoint(10, 10));
        CMouseState::SetSource([this, inside, holdMs] {
            return CMouseState::TSample{inside, now < holdMs, false};
        });
        now = 0;
        posted.clear();
        button.OnLButtonDown(0, QPoint(10, 10));
        QCoreApplication::processEvents();
    }
    CWnd parent;
    CChkBit button;
    int64_t now = 0;
    std::vector<std::pair<UINT, unsigned>> posted;
};

} // namespace

TEST_F(ChkBitFixture, ARepeatFollowsTheHeldButton)
{
    Hold(300);
    EXPECT_EQ(posted, (std::vector<std::pair<UINT, unsigned>>{{205, 0}, {205, 2}}));
    EXPECT_FALSE(button.IsPressed());

    Hold(1000);
    // At 0 and 500 ms, then every 50 ms up to one second: about ten more.
    ASSERT_EQ(posted.size() % 2, 0u);
    EXPECT_GE(posted.size() / 2, 11u);
    EXPECT_LE(posted.size() / 2, 13u);
    for (std::size_t n = 0; n < posted.size(); ++n)
        EXPECT_EQ(posted[n].second, n % 2 == 0 ? 0u : 2u);
}

TEST_F(ChkBitFixture, ARightClickPostsCode8)
{
    posted.clear();
    button.OnRButtonDown(0, QPoint(5, 5));
    button.OnRButtonUp();
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, (std::vector<std::pair<UINT, unsigned>>{{205, 8}}));
    EXPECT_FALSE(button.GetCheck());
    button.SetCheck(true);
    EXPECT_TRUE(button.IsPressed());
}
