// Increase and Decrease Systems on Page: a system pulled onto the shown page or pushed on, a
// system of new bars on the last page, and Undo.
#include "TaskFixture.h"

#include "editing/WrapLineTask.h"
#include "model/Page.h"
#include "resources/CommandIds.h"

namespace {

class WrapLineTaskTest : public TaskFixture
{
};

TEST_F(WrapLineTaskTest, TheLastPageGetsASystemOfNewBars)
{
    Build({"tracks 1 bars 4"});
    const TBytes before = Saved();
    const int16_t last = int16_t(Score().GetPageCount() - 1);
    Doc().SetCurrentPage(last);
    const int systems = Score().GetLineCount();
    const int perSystem = std::max<int>(Score().GetPage(last)->Rec().barsPerSystem, 1);
    Command(kCmdIncreaseSystems);
    EXPECT_EQ(Score().GetBarCount(), 4 + perSystem);
    EXPECT_EQ(Score().GetLineCount(), systems + 1);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);

    // Decrease there changes nothing, but is kept.
    Command(kCmdDecreaseSystems);
    EXPECT_EQ(Score().GetBarCount(), 4);
    EXPECT_EQ(Doc().GetUndoCount(), 1);
}

TEST_F(WrapLineTaskTest, APageTakesTheNextPagesFirstSystem)
{
    Build({"tracks 4 bars 80"});
    if (Score().GetPageCount() < 2)
        GTEST_SKIP() << "one page";
    const TBytes before = Saved();
    Doc().SetCurrentPage(0);
    const int onFirst = Score().GetPage(0)->GetLineCount();
    Command(kCmdIncreaseSystems);
    EXPECT_EQ(Score().GetPage(0)->GetLineCount(), onFirst + 1);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

} // namespace
