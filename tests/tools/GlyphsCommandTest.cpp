// zintool glyphs: the table of music characters as a PNG (screen artist) and as a PDF (printing
// artist) that carries the music font.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Folds stderr into stdout with 2>&1, so a failure message appears in the returned text. When
// status is given it receives the exit code, or -1 if the pipe did not open or the command ended
// other than by exiting.
std::string RunCommand(const std::string& command, int* status)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 256> chunk{};
    // Lines longer than 255 characters arrive in several chunks and are joined again by the
    // append.
    while (pipe && fgets(chunk.data(), chunk.size(), pipe))
        out += chunk.data();
    int rc = pipe ? pclose(pipe) : -1;
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

TEST(GlyphsCommand, WritesPngAndPdfWithTheFontEmbedded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string png = QDir(folder.path()).filePath("glyphs.png").toStdString();
    const std::string pdf = QDir(folder.path()).filePath("glyphs.pdf").toStdString();
    int status = -1;
    std::string out = RunCommand(std::string(ZIN_TOOL_PATH) + " glyphs '" + png + "'", &status);
    ASSERT_EQ(status, 0) << out;
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 1000);

    out = RunCommand(std::string(ZIN_TOOL_PATH) + " glyphs '" + pdf + "'", &status);
    ASSERT_EQ(status, 0) << out;
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    // The shell returns nonzero when it finds no pdffonts. The skip comes last so that the PNG and
    // PDF checks above have already run on a machine without it.
    if (std::system("command -v pdffonts >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    std::string fonts = RunCommand("pdffonts '" + pdf + "'", &status);
    EXPECT_NE(fonts.find("BrevaltNew"), std::string::npos) << fonts;
}

// An extension that is neither png nor pdf and a missing file name must both end with exit code 2.
TEST(GlyphsCommand, RefusesOtherOutputs)
{
    int status = -1;
    RunCommand(std::string(ZIN_TOOL_PATH) + " glyphs out.txt", &status);
    EXPECT_EQ(status, 2);
    RunCommand(std::string(ZIN_TOOL_PATH) + " glyphs", &status);
    EXPECT_EQ(status, 2);
}

} // namespace
