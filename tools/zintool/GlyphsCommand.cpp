// zintool glyphs OUT.png|OUT.pdf: a labelled table of every music character code of the music
// font, to check the font by eye. Each cell shows the glyph at staff size 48 on a five-line staff
// whose middle line is the baseline, with the origin (red) and the advance (blue) marked.
#include "platform/Fonts.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QString>
#include <QVector>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 12;
constexpr int kCellWidth = 150;
constexpr int kCellHeight = 170;
constexpr int kStaffSize = 48; // pixels: the font size is the staff height
constexpr int kMargin = 20;

bool EndsWith(const std::string& text, const char* suffix)
{
    std::string tail(suffix);
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void DrawCell(QPainter& painter, const QRawFont& font, int code, int left, int top)
{
    const double space = kStaffSize / 4.0;
    const int baseline = top + kCellHeight / 2 + 10;
    const int originX = left + 45;
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(left, top, kCellWidth, kCellHeight);
    for (int line = -2; line <= 2; ++line) {
        int y = static_cast<int>(baseline + line * space);
        painter.drawLine(left + 5, y, left + kCellWidth - 5, y);
    }
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.drawText(left + 4, top + 14, QString::number(code));

    QVector<quint32> glyphs = font.glyphIndexesForString(QString(QChar(static_cast<char16_t>(code))));
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return;
    QVector<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    painter.drawGlyphRun(QPointF(originX, baseline), run);
    int advance = static_cast<int>(advances.first().x() + 0.5);
    painter.setPen(QColor(220, 0, 0));
    painter.drawLine(originX, baseline - 4, originX, baseline + 4);
    painter.setPen(QColor(0, 0, 220));
    painter.drawLine(originX + advance, baseline - 4, originX + advance, baseline + 4);
}

} // namespace

int RunGlyphsCommand(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "zintool glyphs: usage: zintool glyphs OUT.png|OUT.pdf\n");
        return 2;
    }
    std::string out = argv[2];
    bool pdf = EndsWith(out, ".pdf") || EndsWith(out, ".PDF");
    if (!pdf && !EndsWith(out, ".png") && !EndsWith(out, ".PNG")) {
        std::fprintf(stderr, "zintool glyphs: the output must be a .png or .pdf file\n");
        return 2;
    }
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int appArgc = 1;
        static char appName[] = "zintool";
        static char* appArgv[] = {appName, nullptr};
        app = std::make_unique<QGuiApplication>(appArgc, appArgv);
    }
    QRawFont font(QString::fromStdString(GetMusicFontPath()), kStaffSize);
    if (!font.isValid()) {
        std::fprintf(stderr, "zintool glyphs: music font not found at %s\n",
                     GetMusicFontPath().c_str());
        return 1;
    }
    std::vector<int> codes;
    for (int code = 32; code <= 255; ++code) {
        if (font.supportsCharacter(static_cast<char32_t>(code)))
            codes.push_back(code);
    }
    const int rows = (static_cast<int>(codes.size()) + kColumns - 1) / kColumns;
    const int width = 2 * kMargin + kColumns * kCellWidth;
    const int height = 2 * kMargin + 30 + rows * kCellHeight;

    std::unique_ptr<QImage> image;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    if (pdf) {
        writer = std::make_unique<QPdfWriter>(QString::fromStdString(out));
        writer->setResolution(144);
        writer->setPageSize(QPageSize(QSizeF(width / 2.0, height / 2.0), QPageSize::Point));
        writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        writer->setTitle(QStringLiteral("Brevalt New"));
        if (!painter.begin(writer.get())) {
            std::fprintf(stderr, "zintool glyphs: cannot write %s\n", out.c_str());
            return 1;
        }
    } else {
        image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
        image->fill(Qt::white);
        painter.begin(image.get());
        painter.setRenderHint(QPainter::Antialiasing);
    }
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    painter.drawText(kMargin, kMargin + 16,
                     QStringLiteral("Brevalt New: %1 music character codes").arg(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i) {
        int column = static_cast<int>(i) % kColumns;
        int row = static_cast<int>(i) / kColumns;
        DrawCell(painter, font, codes[i], kMargin + column * kCellWidth,
                 kMargin + 30 + row * kCellHeight);
    }
    painter.end();
    if (image && !image->save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "zintool glyphs: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%zu glyphs written to %s\n", codes.size(), out.c_str());
    return 0;
}
