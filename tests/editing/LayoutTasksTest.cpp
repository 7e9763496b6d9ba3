// Recalc Layout and Justify: each is one undoable change that Undo takes back whole; Justify
// keeps the selection's block.
#include "TaskFixture.h"

#include "editing/JustifyTask.h"
#include "editing/RecalcLayoutTask.h"
#include "resources/CommandIds.h"

namespace {

class LayoutTasksTest : public TaskFixture
{
};

TEST_F(LayoutTasksTest, EachIsOneChangeThatUndoTakesBack)
{
    struct Case
    {
        int command;
        bool select;
    };
    const Case kCases[] = {
        {CRecalcLayoutTask::kRecalcLayout, false},
        {kCmdJustify, false},
        {kCmdJustify, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.select ? " selected" : ""));
        Build({"tracks 2 bars 4", "0 0: n60/4 n62/4 n64 n65/2", "1 1: n48/1"});
        const TBytes before = Saved();
        if (c.select)
            SelectBars(0, 1, 0, 1);
        Command(c.command);
        EXPECT_EQ(Doc().GetUndoCount(), 1);
        EXPECT_EQ(Selection().GetItemCount(), 0);
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), before);
    }
}

} // namespace
