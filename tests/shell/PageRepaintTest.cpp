// What a score window shows after a change or while another score is open: each window draws its
// own score's title blocks, and a change to a part of the page that lies scrolled out of view, or
// to a place the changed items did not cover, shows when that part is painted, not the picture
// from before.
#include "ScoreWindowFixture.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"
#include "model/TitleText.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/CommandIds.h"
#include "shell/PagePainter.h"
#include "shell/ScriptParser.h"
#include "shell/ScriptScoreSteps.h"
#include "shell/panes/PagePane.h"

#include <QImage>

#include <string>
#include <vector>

namespace {

class PageRepaint : public ScoreWindowTest
{
protected:
    void TearDown() override
    {
        ClearDialogAnswers();
        ScoreWindowTest::TearDown();
    }

    // The texts the document's first page draws, as its page pane draws them.
    static std::vector<std::string> DrawnTexts(CZinDoc& doc)
    {
        CRecordingDC dc;
        CArtist artist;
        CArtist* saved = gCurrentArtist;
        gCurrentArtist = &artist;
        BeginDrawing(&dc);
        CPagePainter(doc).DrawPage(0, doc.GetZoomedPaper().GetPaperRect());
        EndDrawing();
        gCurrentArtist = saved;
        std::vector<std::string> texts;
        for (const TDrawRecord& r : dc.GetRecords())
            if (r.kind == TDrawRecord::kText && r.text.size() > 1)
                texts.push_back(r.text);
        return texts;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    }

    // A script line run on the document, as the editor runs it.
    static void Run(CZinDoc& doc, const std::string& text)
    {
        std::vector<std::string> words;
        std::string why;
        ASSERT_TRUE(CScriptParser::Split(text, words, why)) << why;
        TScriptLine line;
        ASSERT_TRUE(CScriptParser::Parse(words, line, why)) << why;
        const bool done = words[0] == "fill" ? CScriptScoreSteps::Fill(doc, line, why)
                                             : CScriptScoreSteps::Select(doc, line, why);
        ASSERT_TRUE(done) << why;
    }

    // The pane's picture of the rectangle (page points at the document's zoom) is the page's.
    static void ExpectShowsThePage(CZinDoc& doc, CPagePane& pane, const QRect& area)
    {
        const QImage page = CPagePainter(doc).PaintImage(pane.GetPageIndex());
        const QImage shown = pane.GetBackingImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(area.isEmpty());
        ASSERT_TRUE(page.rect().contains(area)) << "the page is " << page.width() << " by "
                                                << page.height();
        ASSERT_TRUE(shown.rect().contains(area));
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                differing += page.pixel(x, y) != shown.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "of " << area.width() * area.height() << " pixels";
    }
};

// Opening a second score (as File > Open and an import do) made its title blocks the ones the
// first score's window drew.
TEST_F(PageRepaint, EachWindowDrawsItsOwnScoresTitles)
{
    CZinDoc* first = OpenNew();
    ASSERT_TRUE(first);
    first->GetTitleText(TTitleText::kTitle).SetText(0, "Sonata");
    first->GetTitleText(TTitleText::kCopyright).SetText(0, "First copyright");
    CZinDoc* second = OpenNew();
    ASSERT_TRUE(second);
    second->Activate(); // as its window coming to the front makes it
    second->GetTitleText(TTitleText::kTitle).SetText(0, "music003");
    second->GetTitleText(TTitleText::kCopyright).SetText(0, "Second copyright");

    const std::vector<std::string> texts = DrawnTexts(*first);
    EXPECT_TRUE(Has(texts, "Sonata"));
    EXPECT_TRUE(Has(texts, "First copyright"));
    EXPECT_FALSE(Has(texts, "music003"));
    EXPECT_FALSE(Has(texts, "Second copyright"));
    EXPECT_TRUE(Has(DrawnTexts(*second), "music003"));
}

// The Copyright changed in Score > Title Page while the page's foot lies below the window shows
// when the window is scrolled down to it.
TEST_F(PageRepaint, ATitleChangedOutOfViewShowsWhenScrolledTo)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    doc->SetZoom(200, true);
    Pump();
    CZinView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    view->ScrollToDevicePosition(0, 0);
    Pump();
    CPagePane* pane = view->GetPagePane(0);
    ASSERT_TRUE(pane);
    const RECT before = doc->GetTitleText(TTitleText::kCopyright).bounds;
    // The blocks' places are where they were drawn: in the pane's pixels at the zoom.
    const QPoint foot = pane->GetWidget()->mapTo(view->GetWidget(), QPoint(0, before.top));
    ASSERT_GT(foot.y(), view->GetWidget()->height()) << "the page's foot is in view";

    QueueDialogAnswer({204, {{3, "(c) 2026 Quorvanex"}}, true, "test"});
    doc->DoCommand(kCmdTitlePage);
    Pump();
    view->ScrollToDevicePosition(0, 100000);
    Pump();
    const RECT after = doc->GetTitleText(TTitleText::kCopyright).bounds;
    const QRect area = QRect(QPoint(std::min(before.left, after.left),
                                    std::min(before.top, after.top)),
                             QPoint(std::max(before.right, after.right),
                                    std::max(before.bottom, after.bottom)))
                           .adjusted(-4, -4, 4, 4);
    ExpectShowsThePage(*doc, *pane, area);
}

// A bar emptied by Cut shows its whole-bar rest in the middle of the bar, where none of the cut
// notes stood.
TEST_F(PageRepaint, ABarEmptiedByCutShowsItsRest)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    Run(*doc, "fill 0 1: n84 n86 n88 n89");
    ViewOf(doc)->Invalidate();
    Pump();
    Run(*doc, "select 0-0:1-1");
    doc->DoCommand(kCmdCut);
    Pump();
    CScore& score = doc->GetScore();
    const CBar& bar = *score.GetBar(1);
    const CStaff& staff = *bar.GetLine()->GetStaff(0);
    const int middle = (bar.GetLeft() + bar.GetRight()) / 2;
    const int space = staff.GetLineSpacing();
    const QRect area(QPoint(middle - 2 * space, staff.StepToY(4)),
                     QPoint(middle + 2 * space, staff.StepToY(-4)));
    ExpectShowsThePage(*doc, *ViewOf(doc)->GetPagePane(0), area);
}

} // namespace
