// Increase and Decrease Measures on System: the bar counts of the systems after the change, the
// cases that change nothing, and Undo.
#include "TaskFixture.h"

#include "editing/WrapBarTask.h"

namespace {

class WrapBarTaskTest : public TaskFixture
{
protected:
    // The systems' bar counts, "4 4 4".
    std::string Counts()
    {
        // Builds one string, so a failed comparison shows every system's count at once, and a
        // change in the number of systems shows as well as a shifted bar.
        std::string text;
        for (int16_t n = 0; n < Score().GetLineCount(); ++n)
            text += (n ? " " : "") + std::to_string(Score().GetLine(n)->Rec().barCount);
        return text;
    }
    void PutCursorOnSystem(int line)
    {
        const int bar = Score().GetLine(int16_t(line))->Rec().firstBar;
        Doc().SetCurrentBar(bar, false);
    }
};

TEST_F(WrapBarTaskTest, BarsMoveBetweenSystemsAndUndoRestores)
{
    Build({"tracks 1 bars 12"});
    const std::string start = Counts();
    ASSERT_GE(Score().GetLineCount(), 2) << start;
    const TBytes before = Saved();

    PutCursorOnSystem(0);
    Command(CWrapBarTask::kIncrease);
    // The count is kept here because the Undo that follows puts the old one back; it is compared
    // only after that.
    const int first = Score().GetLine(0)->Rec().barCount;
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Counts(), start);
    // std::stoi stops at the first blank, so "4 4 4" gives 4, the count of the first system before
    // the change.
    EXPECT_EQ(first, std::stoi(start) + 1);

    PutCursorOnSystem(0);
    Command(CWrapBarTask::kDecrease);
    EXPECT_EQ(Score().GetLine(0)->Rec().barCount, std::stoi(start) - 1);
    int total = 0;
    for (int16_t n = 0; n < Score().GetLineCount(); ++n)
        total += Score().GetLine(n)->Rec().barCount;
    // However many systems the rewrap leaves, their counts must still add up to the 12 bars built.
    EXPECT_EQ(total, 12);
}

TEST_F(WrapBarTaskTest, TheLastSystemAndAOneBarSystemStay)
{
    Build({"tracks 1 bars 12"});
    const std::string start = Counts();
    // No system follows the last one, so there is no bar to pull in: the counts stay and no Undo
    // step is made.
    PutCursorOnSystem(Score().GetLineCount() - 1);
    Command(CWrapBarTask::kIncrease);
    EXPECT_EQ(Counts(), start);
    EXPECT_EQ(Doc().GetUndoCount(), 0);

    Build({"tracks 1 bars 3"});
    Score().GetLine(0)->Rec().barCount = 1;
    // The count is written straight into the record and the systems after it are laid out again,
    // which asks for a first system of one bar. The checks run only if the layout ends with more
    // than one system.
    Score().RewrapFrom(0);
    if (Score().GetLineCount() > 1) {
        const std::string one = Counts();
        PutCursorOnSystem(0);
        Command(CWrapBarTask::kDecrease);
        EXPECT_EQ(Counts(), one);
        EXPECT_EQ(Doc().GetUndoCount(), 0);
    }
}

} // namespace
