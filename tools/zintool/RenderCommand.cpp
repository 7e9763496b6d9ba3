// zintool render IN OUT.png|OUT.pdf [--page N] [--zoom Z]: draws the score's pages as the
// editor draws them: through the screen artist on an image (PNG, one page, 1 pixel per point at
// the zoom), or through the printing artist on a PDF printer context (every page, or the one
// asked for, at the paper's size).
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/PrArtist.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/PrinterDC.h"
#include "tools/zintool/ToolSession.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kPdfDotsPerInch = 600;

// Draws one whole page as the score view's page pane does: the score and the page current, the
// whole page as the area to update.
void DrawWholePage(CZinDoc& doc, int pageIndex)
{
    CPage* page = doc.GetScore().GetPage(int16_t(pageIndex));
    if (!page)
        return;
    CScoreContextSaver saver;
    doc.GetScore().MakeCurrent();
    gScoreContext.zoom = doc.GetZoom();
    page->SetUpdateRect();
    page->MakeCurrent();
    page->Draw();
}

bool WritePng(CZinDoc& doc, int page, const std::string& out)
{
    const RECT sheet = doc.GetZoomedPaper().GetPaperRect();
    QImage image(int(sheet.right), int(sheet.bottom), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CPainterDC dc(&image);
        CArtist artist;
        CArtist* saved = gCurrentArtist;
        gCurrentArtist = &artist;
        BeginDrawing(&dc);
        DrawWholePage(doc, page);
        EndDrawing();
        gCurrentArtist = saved;
    }
    return image.save(QString::fromStdString(out), "PNG");
}

bool WritePdf(CZinDoc& doc, int first, int last, const std::string& out)
{
    const RECT sheet = doc.GetScorePaper().GetPaperRect();
    std::unique_ptr<CPrinterDC> dc =
        CPrinterDC::CreatePdf(out, kPdfDotsPerInch, int(sheet.right), int(sheet.bottom));
    if (!dc || dc->StartDoc(doc.GetPlainTitle().c_str()) <= 0)
        return false;
    CPrArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    const uint8_t savedPrinting = gPrinting;
    gPrinting = 1;
    bool ok = true;
    for (int p = first; p <= last && ok; ++p) {
        ok = dc->StartPage() > 0;
        if (!ok)
            break;
        BeginDrawing(dc.get());
        artist.SetResolution(kPdfDotsPerInch, kPdfDotsPerInch);
        DrawWholePage(doc, p);
        artist.SetResolution(72, 72);
        EndDrawing();
        ok = dc->EndPage() > 0;
    }
    gPrinting = savedPrinting;
    gCurrentArtist = saved;
    if (!ok) {
        dc->AbortDoc();
        return false;
    }
    return dc->EndDoc() > 0;
}

} // namespace

int RunRenderCommand(int argc, char** argv)
{
    const char* usage = "zintool render: usage: zintool render IN OUT.png|OUT.pdf [--page N] "
                        "[--zoom 10-800]\n";
    if (argc < 4) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string out = argv[3];
    const bool pdf = HasSuffix(out, ".pdf");
    if (!pdf && !HasSuffix(out, ".png")) {
        std::fprintf(stderr, "zintool render: the output must be a .png or .pdf file\n");
        return 2;
    }
    int page = 0; // 1-based; 0: every page (the first for a PNG)
    int zoom = 100;
    // A whole number in the range; false for anything else.
    auto number = [](const char* text, long low, long high, int& value) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (!*text || *end || n < low || n > high)
            return false;
        value = int(n);
        return true;
    };
    for (int i = 4; i < argc; ++i) {
        bool ok = i + 1 < argc;
        if (ok && std::strcmp(argv[i], "--page") == 0)
            ok = number(argv[++i], 1, 32767, page);
        else if (ok && std::strcmp(argv[i], "--zoom") == 0)
            ok = number(argv[++i], 10, 800, zoom);
        else
            ok = false;
        if (!ok) {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    CToolSession session("render");
    if (!session.Ready())
        return 1;
    std::unique_ptr<CZinDoc> doc = session.Open(argv[2]);
    if (!doc)
        return 1;
    const int pages = doc->GetScore().GetPageCount();
    if (page < 0 || page > pages || pages == 0) {
        std::fprintf(stderr, "zintool render: the score has %d pages\n", pages);
        return 2;
    }
    if (!pdf && zoom != 100)
        doc->SetZoom(int16_t(zoom), false);
    const int first = page > 0 ? page - 1 : 0;
    const int last = page > 0 ? page - 1 : (pdf ? pages - 1 : 0);
    const bool written = pdf ? WritePdf(*doc, first, last, out) : WritePng(*doc, first, out);
    session.PrintMessages();
    if (!written) {
        std::fprintf(stderr, "zintool render: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%d page(s) written to %s\n", last - first + 1, out.c_str());
    return 0;
}
