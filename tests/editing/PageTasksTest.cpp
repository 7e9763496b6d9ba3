// The page commands: Insert and Delete Page with their page texts, Layout Page rebuilding the
// systems and pages, Respace Staves, their dialogs, and Undo.
#include "TaskFixture.h"

#include "editing/AddPageTask.h"
#include "editing/PageLayoutTask.h"
#include "editing/RespaceTask.h"
#include "model/Page.h"
#include "model/PageText.h"
#include "model/RecordTestSupport.h"
#include "model/TrkBar.h"
#include "notation/EngraverSettings.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"
#include "shell/dialogs/AddPageDlg.h"
#include "shell/dialogs/MultiBarDlg.h"
#include "shell/dialogs/PageLayoutDlg.h"
#include "shell/dialogs/RespaceDlg.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using TAnswerValues = std::vector<std::pair<int, std::string>>;

class PageTasksTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        gPageLayoutSettings = {};
        gRespaceSettings = {};
        ClearDialogAnswerResults();
    }
    void TearDown() override
    {
        ClearDialogAnswers();
        SetDialogAnswerFailureHandler({});
        TaskFixture::TearDown();
    }

    // One track of bars, laid out as pages of systems of bars, which the pages' counts say.
    void Shape(int bars, int systemsPerPage, int barsPerSystem)
    {
        TScoreShape shape;
        shape.bars = bars;
        shape.barsPerLine = barsPerSystem;
        shape.linesPerPage = systemsPerPage;
        m_doc = MakeDocument(shape);
        for (int16_t p = 0; p < Score().GetPageCount(); ++p) {
            Score().GetPage(p)->Rec().barsPerSystem = int16_t(barsPerSystem);
            Score().GetPage(p)->Rec().systemsPerPage = int16_t(systemsPerPage);
        }
    }
    void Answer(int templateId, TAnswerValues values, bool ok = true)
    {
        QueueDialogAnswer({UINT(templateId), std::move(values), ok, "test"});
    }
    // Layout Page on the page: 0 leaves that count's box off.
    void Layout(int page, int systems, int bars, bool allRemaining)
    {
        Doc().SetCurrentPage(page);
        Answer(CPageLayoutDlg::kTemplateId, {{3, systems ? "1" : "0"},
                                             {4, std::to_string(systems ? systems : 1)},
                                             {5, bars ? "1" : "0"},
                                             {6, std::to_string(bars ? bars : 1)},
                                             {7, allRemaining ? "1" : "0"}});
        Command(CPageLayoutTask::kCommand);
    }
    std::vector<int> SystemsOfPages()
    {
        std::vector<int> counts;
        for (int16_t p = 0; p < Score().GetPageCount(); ++p)
            counts.push_back(Score().GetPage(p)->GetLineCount());
        return counts;
    }
    std::vector<int> BarsOfSystems()
    {
        std::vector<int> counts;
        for (int16_t l = 0; l < Score().GetLineCount(); ++l)
            counts.push_back(Score().GetLine(l)->Rec().barCount);
        return counts;
    }
    // A page text of the mode on the page.
    void AddPageText(int page, int mode)
    {
        TRecordBuffer record(CPageText::kKind, CPageText::kRecordLength);
        auto& text = reinterpret_cast<CPageText&>(record.Item());
        text.SetPageMode(mode);
        text.Rec().pageIndex = int16_t(page);
        text.Rec().width = 1440;
        text.Rec().height = 240;
        ASSERT_NE(Score().AddPageText(record.Item()), nullptr);
    }
    // The pages of the page texts, in order, with the mode's texts only.
    std::vector<int> PagesOfTexts(int mode)
    {
        std::vector<int> pages;
        for (int16_t i = 0; i < Score().GetPageTextCount(); ++i)
            if (Score().GetPageText(i)->GetPageMode() == mode)
                pages.push_back(Score().GetPageText(i)->Rec().pageIndex);
        return pages;
    }
};

// ---- Insert and Delete Page --------------------------------------------------------------------

