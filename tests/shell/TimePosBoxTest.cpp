// The position box alone (4/4 at 480 ticks a beat, no score): a position shown as bar, beat and
// tick, and the carries that keep the three fields a valid position.
#include "shell/panes/TimePosBox.h"
#include "shell/panes/TPNumeric.h"
#include "shell/controls/PaneNumeric.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TimePosBoxFixture : testing::Test
{
    void SetUp() override
    {
        parent.Attach(new QWidget);
        parent.GetWidget()->resize(300, 40);
        ASSERT_TRUE(box.Create(&parent, 0, 0, 2510, 0));
    }
    std::vector<int> Fields()
    {
        return {box.GetField(0).GetField().m_value, box.GetField(1).GetField().m_value,
                box.GetField(2).GetField().m_value};
    }
    void Put(int field, int value)
    {
        box.GetField(field).GetField().m_value = int16_t(value);
        box.OnFieldChanged(field);
    }
    CWnd parent;
    CTimePosBox box;
};

} // namespace

TEST_F(TimePosBoxFixture, PositionsAndCarries)
{
    box.SetPosition(2, 1000);
    EXPECT_EQ(Fields(), (std::vector<int>{3, 3, 40}));
    int16_t bar = 0;
    int32_t tick = 0;
    box.GetPosition(bar, tick);
    EXPECT_EQ(bar, 2);
    EXPECT_EQ(tick, 1000);

    struct Case
    {
        std::vector<int> start;
        int field, value;
        std::vector<int> expected;
    };
    const Case kCases[] = {
        {{1, 4, 10}, 1, 5, {2, 1, 0}},    // past the last beat: beat 1 of the next bar
        {{2, 1, 10}, 1, 0, {1, 4, 0}},    // beat 0 of the second bar: the first bar's last beat
        {{1, 1, 10}, 1, 0, {1, 1, 0}},    // beat 0 of the first bar stays at its start
        {{1, 4, 0}, 2, 1000, {2, 2, 40}}, // ticks carry into beats and bars
        {{5, 2, 7}, 0, 6, {6, 2, 7}},     // a new bar keeps the beat and tick
    };
    for (const Case& c : kCases) {
        for (int n = 0; n < 3; ++n)
            box.GetField(n).SetValue(int16_t(c.start[std::size_t(n)]));
        Put(c.field, c.value);
        EXPECT_EQ(Fields(), c.expected) << c.field << " " << c.value;
    }
}
