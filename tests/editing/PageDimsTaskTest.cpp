// Page Dimensions and Hide/Show Staves through their commands: the dialog's paper taken by the
// document and given back by Undo, lengths the paper cannot take refused, staves hidden by hand
// in a run of systems, and AutoHide sparing the score's first system.
#include "TaskFixture.h"

#include "editing/OptimizeTask.h"
#include "editing/PageSizeTask.h"
#include "model/PaperSetup.h"
#include "model/Staff.h"
#include "editing/Preferences.h"
#include "resources/CommandIds.h"

#include <string>
#include <vector>

namespace {

class PageDimsTaskTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        ClearDialogAnswers();
        ClearDialogAnswerResults();
        m_savedMetric = gPreferences.metricUnits;
        gPreferences.metricUnits = 0;
    }
    void TearDown() override
    {
        gPreferences.metricUnits = m_savedMetric;
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }
    void Answer(int templateId, std::vector<std::pair<int, std::string>> values, bool ok = true)
    {
        QueueDialogAnswer({UINT(templateId), std::move(values), ok, "test"});
    }
    // Which systems show the staff, one character per system ('1' shown).
    std::string Shown(int16_t staff)
    {
        std::string flags;
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            flags += Score().GetLine(l)->GetStaff(staff)->IsVisible() ? '1' : '0';
        return flags;
    }

    uint8_t m_savedMetric = 0;
};

TEST_F(PageDimsTaskTest, ThePaperTakesTheDialogsValuesAndUndoGivesThemBack)
{
    Build({"tracks 1 bars 8"});
    EXPECT_TRUE(IsCommandRouted(CPageSizeTask::kCommand));
    const TBytes before = Saved();
    const int reduction = Doc().GetPrintScale();
    Answer(241, {{3, "11.00"}, {4, "17.00"}, {5, "0.75"}, {15, "80"}, {11, "1"}});
    Command(CPageSizeTask::kCommand);
    const RECT paper = Doc().GetScorePaper().GetPaperRectRaw();
    EXPECT_EQ(paper.right, 15840);
    EXPECT_EQ(paper.bottom, 24480);
    EXPECT_EQ(Doc().GetScorePaper().GetMarginsRaw().left, 1080);
    EXPECT_EQ(Doc().GetPrintScale(), 80);
    EXPECT_EQ(Score().Switches().tiledPages, 1);
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    Command(kCmdUndo);
    EXPECT_EQ(Doc().GetPrintScale(), reduction);
    EXPECT_EQ(Saved(), before);
    Command(kCmdRedo);
    EXPECT_EQ(Doc().GetScorePaper().GetPaperRectRaw().right, 15840);
    EXPECT_EQ(Doc().GetPrintScale(), 80);
}

TEST_F(PageDimsTaskTest, WithoutAutoWrapAPaperTooShortGrowsToTakeThePages)
{
    Build({"tracks 2 bars 16"});
    const uint8_t savedWrap = gPreferences.autoWrapSystems;
    gPreferences.autoWrapSystems = 0;
    // A system of two staves does not fit on a page 1.5 inches high; the tiling stays as chosen.
    Answer(241, {{4, "1.50"}, {6, "0.25"}, {8, "0.25"}});
    Command(CPageSizeTask::kCommand);
    gPreferences.autoWrapSystems = savedWrap;
    EXPECT_GT(Doc().GetScorePaper().GetPaperRectRaw().bottom, 2160) << Score().GetPageCount();
    EXPECT_EQ(Score().Switches().tiledPages, 0);
    EXPECT_EQ(Doc().GetUndoCount(), 1);
}

TEST_F(PageDimsTaskTest, OkRefusesALengthThePaperCannotTake)
{
    struct Case
    {
        int field;
        const char* text;
    };
    // 35 inches is wider than the program takes; it is refused, not cut down to 34.
    const Case kCases[] = {{3, "35"}, {3, "0"}, {4, "45.00"}, {5, "-0.1"}, {8, "-1"}};
    Build({"tracks 1 bars 4"});
    const TBytes before = Saved();
    for (const Case& c : kCases) {
        ClearDialogAnswerResults();
        const int beeps = GetRecordedBeepCount();
        Answer(241, {{c.field, c.text}});
        Command(CPageSizeTask::kCommand);
        ASSERT_EQ(GetDialogAnswerResults().size(), 1u) << c.text;
        EXPECT_EQ(GetDialogAnswerResults()[0].outcome, EDialogAnswerOutcome::kRefused) << c.text;
        EXPECT_EQ(GetDialogAnswerResults()[0].focus, c.field) << c.text;
        EXPECT_GT(GetRecordedBeepCount(), beeps) << c.text;
        EXPECT_EQ(Saved(), before) << c.text;
        EXPECT_EQ(Doc().GetUndoCount(), 0) << c.text;
    }
}

TEST_F(PageDimsTaskTest, HiddenStavesApplyToTheSystemsCountedFromTheCursors)
{
    struct Case
    {
        const char* count;
        const char* shown; // staff 1 per system afterwards
    };
    // The count cannot reach past the last system.
    const Case kCases[] = {{"2", "1001"}, {"99", "1000"}};
    for (const Case& c : kCases) {
        Build({"tracks 3 bars 16"});
        ASSERT_EQ(Score().GetLineCount(), 4);
        EXPECT_TRUE(IsCommandRouted(kCmdHideShowStaves));
        // The cursor's system shows the choice the dialog opens with.
        Score().GetLine(1)->GetStaff(1)->SetVisible(false);
        Doc().SetCurrentBar(4, true);
        ASSERT_EQ(Doc().GetCursor().lineIndex, 1);
        const TBytes before = Saved();
        Answer(242, {{6, c.count}});
        Command(kCmdHideShowStaves);
        EXPECT_EQ(Shown(1), c.shown) << c.count;
        EXPECT_EQ(Shown(0), "1111") << c.count;
        EXPECT_EQ(Shown(2), "1111") << c.count;
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), before) << c.count;
    }
}

TEST_F(PageDimsTaskTest, AutoHideSparesTheScoresFirstSystem)
{
    Build({"tracks 2 bars 16", "0 0: n60 n60 n60 n60", "0 4: n60 n60 n60 n60",
           "0 8: n60 n60 n60 n60", "0 12: n60 n60 n60 n60", "1 8: n64"});
    ASSERT_EQ(Score().GetLineCount(), 4);
    const TBytes before = Saved();
    Answer(242, {{5, "1"}, {6, "4"}});
    Command(kCmdHideShowStaves);
    EXPECT_EQ(Shown(0), "1111");
    EXPECT_EQ(Shown(1), "1010");
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);

    // Cancel changes nothing and keeps nothing.
    Answer(242, {{5, "1"}}, false);
    Command(kCmdHideShowStaves);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Doc().GetUndoCount(), 1); // the undone AutoHide, ready for Redo
}

} // namespace
