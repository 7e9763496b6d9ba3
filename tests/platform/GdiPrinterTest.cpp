// Printing to a PDF file page by page at the printer's resolution.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/gdi/PrinterDC.h"

namespace {

TEST(GdiPrinter, PagesGoToAPdfFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string path = dir.filePath("score.pdf").toStdString();
    std::unique_ptr<CPrinterDC> dc = CPrinterDC::CreatePdf(path, 600, 612, 792);
    ASSERT_TRUE(dc);
    EXPECT_TRUE(dc->IsPrinting());
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 612 * 600 / 72);
    ASSERT_GT(dc->StartDoc("Score"), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc->StartPage(), 0);
        dc->MoveTo(600, 600);
        dc->LineTo(3000, 600);
        dc->TextOut(600, 1200, "Page");
        ASSERT_GT(dc->EndPage(), 0);
    }
    ASSERT_GT(dc->EndDoc(), 0);
    EXPECT_EQ(dc->GetPageCount(), 2);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

TEST(GdiPrinter, RefusesBadSettingsAndUnknownPrinters)
{
    EXPECT_FALSE(CPrinterDC::CreatePdf("", 600, 612, 792));
    EXPECT_FALSE(CPrinterDC::CreatePdf("/tmp/x.pdf", 0, 612, 792));
    EXPECT_FALSE(CPrinterDC::CreatePrinter("No Such Printer Anywhere"));
}

} // namespace
