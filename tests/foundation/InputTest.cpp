// The mouse-button state foundation's handlers read is the pointer the window layer's polling
// loops read.
#include "foundation/Input.h"

#include "platform/ui/MouseState.h"

#include <gtest/gtest.h>

namespace {

TEST(Input, MouseButtonDownFollowsThePointer)
{
    struct Case
    {
        bool left, right, expected;
    };
    const Case kCases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : kCases) {
        CMouseState::SetSource([c] {
            CMouseState::TSample sample;
            sample.leftDown = c.left;
            sample.rightDown = c.right;
            return sample;
        });
        EXPECT_EQ(IsMouseButtonDown(), c.expected) << c.left << c.right;
        EXPECT_EQ(IsMouseButtonDown(), CMouseState::IsMouseButtonDown());
    }
    CMouseState::SetSource({});
}

} // namespace
