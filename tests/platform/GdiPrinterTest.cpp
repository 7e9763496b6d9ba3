// Printing to a PDF file page by page at the printer's resolution.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/PrinterDC.h"

namespace {

// The page of the PDF file as pdftoppm draws it at 72 dots per inch (1 pixel per point); a null
// image when it cannot.
QImage RasterisePage(const QString& pdf, int page)
{
    const QString stem = pdf + "-page" + QString::number(page);
    const QString command = QString("pdftoppm -r 72 -f %1 -l %1 -singlefile -png '%2' '%3'")
                                .arg(page)
                                .arg(pdf, stem);
    if (std::system(command.toLocal8Bit().constData()) != 0)
        return QImage();
    return QImage(stem + ".png");
}

// How many pixels of the rectangle (pixels) are near black, near red and not white.
struct TInk
{
    int black = 0;
    int red = 0;
    int any = 0;
};

TInk InkIn(const QImage& image, QRect area)
{
    TInk ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ink.black += c.red() < 80 && c.green() < 80 && c.blue() < 80;
            ink.red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            ink.any += c.red() < 240 || c.green() < 240 || c.blue() < 240;
        }
    return ink;
}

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

// A printer's page draws one-character texts and lines together where it can; what the page shows
// must not change: a glyph or line that something later covers stays covered, each keeps its
// colour, and the last glyph or line of a page is on that page and not on the next.
TEST(GdiPrinter, GlyphsAndLinesKeepTheirOrderColourAndPage)
{
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("glyphs.pdf");
    std::unique_ptr<CPrinterDC> dc = CPrinterDC::CreatePdf(path.toStdString(), 72, 200, 200);
    ASSERT_TRUE(dc);
    LOGFONT lf{};
    lf.lfHeight = -40;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CPen black, red;
    ASSERT_TRUE(black.CreatePen(PS_SOLID, 5, RGB(0, 0, 0)));
    ASSERT_TRUE(red.CreatePen(PS_SOLID, 5, RGB(255, 0, 0)));
    auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    ASSERT_GT(dc->StartDoc("Glyphs"), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->SelectObject(&font);
    dc->SelectObject(&black);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(20, 20, "X");
    line(15, 80, 85, 80);
    dc->TextOut(30, 20, "X");
    dc->FillSolidRect(RECT{10, 10, 90, 90}, RGB(255, 255, 255));
    line(20, 150, 80, 150);
    dc->SetTextColor(RGB(255, 0, 0));
    dc->TextOut(120, 20, "X");
    dc->SelectObject(&red);
    line(115, 80, 185, 80);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(20, 120, "X");
    dc->SelectObject(&black);
    line(20, 170, 80, 170);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->TextOut(120, 120, "X");
    line(120, 180, 180, 180);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    dc.reset();

    const QImage first = RasterisePage(path, 1);
    const QImage second = RasterisePage(path, 2);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    const QRect covered(10, 10, 80, 80);
    const QRect redPlace(110, 10, 80, 80);
    const QRect lastPlace(10, 110, 80, 80);
    const QRect nextPagePlace(110, 110, 80, 80);
    EXPECT_EQ(InkIn(first, covered).any, 0);
    EXPECT_GT(InkIn(first, redPlace).red, 20);
    EXPECT_GT(InkIn(first, QRect(110, 76, 80, 8)).red, 100); // the red line
    EXPECT_EQ(InkIn(first, redPlace).black, 0);
    EXPECT_GT(InkIn(first, lastPlace).black, 20);
    EXPECT_GT(InkIn(first, QRect(10, 146, 80, 8)).black, 100);
    EXPECT_GT(InkIn(first, QRect(10, 166, 80, 8)).black, 100);
    EXPECT_EQ(InkIn(first, nextPagePlace).any, 0);
    EXPECT_EQ(InkIn(second, lastPlace).any, 0);
    EXPECT_GT(InkIn(second, nextPagePlace).black, 20);
    EXPECT_GT(InkIn(second, QRect(110, 176, 80, 8)).black, 100); // the page's last line
}

// Shapes filled without an outline (beams) wait on a printer's page too, and go out after the
// glyphs and lines: whatever is drawn over a shape afterwards must still lie over it, and a shape
// drawn over glyphs must still hide them.
TEST(GdiPrinter, ShapesKeepTheirPlaceAmongGlyphsAndLines)
{
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("shapes.pdf");
    std::unique_ptr<CPrinterDC> dc = CPrinterDC::CreatePdf(path.toStdString(), 72, 200, 200);
    ASSERT_TRUE(dc);
    LOGFONT lf{};
    lf.lfHeight = -40;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CPen black;
    ASSERT_TRUE(black.CreatePen(PS_SOLID, 5, RGB(0, 0, 0)));
    CBrush redBrush(RGB(255, 0, 0)), blackBrush(RGB(0, 0, 0));
    auto band = [&dc](CBrush& brush, int left, int top, int right, int bottom) {
        const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        dc->SelectStockObject(NULL_PEN);
        dc->SelectObject(&brush);
        dc->Polygon(corners, 4);
    };
    ASSERT_GT(dc->StartDoc("Shapes"), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    // A red band over a glyph.
    dc->TextOut(120, 120, "X");
    band(redBrush, 105, 105, 195, 195);
    // A line across a red band drawn before it.
    band(redBrush, 10, 30, 90, 60);
    dc->SelectObject(&black);
    dc->MoveTo(15, 45);
    dc->LineTo(85, 45);
    // A white rectangle over a black band.
    band(blackBrush, 110, 30, 190, 60);
    dc->FillSolidRect(RECT{105, 5, 195, 95}, RGB(255, 255, 255));
    // A glyph on a red band.
    band(redBrush, 10, 110, 90, 190);
    dc->TextOut(20, 120, "X");
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    dc.reset();

    const QImage page = RasterisePage(path, 1);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(InkIn(page, QRect(15, 43, 70, 4)).black, 200);  // the line over the band
    EXPECT_GT(InkIn(page, QRect(10, 31, 80, 8)).red, 400);    // the band beside the line
    EXPECT_EQ(InkIn(page, QRect(110, 10, 80, 80)).any, 0);    // the covered band
    EXPECT_GT(InkIn(page, QRect(10, 110, 80, 80)).black, 20); // the glyph over the band
    EXPECT_EQ(InkIn(page, QRect(110, 110, 80, 80)).black, 0); // the glyph under the band
    EXPECT_GT(InkIn(page, QRect(110, 110, 80, 80)).red, 5000);
}

TEST(GdiPrinter, RefusesBadSettingsAndUnknownPrinters)
{
    EXPECT_FALSE(CPrinterDC::CreatePdf("", 600, 612, 792));
    EXPECT_FALSE(CPrinterDC::CreatePdf("/tmp/x.pdf", 0, 612, 792));
    EXPECT_FALSE(CPrinterDC::CreatePrinter("No Such Printer Anywhere"));
}

} // namespace
