#pragma once
// Pictures of the visual tests against the reference images kept in tests/visual/reference/.
//
// Two pictures match when they have the same size and at most kMaxDifferingPixels pixels differ
// by more than kChannelTolerance in any colour channel (anti-aliasing and font hinting move a
// few edge pixels by a little). A mismatch writes the actual picture, the reference and a
// difference picture (differing pixels red, the rest the reference faded) into the build's
// visual folder and names them in the failure. With ZIN_UPDATE_REFERENCES=1 in the environment
// the actual picture is written as the reference instead (look at it before committing it).
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

constexpr int kChannelTolerance = 64;   // of 255
constexpr int kMaxDifferingPixels = 40; // per picture

// Where failing comparisons leave their pictures: <build>/visual (beside the test programs'
// bin folder).
inline std::string VisualOutputFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::filesystem::path folder =
        n > 0 ? std::filesystem::path(std::string(path, std::size_t(n))).parent_path().parent_path()
              : std::filesystem::current_path();
    folder /= "visual";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder.string();
}

inline std::string ReferencePath(const std::string& name)
{
    return std::string(ZIN_SOURCE_DIR) + "/tests/visual/reference/" + name + ".png";
}

inline bool UpdatingReferences()
{
    const char* update = std::getenv("ZIN_UPDATE_REFERENCES");
    return update && std::string(update) == "1";
}

// Pixels of the two same-sized pictures that differ by more than the tolerance; the difference
// picture when asked for.
inline int CountDifferingPixels(const QImage& actual, const QImage& reference,
                                QImage* difference = nullptr)
{
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage r = reference.convertToFormat(QImage::Format_RGB32);
    if (difference) {
        *difference = QImage(r.size(), QImage::Format_RGB32);
        difference->fill(Qt::white);
    }
    int differing = 0;
    for (int y = 0; y < r.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineR = reinterpret_cast<const QRgb*>(r.constScanLine(y));
        for (int x = 0; x < r.width(); ++x) {
            const QRgb pa = lineA[x];
            const QRgb pr = lineR[x];
            const int d =
                std::max({std::abs(qRed(pa) - qRed(pr)), std::abs(qGreen(pa) - qGreen(pr)),
                          std::abs(qBlue(pa) - qBlue(pr))});
            const bool differs = d > kChannelTolerance;
            differing += differs;
            if (difference) {
                const int grey = 255 - (255 - qGray(pr)) / 4;
                difference->setPixel(x, y, differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey));
            }
        }
    }
    return differing;
}

// The picture at half its width and height, each pixel the mean of the 2 x 2 pixels it covers:
// a page drawn at 200 percent brought to the scale of 100 percent.
inline QImage HalvedPicture(const QImage& picture)
{
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage half(source.width() / 2, source.height() / 2, QImage::Format_RGB32);
    for (int y = 0; y < half.height(); ++y) {
        const auto* upper = reinterpret_cast<const QRgb*>(source.constScanLine(2 * y));
        const auto* lower = reinterpret_cast<const QRgb*>(source.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<QRgb*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const QRgb p[4] = {upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]};
            auto mean = [&p](int (*channel)(QRgb)) {
                return (channel(p[0]) + channel(p[1]) + channel(p[2]) + channel(p[3]) + 2) / 4;
            };
            out[x] = qRgb(mean(qRed), mean(qGreen), mean(qBlue));
        }
    }
    return half;
}

// How far two pictures of one page differ: the mean grey difference (0-255) over the whole
// page, and the difference picture when asked for (the grey difference darkening white, red where
// the second picture has ink the first lacks, blue the other way). -1 for pictures of different
// sizes.
inline double MeanGreyDifference(const QImage& first, const QImage& second,
                                 QImage* difference = nullptr)
{
    if (first.size() != second.size() || first.isNull())
        return -1;
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    if (difference) {
        *difference = QImage(a.size(), QImage::Format_RGB32);
        difference->fill(Qt::white);
    }
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int ga = qGray(lineA[x]);
            const int gb = qGray(lineB[x]);
            const int d = std::abs(ga - gb);
            total += d;
            if (difference && (ga < 255 || gb < 255)) {
                const int faded = 255 - (255 - ga) / 6;
                difference->setPixel(x, y, gb < ga   ? qRgb(255, 255 - d, 255 - d)
                                           : ga < gb ? qRgb(255 - d, 255 - d, 255)
                                                     : qRgb(faded, faded, faded));
            }
        }
    }
    return total / (double(a.width()) * a.height());
}

// The picture against reference/<name>.png (or written as it, when updating).
inline testing::AssertionResult MatchesReference(const QImage& actual, const std::string& name)
{
    if (actual.isNull())
        return testing::AssertionFailure() << name << ": nothing was drawn";
    const std::string referencePath = ReferencePath(name);
    if (UpdatingReferences()) {
        if (!actual.save(QString::fromStdString(referencePath), "PNG"))
            return testing::AssertionFailure() << "cannot write " << referencePath;
        return testing::AssertionSuccess();
    }
    const std::string out = VisualOutputFolder() + "/" + name;
    const QImage reference(QString::fromStdString(referencePath));
    if (reference.isNull()) {
        actual.save(QString::fromStdString(out + "-actual.png"), "PNG");
        return testing::AssertionFailure()
               << name << ": no reference " << referencePath << " (the picture drawn is " << out
               << "-actual.png; ZIN_UPDATE_REFERENCES=1 writes the references)";
    }
    if (reference.size() != actual.size()) {
        actual.save(QString::fromStdString(out + "-actual.png"), "PNG");
        return testing::AssertionFailure()
               << name << ": the picture is " << actual.width() << "x" << actual.height()
               << ", the reference " << reference.width() << "x" << reference.height() << " ("
               << out << "-actual.png, " << referencePath << ")";
    }
    QImage difference;
    const int differing = CountDifferingPixels(actual, reference, &difference);
    if (differing <= kMaxDifferingPixels)
        return testing::AssertionSuccess();
    actual.save(QString::fromStdString(out + "-actual.png"), "PNG");
    reference.save(QString::fromStdString(out + "-reference.png"), "PNG");
    difference.save(QString::fromStdString(out + "-difference.png"), "PNG");
    return testing::AssertionFailure()
           << name << ": " << differing << " pixels differ (at most " << kMaxDifferingPixels
           << " may); see " << out << "-actual.png, " << out << "-reference.png and " << out
           << "-difference.png";
}

// The first page of the PDF rasterized by poppler's pdftoppm at dotsPerInch, no anti-aliasing
// of vectors left to chance: a null picture when that failed, with the reason in `why`.
inline QImage RasterizePdf(const std::string& pdf, int dotsPerInch, std::string& why)
{
    const QString stem = QString::fromStdString(pdf.substr(0, pdf.size() - 4));
    QProcess process;
    process.start("pdftoppm", {"-png", "-r", QString::number(dotsPerInch), "-f", "1", "-l", "1",
                               "-singlefile", QString::fromStdString(pdf), stem});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        why = "pdftoppm (poppler-utils) could not rasterize " + pdf + ": " +
              process.readAllStandardError().toStdString() + process.errorString().toStdString();
        return QImage();
    }
    QImage image(stem + ".png");
    if (image.isNull())
        why = "pdftoppm left no picture for " + pdf;
    return image;
}
