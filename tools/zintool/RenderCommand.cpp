// zintool render IN OUT.png|OUT.pdf [--page N] [--zoom Z]: draws the score's pages as the
// editor draws them (CPagePainter): through the screen artist on an image (PNG, one page, 1 pixel
// per point at the zoom: the one given, else the score's own), or through the printing artist on a
// PDF printer context (every page, or the one asked for, at the paper's size).
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "shell/PagePainter.h"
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

} // namespace

int RunRenderCommand(int argc, char** argv)
{
    const char* usage = "zintool render: usage: zintool render IN OUT.png|OUT.pdf [--page N] "
                        "[--zoom 10-800]\n";
    if (AsksForUsage(argc, argv))
        return ShowUsage(usage, true);
    if (argc < 4)
        return ShowUsage(usage);
    const std::string out = argv[3];
    const bool pdf = HasSuffix(out, ".pdf");
    if (!pdf && !HasSuffix(out, ".png")) {
        std::fprintf(stderr, "zintool render: the output must be a .png or .pdf file\n");
        return 2;
    }
    int page = 0; // 1-based; 0: every page (the first for a PNG)
    int zoom = 0; // 0: the zoom the score was saved at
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
        if (!ok)
            return ShowUsage(usage);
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
    if (!pdf && zoom != 0 && zoom != doc->GetZoom())
        doc->SetZoom(int16_t(zoom), false);
    const int first = page > 0 ? page - 1 : 0;
    const int last = page > 0 ? page - 1 : (pdf ? pages - 1 : 0);
    const CPagePainter painter(*doc);
    const bool written = pdf ? painter.WritePdf(first, last, out, kPdfDotsPerInch)
                             : painter.PaintImage(first).save(QString::fromStdString(out), "PNG");
    session.PrintMessages();
    if (!written) {
        std::fprintf(stderr, "zintool render: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%d page(s) written to %s\n", last - first + 1, out.c_str());
    return 0;
}
