/*
 * Checks the tick clock, the delayed busy cursor, the cursor show count and the key state without
 * input. The cursor tests change process-wide state and leave the arrow shape and a show count of
 * 0 behind.
 */
#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "platform/CursorShape.h"

#include <gtest/gtest.h>

TEST(Ticks, WaitAdvancesTheClock)
{
    int32_t start = GetTicks();
    WaitTicks(3);
    EXPECT_GE(GetTicks() - start, 3);
    EXPECT_GT(GetDoubleClickTicks(), 0);
    WaitTicks(-5); // returns at once
}

TEST(Ticks, BusyCursorShowsAfterEightTicks)
{
    SetArrowCursor();
    BeginBusyCursor(true);
    // No delay has passed yet, so this step must keep the arrow.
    StepBusyCursor();
    EXPECT_EQ(GetStandardCursor(), EStdCursor::Arrow);
    WaitTicks(10);
    StepBusyCursor();
    EXPECT_EQ(GetStandardCursor(), EStdCursor::Wait);
    // Ending the busy state restores the arrow at once, and later steps no longer change it.
    BeginBusyCursor(false);
    EXPECT_EQ(GetStandardCursor(), EStdCursor::Arrow);
    WaitTicks(10);
    StepBusyCursor();
    EXPECT_EQ(GetStandardCursor(), EStdCursor::Arrow);
}

TEST(Cursor, ForcedShowAndHideMirrorTheCount)
{
    ForceHideCursor();
    EXPECT_EQ(gCursorShowCount, -1);
    // A repeated hide stays at -1, so one forced show is enough to return to 0.
    ForceHideCursor();
    EXPECT_EQ(gCursorShowCount, -1);
    ForceShowCursor();
    EXPECT_EQ(gCursorShowCount, 0);
    EXPECT_EQ(ShowCursor(true), 1); // the platform's own count follows
    ShowCursor(false);
}

TEST(Keys, HeadlessStateIsUp)
{
    EXPECT_FALSE(IsMouseButtonDown());
    EXPECT_FALSE(IsShiftDown());
    ReadModifierKeys();
    EXPECT_FALSE(gCtrlDown);
    EXPECT_FALSE(IsKeyDown('A'));
    RECT r;
    GetFullScreenRectCaption(r);
    EXPECT_GT(r.top, 0);
    EXPECT_GT(GetMenuBarHeight(), 0);
}
