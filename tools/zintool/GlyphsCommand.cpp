// zintool glyphs OUT.png|OUT.pdf: a labelled table of every music character code of the music
// font, to check the font by eye, drawn the way the program draws: through the screen artist on
// an image (PNG), or through the printing artist on a PDF printer context (PDF, the music font
// embedded). Each cell shows the glyph at staff size 48 on a five-line staff whose middle line is
// the baseline, with the origin (red) and the advance (blue) marked. Layout units are pixels of
// the image and points of the PDF page.
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "notation/PrArtist.h"
#include "platform/Fonts.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/PrinterDC.h"
#include "tools/zintool/ToolSession.h"

#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Draws one picture holding a cell for each code the music font supports, and writes it as PNG or
// PDF by the suffix of the output name. RunGlyphsCommand sets up Qt, the fonts and the global font
// list, measures the grid into a TTable, and hands it to WritePng or WritePdf. Both make their own
// artist the current one and share DrawTable, so the two formats differ only in device and
// resolution. The globals they replace are put back before they return.
constexpr int kColumns = 12;
constexpr int kCellWidth = 150;
constexpr int kCellHeight = 170;
constexpr int kStaffSize = 48; // the font size is the staff height
constexpr int kMargin = 20;
constexpr int kTitleHeight = 30;
constexpr int kPdfDotsPerInch = 600;
constexpr int kFiveLines = 0x7C0; // DrawStaffLines' mask of the lines 2 spaces either side

