// Score > Title Page (33015): the Title Page Text sheet answered page by page, what OK stores in
// the document's eight title blocks (the copyright moved clear of the footers), that Cancel leaves
// them alone, and that the edit undoes and redoes as one step.
#include "TaskFixture.h"

#include "editing/TPTask.h"
#include "model/TitleText.h"
#include "platform/ui/DialogAnswers.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using TTitleAnswers = std::vector<std::pair<int, std::string>>;
using TTitleBlocks = std::array<TTitleText, CZinDoc::kTitleBlocks>;

class TitlePageTaskTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        ClearDialogAnswers();
        Build({"tracks 1 bars 2"});
        Doc().MarkModified(false);
    }
    void TearDown() override
    {
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }

    // Runs the command with the pages' answers (template id, values), closing with OK or Cancel.
    void RunTitlePage(std::vector<std::pair<UINT, TTitleAnswers>> pages, bool ok = true)
    {
        for (auto& [page, values] : pages)
            QueueDialogAnswer({page, std::move(values), ok, "test"});
        Command(kCmdTitlePage);
    }
    TTitleBlocks Blocks()
    {
        TTitleBlocks blocks;
        for (int n = 0; n < CZinDoc::kTitleBlocks; ++n)
            blocks[std::size_t(n)] = Doc().GetTitleText(n);
        return blocks;
    }
    static bool SameBlocks(const TTitleBlocks& a, const TTitleBlocks& b)
    {
        for (std::size_t n = 0; n < a.size(); ++n)
            if (std::memcmp(&a[n], &b[n], sizeof a[n]) != 0)
                return false;
        return true;
    }
    TTitleText& Block(int n) { return Doc().GetTitleText(n); }
};

TEST_F(TitlePageTaskTest, OkStoresTheLinesAndOffsetsAndUndoesAsOneStep)
{
    EXPECT_TRUE(IsCommandRouted(kCmdTitlePage));
    const TTitleBlocks before = Blocks();
    const std::string tooLong(70, 'x');
    RunTitlePage({{202, {{3, "Sonata"}, {4, "in C"}, {6, tooLong}, {7, "7"}, {8, "-3"}}},
                  {208, {{3, "Composer"}, {7, "abc"}, {8, "2000"}}}});
    EXPECT_STREQ(Block(0).lines[0].text, "Sonata");
    EXPECT_STREQ(Block(0).lines[1].text, "in C");
    EXPECT_STREQ(Block(0).lines[3].text, tooLong.substr(0, 63).c_str());
    EXPECT_EQ(Block(0).xOffset, 140);
    EXPECT_EQ(Block(0).yOffset, -60);
    EXPECT_STREQ(Block(2).lines[0].text, "Composer");
    EXPECT_EQ(Block(2).xOffset, 0);     // not a number
    EXPECT_EQ(Block(2).yOffset, 32767); // more than a block can hold
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    EXPECT_TRUE(Doc().IsModified());

    const TTitleBlocks after = Blocks();
    Command(kCmdUndo);
    EXPECT_TRUE(SameBlocks(Blocks(), before));
    Command(kCmdRedo);
    EXPECT_TRUE(SameBlocks(Blocks(), after));
}

TEST_F(TitlePageTaskTest, CancelLeavesEveryBlockAndTheUndoListAlone)
{
    const TTitleBlocks before = Blocks();
    // The header page writes its alignment and flip at once, and the pair's other block takes
    // what was typed so far.
    RunTitlePage({{202, {{3, "Gone"}}}, {205, {{3, "Head"}, {204, "1"}, {205, "1"}, {201, "1"}}}},
                 false);
    EXPECT_TRUE(SameBlocks(Blocks(), before));
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(TitlePageTaskTest, HeaderAndFooterPagesEditThePairBlockByBlock)
{
    RunTitlePage({{205,
                   {{3, "Left head"},
                    {10, "1"},
                    {11, "-4"},
                    {203, "1"},
                    {205, "1"},
                    {201, "1"},
                    {3, "Right head"},
                    {10, "3"},
                    {200, "1"}}},
                  {206, {{3, "Page #P"}, {10, "x"}}}});
    const TTitleText& first = Block(4);
    EXPECT_STREQ(first.lines[0].text, "Left head");
    EXPECT_EQ(first.firstPage, 0); // page 1 is stored as 0
    EXPECT_EQ(first.pageNumberOffset, -4);
    EXPECT_EQ(first.alignment, TTitleText::kAlignCentre);
    EXPECT_EQ(first.alternate, 1);
    const TTitleText& second = Block(5);
    EXPECT_STREQ(second.lines[0].text, "Right head");
    EXPECT_EQ(second.firstPage, 2);
    EXPECT_EQ(second.alignment, TTitleText::kAlignRight); // untouched
    EXPECT_EQ(second.alternate, 0);
    EXPECT_STREQ(Block(6).lines[0].text, "Page #P");
    EXPECT_EQ(Block(6).firstPage, -1); // a starting page that is no number reads as 0
    EXPECT_STREQ(Block(7).lines[0].text, "");
}

TEST_F(TitlePageTaskTest, CopyrightMovesClearOfFootersWithItsAlignment)
{
    struct Case
    {
        const char* what;
        const char* copyright;
        const char* copyrightY; // points
        const char* footer1;    // centred, as the copyright
        const char* footer2;
        int16_t footer2Alignment;
        int16_t footer2Size; // points
        int16_t footer2Y;    // 1/20 point
        int16_t expected;    // the copyright's y offset, 1/20 point
    };
    const Case kCases[] = {
        {"one footer", "(c) 2026", "0", "Footer", "", 1, 12, 0, -360},
        {"two footers", "(c) 2026", "0", "Footer", "Second", 1, 12, 0, -720},
        {"larger second footer", "(c) 2026", "0", "", "Second", 1, 20, 0, -600},
        {"other alignment", "(c) 2026", "0", "Footer", "Second", 2, 12, 0, -360},
        {"footer moved itself", "(c) 2026", "0", "", "Second", 1, 12, 40, 0},
        {"copyright placed", "(c) 2026", "2", "Footer", "", 1, 12, 0, 40},
        {"no copyright", "", "0", "Footer", "Second", 1, 12, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TTitleText& footer2 = Block(7);
        footer2.SetText(0, c.footer2);
        footer2.alignment = c.footer2Alignment;
        footer2.lines[0].style.size = c.footer2Size;
        footer2.yOffset = c.footer2Y;
        const int16_t before = Block(TTitleText::kCopyright).yOffset;
        RunTitlePage({{204, {{3, c.copyright}, {8, c.copyrightY}}}, {206, {{3, c.footer1}}}});
        EXPECT_EQ(Block(TTitleText::kCopyright).yOffset, c.expected);
        EXPECT_EQ(Block(6).yOffset, 0);
        Command(kCmdUndo);
        EXPECT_EQ(Block(TTitleText::kCopyright).yOffset, before);
    }
}

} // namespace