TEST_F(PageTasksTest, InsertAfterTheLastPageAddsItsSystemsOfEmptyBars)
{
    Shape(24, 3, 4);
    Score().GetTrkBar(0, 23)->InsertNewItem(CNote::kKind, 0);
    Doc().SetCurrentBar(20, false);
    const TBytes before = Saved();
    Answer(CAddPageDlg::kInsertTemplate, {{3, "1"}});
    Command(kCmdInsertPage);
    EXPECT_EQ(SystemsOfPages(), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(BarsOfSystems(), std::vector<int>(9, 4));
    ASSERT_EQ(Score().GetBarCount(), 36);
    for (int b = 24; b < 36; ++b)
        EXPECT_TRUE(Items(0, b).empty()) << b;
    EXPECT_FALSE(Items(0, 23).empty());
    EXPECT_EQ(Doc().GetCursor().barIndex, 24);
    EXPECT_EQ(Doc().GetCursor().pageIndex, 2);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(PageTasksTest, InsertBeforeKeepsTheCursorAndThePageTextsWithTheirPage)
{
    Shape(24, 3, 4);
    AddPageText(1, kPageTextOwnPage);
    Doc().SetCurrentBar(13, false);
    const TBytes before = Saved();
    Answer(CAddPageDlg::kInsertTemplate, {{3, "2"}, {4, "1"}});
    Command(kCmdInsertPage);
    EXPECT_EQ(SystemsOfPages(), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(Score().GetBarCount(), 48);
    EXPECT_EQ(Doc().GetCursor().barIndex, 13 + 24);
    EXPECT_EQ(PagesOfTexts(kPageTextOwnPage), (std::vector<int>{3}));
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(PageTasksTest, DeletingPagesTakesTheirBarsAndMovesThePageTexts)
{
    Shape(72, 3, 4);
    ASSERT_EQ(Score().GetPageCount(), 6);
    AddPageText(4, kPageTextOwnPage);     // on the fifth page: moves to the third
    AddPageText(1, kPageTextOwnPage);     // on a deleted page: goes
    AddPageText(2, kPageTextEveryPage);   // on every page: stays
    AddPageText(2, kPageTextFromOwnPage); // from a deleted page on: starts after the gap
    AddPageText(0, kPageTextOwnPage);     // before them: stays
    Score().GetTrkBar(0, 36)->InsertNewItem(CNote::kKind, 0);
    Doc().SetCurrentBar(12, false);
    const TBytes before = Saved();
    Answer(CAddPageDlg::kDeleteTemplate, {{3, "2"}});
    Command(kCmdDeletePage);
    EXPECT_EQ(Score().GetBarCount(), 48);
    EXPECT_EQ(SystemsOfPages(), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_FALSE(Items(0, 12).empty()); // the note of bar 36 now opens the second page
    EXPECT_EQ(PagesOfTexts(kPageTextOwnPage), (std::vector<int>{2, 0}));
    EXPECT_EQ(PagesOfTexts(kPageTextEveryPage).size(), 1u);
    EXPECT_EQ(PagesOfTexts(kPageTextFromOwnPage), (std::vector<int>{1}));
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(PageTasksTest, ACountOutsideTheRangeIsRefusedWithTheFieldSelected)
{
    struct Case
    {
        int command;
        int templateId;
        const char* count;
    };
    // Delete from the fourth of six pages allows 3; Insert allows 100.
    const Case kCases[] = {
        {kCmdDeletePage, CAddPageDlg::kDeleteTemplate, "4"},
        {kCmdDeletePage, CAddPageDlg::kDeleteTemplate, "0"},
        {kCmdInsertPage, CAddPageDlg::kInsertTemplate, "101"},
    };
    Shape(72, 3, 4);
    Doc().SetCurrentBar(36, false);
    const TBytes before = Saved();
    for (const Case& c : kCases) {
        const int beeps = GetRecordedBeepCount();
        Answer(c.templateId, {{3, c.count}});
        Command(c.command);
        ASSERT_FALSE(GetDialogAnswerResults().empty());
        EXPECT_EQ(GetDialogAnswerResults().back().outcome, EDialogAnswerOutcome::kRefused)
            << c.count;
        EXPECT_EQ(GetDialogAnswerResults().back().focus, CAddPageDlg::kCount) << c.count;
        EXPECT_EQ(GetRecordedBeepCount(), beeps + 1) << c.count;
    }
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    // The last page in range deletes the score to its third page.
    Answer(CAddPageDlg::kDeleteTemplate, {{3, "3"}});
    Command(kCmdDeletePage);
    EXPECT_EQ(Score().GetPageCount(), 3);
}

// ---- Layout Page -------------------------------------------------------------------------------

TEST_F(PageTasksTest, AMiddlePageAloneTakesTheNewCounts)
{
    Shape(36, 3, 4);
    const TEngraverSettings defaults = Doc().GetEngraver();
    const TBytes before = Saved();
    Layout(1, 4, 3, false);
    const std::vector<int> systems = SystemsOfPages();
    const std::vector<int> bars = BarsOfSystems();
    ASSERT_GE(systems.size(), 3u);
    EXPECT_EQ(systems[0], 3);
    EXPECT_EQ(systems[1], 4);
    EXPECT_EQ(systems[2], 3);
    // Page 0 keeps its systems of 4, page 1 holds 4 of 3, and the bars left flow on in the
    // systems that follow, which keep their 4.
    EXPECT_EQ(std::vector<int>(bars.begin(), bars.begin() + 9),
              (std::vector<int>{4, 4, 4, 3, 3, 3, 3, 4, 4}));
    EXPECT_EQ(Score().GetPage(1)->Rec().barsPerSystem, 3);
    EXPECT_EQ(Score().GetPage(1)->Rec().systemsPerPage, 4);
    EXPECT_NE(Score().GetPage(2)->Rec().barsPerSystem, 3);
    EXPECT_EQ(Doc().GetEngraver().m_measuresPerSystem, defaults.m_measuresPerSystem);
    EXPECT_EQ(Doc().GetEngraver().m_systemsPerPage, defaults.m_systemsPerPage);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(PageTasksTest, AllRemainingPagesTakeTheCountsAndTheDefaultsComeBack)
{
    Shape(24, 3, 4);
    const TEngraverSettings defaults = Doc().GetEngraver();
    const TBytes before = Saved();
    Layout(0, 2, 2, true);
    // 12 systems of 2 on 6 pages of 2: the four pages added take the new counts too.
    EXPECT_EQ(SystemsOfPages(), std::vector<int>(6, 2));
    EXPECT_EQ(BarsOfSystems(), std::vector<int>(12, 2));
    for (int16_t p = 0; p < Score().GetPageCount(); ++p) {
        EXPECT_EQ(Score().GetPage(p)->Rec().barsPerSystem, 2) << p;
        EXPECT_EQ(Score().GetPage(p)->Rec().systemsPerPage, 2) << p;
    }
    EXPECT_EQ(Doc().GetEngraver().m_measuresPerSystem, defaults.m_measuresPerSystem);
    EXPECT_EQ(Doc().GetEngraver().m_systemsPerPage, defaults.m_systemsPerPage);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(PageTasksTest, AMovedSystemKeepsItsDistanceFromTheOneAbove)
{
    Shape(36, 3, 4);
    for (int16_t p = 0; p < Score().GetPageCount(); ++p)
        Score().GetPage(p)->RespaceStaves(false);
    // The second system of the second page, and the one under it, stand 300 units lower than
    // the spacing puts them.
    for (int16_t l : {4, 5})
        Score().GetLine(l)->Rec().topOffset = int16_t(Score().GetLine(l)->Rec().topOffset + 300);
    const int top = Score().GetLine(0)->Rec().topOffset;
    const int pageTop = Score().GetLine(3)->Rec().topOffset;
    const int step = Score().GetLine(1)->Rec().topOffset - top; // a system and its spacing
    Layout(0, 2, 0, true);
    EXPECT_EQ(SystemsOfPages(), (std::vector<int>{2, 2, 2, 2, 1}));
    // The first page's first system stays; the old first system of page 2 follows another; the
    // lowered system now opens a page, as far below its top as it stood below the spacing.
    EXPECT_EQ(Score().GetLine(0)->Rec().topOffset, top);
    EXPECT_EQ(Score().GetLine(3)->Rec().topOffset, pageTop + step);
    EXPECT_EQ(Score().GetLine(4)->Rec().topOffset, pageTop + 300);
    EXPECT_EQ(Score().GetLine(5)->Rec().topOffset, pageTop + 300 + step);
}

TEST_F(PageTasksTest, MoreSystemsOnTheLastPageAddEmptyBars)
{
    Shape(24, 3, 4);
    Layout(1, 5, 0, false);
    EXPECT_EQ(SystemsOfPages(), (std::vector<int>{3, 5}));
    EXPECT_EQ(Score().GetBarCount(), 32);
    EXPECT_EQ(BarsOfSystems(), std::vector<int>(8, 4));
}

TEST_F(PageTasksTest, NoBoxesKeepEveryCount)
{
    Shape(30, 3, 4);
    const std::vector<int> systems = SystemsOfPages();
    const std::vector<int> bars = BarsOfSystems();
    Layout(1, 0, 0, true);
    EXPECT_EQ(SystemsOfPages(), systems);
    EXPECT_EQ(BarsOfSystems(), bars);
    EXPECT_EQ(Doc().GetUndoCount(), 1);
}

TEST_F(PageTasksTest, AMultiMeasureRestCountsAsOneBarOfItsSystem)
{
    // A rest of 260 bars: its system holds 262 bars, more than a byte counts.
    Shape(280, 3, 4);
    Doc().SetCurrentBar(1, false);
    Answer(CMultiBarDlg::kTemplateId, {{3, "260"}});
    Command(34010);
    ASSERT_EQ(Score().GetBar(1)->Rec().multiRestSpan, 260);
    Layout(0, 0, 3, true);
    ASSERT_GE(Score().GetLineCount(), 2);
    EXPECT_EQ(Score().GetLine(0)->Rec().barCount, 262);
    EXPECT_EQ(Score().GetLine(0)->CountShownBars(false), 3);
    EXPECT_EQ(Score().GetLine(1)->Rec().firstBar, 262);
    EXPECT_EQ(Score().GetBarCount(), 280);
}

TEST_F(PageTasksTest, TheLayoutDialogStartsFromTheScoreDefaultsAndKeepsItsSettings)
{
    Shape(24, 3, 4);
    TEngraverSettings& defaults = Doc().GetEngraver();
    defaults.m_measuresPerSystem = 2;
    defaults.m_systemsPerPage = 3;
    Answer(CPageLayoutDlg::kTemplateId, {});
    Command(CPageLayoutTask::kCommand);
    const TPageLayoutSettings& s = gPageLayoutSettings;
    EXPECT_EQ(s.systemsPerPage, 3);
    EXPECT_EQ(s.barsPerSystem, 2);
    EXPECT_EQ(s.setSystems + s.setBars + s.allRemaining, 3);
    EXPECT_EQ(BarsOfSystems(), std::vector<int>(12, 2));

    // The next use shows what the last one chose; Cancel changes nothing.
    Answer(CPageLayoutDlg::kTemplateId, {{6, "5"}});
    Command(CPageLayoutTask::kCommand);
    EXPECT_EQ(gPageLayoutSettings.systemsPerPage, 3);
    EXPECT_EQ(gPageLayoutSettings.barsPerSystem, 5);
    const TBytes before = Saved();
    Answer(CPageLayoutDlg::kTemplateId, {{6, "1"}}, false);
    Command(CPageLayoutTask::kCommand);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(gPageLayoutSettings.barsPerSystem, 5);
}

// ---- Respace Staves ----------------------------------------------------------------------------

TEST_F(PageTasksTest, RespacingChangesTheShownPageOrAllRemainingAndTheDefaults)
{
    Shape(36, 3, 4);
    const TBytes before = Saved();
    const TEngraverSettings defaults = Doc().GetEngraver();
    const TPageRec first = Score().GetPage(0)->Rec();
    const TPageRec last = Score().GetPage(2)->Rec();
    Doc().SetCurrentPage(1);
    Answer(CRespaceDlg::kTemplateId, {{3, "8"}, {4, "10"}, {5, "9"}, {8, "0"}});
    Command(CRespaceTask::kCommand);
    const TPageRec& shown = Score().GetPage(1)->Rec();
    EXPECT_EQ(shown.staffSpacing, 960);
    EXPECT_EQ(shown.systemSpacing, 1200);
    EXPECT_EQ(shown.groupSpacing, 1080);
    EXPECT_EQ(Score().GetPage(0)->Rec().staffSpacing, first.staffSpacing);
    EXPECT_EQ(Score().GetPage(2)->Rec().staffSpacing, last.staffSpacing);
    EXPECT_EQ(Doc().GetEngraver().m_staffSpace, 960);
    EXPECT_EQ(Doc().GetEngraver().m_systemSpace, 1200);
    EXPECT_EQ(Doc().GetEngraver().m_groupSpace, 1080);
    // The second system of the shown page stands a system's height below the first.
    const CLine& top = *Score().GetPage(1)->GetLine(0);
    const CLine& next = *Score().GetPage(1)->GetLine(1);
    EXPECT_EQ(next.Rec().topOffset - top.Rec().topOffset, 1200 + 480);
    const int lastTop = Score().GetPage(1)->GetLine(2)->Rec().topOffset;

    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Doc().GetEngraver().m_staffSpace, defaults.m_staffSpace);

    // All remaining pages, filled to their bottoms.
    Doc().SetCurrentPage(1);
    Answer(CRespaceDlg::kTemplateId, {{3, "8"}, {4, "10"}, {7, "1"}, {8, "1"}});
    Command(CRespaceTask::kCommand);
    EXPECT_EQ(Score().GetPage(2)->Rec().staffSpacing, 960);
    EXPECT_EQ(Score().GetPage(0)->Rec().staffSpacing, first.staffSpacing);
    EXPECT_GT(Score().GetPage(1)->GetLine(2)->Rec().topOffset, lastTop);
}

TEST_F(PageTasksTest, TheRespaceDialogStartsFromTheShownPage)
{
    Shape(24, 3, 4);
    TPageRec& page = Score().GetPage(1)->Rec();
    page.staffSpacing = 600;
    page.systemSpacing = 840;
    page.groupSpacing = 720;
    Doc().SetCurrentPage(1);
    Answer(CRespaceDlg::kTemplateId, {});
    Command(CRespaceTask::kCommand);
    EXPECT_EQ(gRespaceSettings.staffDistance, 600);
    EXPECT_EQ(gRespaceSettings.systemDistance, 840);
    EXPECT_EQ(gRespaceSettings.groupDistance, 720);
    EXPECT_EQ(Doc().GetEngraver().m_systemSpace, 840);
}

} // namespace
