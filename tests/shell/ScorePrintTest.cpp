// Printing a score: one sheet per page to a PDF file, pages by parity, the zoom kept, and print
// preview.
#include "ScoreWindowFixture.h"

#include "notation/DrawingState.h"
#include "notation/MyPrintDialog.h"
#include "platform/PrintDialog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The pages of a PDF file: its page objects.
int CountPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression("/Type\\s*/Page[^s]")));
}

class ScorePrintTest : public ScoreWindowTest
{
protected:
    // Prints the document's view to a PDF file with the check boxes given; the file's pages.
    int PrintToPdf(CZinDoc* doc, std::vector<int> checked = {})
    {
        TPrintChoice choice;
        choice.outputFile = m_folder.filePath("score.pdf").toStdString();
        choice.checked = std::move(checked);
        QueuePrintDialogAnswer(choice);
        ViewOf(doc)->OnCommand(57607);
        return CountPdfPages(m_folder.filePath("score.pdf"));
    }

    // The print dialogs a test run records are the program's, not this test's: an earlier test
    // that printed (or walked the menus) leaves its own behind.
    void SetUp() override
    {
        ClearRecordedPrintDialogs();
        ScoreWindowTest::SetUp();
    }
    void TearDown() override
    {
        ClearRecordedPrintDialogs();
        ScoreWindowTest::TearDown();
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(ScorePrintTest, OnePdfPagePerScorePage)
{
    CZinDoc* doc = OpenWithPages(3);
    ASSERT_TRUE(doc);
    EXPECT_EQ(PrintToPdf(doc), 3);
    ASSERT_EQ(GetRecordedPrintDialogs().size(), 1u);
    const TPrintDialogRequest& request = GetRecordedPrintDialogs().front();
    EXPECT_EQ(request.minPage, 1);
    EXPECT_EQ(request.maxPage, 3);
    ASSERT_EQ(request.checkBoxes.size(), 2u);
    EXPECT_EQ(request.checkBoxes[0].text, "Odd pages");
    EXPECT_EQ(request.checkBoxes[1].text, "Even pages");
    EXPECT_EQ(gPrinting, 0);
}

TEST_F(ScorePrintTest, PagesByParity)
{
    struct Case
    {
        int pages;
        std::vector<int> checked;
        int printed;
    };
    const Case kCases[] = {
        {4, {CMyPrintDialog::kIdOddPages}, 2},
        {4, {CMyPrintDialog::kIdEvenPages}, 2},
        {3, {CMyPrintDialog::kIdEvenPages}, 1},
        {2, {CMyPrintDialog::kIdOddPages}, 1}, // the skip would reach past the last page
        {3, {CMyPrintDialog::kIdOddPages, CMyPrintDialog::kIdEvenPages}, 3},
    };
    for (const Case& c : kCases) {
        CZinDoc* doc = OpenWithPages(c.pages);
        ASSERT_TRUE(doc);
        EXPECT_EQ(PrintToPdf(doc, c.checked), c.printed) << c.pages;
        m_template->CloseDocument(doc);
    }
}

TEST_F(ScorePrintTest, PrintsAtFullSizeAndKeepsTheZoom)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    doc->SetZoom(150, true);
    EXPECT_EQ(PrintToPdf(doc), 1);
    EXPECT_EQ(doc->GetZoom(), 150);
    EXPECT_EQ(ViewOf(doc)->GetPageWidth(), 918);
}

TEST_F(ScorePrintTest, CancelledDialogPrintsNothing)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    ViewOf(doc)->OnCommand(57607); // no answer queued: Cancel
    EXPECT_FALSE(QFile::exists(m_folder.filePath("score.pdf")));
}

TEST_F(ScorePrintTest, PreviewHidesTheRulersMeanwhile)
{
    CZinDoc* doc = OpenWithPages(2);
    ASSERT_TRUE(doc);
    CZinView* view = ViewOf(doc);
    view->ShowRulers(true);
    view->OnCommand(57609);
    ASSERT_EQ(view->GetPreviewPages().size(), 2u);
    EXPECT_TRUE(view->AreRulersShown());
    EXPECT_EQ(gPrintPreview, 0);
    // The sheet shows the page: something drawn on it.
    const QImage& sheet = view->GetPreviewPages().front();
    bool ink = false;
    for (int y = 0; y < sheet.height() && !ink; y += 2)
        for (int x = 0; x < sheet.width() && !ink; x += 2)
            ink = qGray(sheet.pixel(x, y)) < 100;
    EXPECT_TRUE(ink);
}