// Compares case-sensitively, and the length test first keeps the start position from wrapping when
// the text is shorter than the suffix.
bool EndsWith(const std::string& text, const char* suffix)
{
    std::string tail(suffix);
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The music character codes the font has a glyph for.
std::vector<int> MusicCodes()
{
    // Asks the font file itself rather than the artist, so substitute fonts can't fill in missing
    // glyphs. An invalid font gives an empty list, and the table then has only its title.
    QRawFont font(QString::fromStdString(GetMusicFontPath()), kStaffSize);
    std::vector<int> codes;
    if (!font.isValid())
        return codes;
    for (int code = 32; code <= 255; ++code)
        if (font.supportsCharacter(static_cast<char32_t>(code)))
            codes.push_back(code);
    return codes;
}

// Carries what both writers need: the codes in ascending order, the label font's index in the font
// list, and the full size in layout units. The size must be set before a writer runs, since the
// image or page is made from it.
struct TTable
{
    std::vector<int> codes;
    int16_t labelFont = -1;
    int width = 0;
    int height = 0;
};

void DrawCell(CArtist& artist, const TTable& table, int code, int left, int top)
{
    const int space = kStaffSize / 4;
    // The staff sits slightly below the middle to leave room for the number: with a cell top of 0
    // the baseline is 85 + 10 = 95, and the lines run from 71 to 119.
    const int baseline = top + kCellHeight / 2 + 10;
    const int originX = left + 45;
    artist.DrawSilverRect(RECT{left, top, left + kCellWidth, top + kCellHeight});
    // Paired with PopColor at the end, so the colours set for one cell don't leak into the next.
    // The font isn't put back, which is why each cell selects its label font again.
    artist.PushColor();
    artist.SetColor(kColorGrey);
    artist.DrawStaffLines(left + 5, baseline, left + kCellWidth - 5, kFiveLines, space, 20);
    artist.SetColor(kColorBlack);
    artist.SetFont(table.labelFont, 9, 0);
    artist.DrawNumber(left + 4, top + 14, static_cast<int16_t>(code));

    artist.SetMusicFont(kStaffSize);
    artist.DrawGlyph(originX, baseline, code);
    // Measured while the music font is still selected, as the blue mark has to show this glyph's
    // advance and not that of the label font.
    const int advance = artist.GetCharWidth(code);
    artist.SetColor(kColorRed);
    artist.DrawLine(originX, baseline - 4, originX, baseline + 4);
    artist.SetColor(kColorBlue);
    artist.DrawLine(originX + advance, baseline - 4, originX + advance, baseline + 4);
    artist.PopColor();
}

void DrawTable(CArtist& artist, const TTable& table)
{
    artist.SetFont(table.labelFont, 12, 0);
    std::string title =
        "Brevalt New: " + std::to_string(table.codes.size()) + " music character codes";
    artist.DrawText(kMargin, kMargin + 16, title.c_str());
    // Fills the grid row by row. Index 13 gives column 1 and row 1, so its cell starts at x = 20 +
    // 150 = 170 and y = 20 + 30 + 170 = 220.
    for (size_t i = 0; i < table.codes.size(); ++i) {
        int column = static_cast<int>(i) % kColumns;
        int row = static_cast<int>(i) / kColumns;
        DrawCell(artist, table, table.codes[i], kMargin + column * kCellWidth,
                 kMargin + kTitleHeight + row * kCellHeight);
    }
}

bool WritePng(const TTable& table, const std::string& out)
{
    QImage image(table.width, table.height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before drawing.
    image.fill(Qt::white);
    {
        // The inner block destroys the device context before the image is saved, so painting has
        // ended by then.
        CPainterDC dc(&image);
        CArtist artist;
        // The artist lives only in this block, so the global pointer must go back to its old value
        // before the block ends.
        CArtist* saved = gCurrentArtist;
        gCurrentArtist = &artist;
        BeginDrawing(&dc);
        DrawTable(artist, table);
        EndDrawing();
        gCurrentArtist = saved;
    }
    return image.save(QString::fromStdString(out), "PNG");
}

bool WritePdf(const TTable& table, const std::string& out)
{
    std::unique_ptr<CPrinterDC> dc =
        CPrinterDC::CreatePdf(out, kPdfDotsPerInch, table.width, table.height);
    if (!dc || dc->StartDoc("Brevalt New") <= 0)
        return false;
    // The document is already started here, so a page that fails to start aborts it instead of
    // just returning.
    if (dc->StartPage() <= 0) {
        dc->AbortDoc();
        return false;
    }
    {
        CPrArtist artist;
        CArtist* saved = gCurrentArtist;
        gCurrentArtist = &artist;
        // The printing flag is raised before BeginDrawing and put back after EndDrawing, so the
        // whole drawing runs in printing mode.
        uint8_t savedPrinting = gPrinting;
        gPrinting = 1;
        BeginDrawing(dc.get());
        // Set only for the table itself and returned to 72 before EndDrawing.
        artist.SetResolution(kPdfDotsPerInch, kPdfDotsPerInch);
        DrawTable(artist, table);
        artist.SetResolution(72, 72);
        EndDrawing();
        gPrinting = savedPrinting;
        gCurrentArtist = saved;
    }
    // EndDoc is reached only when the page ended well; either failure makes the command report
    // that it can't write the file.
    return dc->EndPage() > 0 && dc->EndDoc() > 0;
}

} // namespace

int RunGlyphsCommand(int argc, char** argv)
{
    constexpr const char* kUsage = "zintool glyphs: usage: zintool glyphs OUT.png|OUT.pdf\n";
    if (AsksForUsage(argc, argv))
        return ShowUsage(kUsage, true);
    if (argc < 3)
        return ShowUsage(kUsage);
    std::string out = argv[2];
    bool pdf = EndsWith(out, ".pdf") || EndsWith(out, ".PDF");
    if (!pdf && !EndsWith(out, ".png") && !EndsWith(out, ".PNG")) {
        std::fprintf(stderr, "zintool glyphs: the output must be a .png or .pdf file\n");
        return 2;
    }
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        // The last argument 0 keeps a platform the user has already chosen; otherwise no display
        // is needed.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QGuiApplication keeps references to the argument count and array, so they are static and
        // outlive it.
        static int appArgc = 1;
        static char appName[] = "zintool";
        static char* appArgv[] = {appName, nullptr};
        app = std::make_unique<QGuiApplication>(appArgc, appArgv);
    }
    if (!RegisterMusicFont()) {
        std::fprintf(stderr, "zintool glyphs: music font not found at %s\n",
                     GetMusicFontPath().c_str());
        return 1;
    }
    CFontList fonts;
    fonts.Build();
    CFontList* savedFonts = gFontList;
    gFontList = &fonts;
    // Puts the old font list back on each return below. It is declared after fonts and so
    // destroyed first, which keeps the global from pointing at a dead list.
    struct TRestore
    {
        CFontList* fonts;
        ~TRestore() { gFontList = fonts; }
    } restore{savedFonts};
    if (!InitFontChoices(fonts)) {
        std::fprintf(stderr, "zintool glyphs: Music font not found!\n");
        return 1;
    }

    TTable table;
    table.codes = MusicCodes();
    table.labelFont = fonts.FindFace("DejaVu Sans", false);
    if (table.labelFont < 0)
        table.labelFont = gTextFont.font;
    // Rounds up, so a partly filled last row gets its height: 13 codes give (13 + 11) / 12 = 2
    // rows and a height of 40 + 30 + 340 = 410.
    const int rows = (static_cast<int>(table.codes.size()) + kColumns - 1) / kColumns;
    table.width = 2 * kMargin + kColumns * kCellWidth;
    table.height = 2 * kMargin + kTitleHeight + rows * kCellHeight;

    if (!(pdf ? WritePdf(table, out) : WritePng(table, out))) {
        std::fprintf(stderr, "zintool glyphs: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%zu glyphs written to %s\n", table.codes.size(), out.c_str());
    return 0;
}
