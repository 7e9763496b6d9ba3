// A page printed through the printing artist to a PDF file carries the music font embedded.
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "notation/PrArtist.h"
#include "platform/Fonts.h"
#include "platform/gdi/PrinterDC.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

bool HavePdfFonts()
{
    return std::system("command -v pdffonts >/dev/null 2>&1") == 0;
}

std::string RunPdfFonts(const std::string& path)
{
    std::string command = "pdffonts '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 256> chunk{};
    while (pipe && fgets(chunk.data(), chunk.size(), pipe))
        out += chunk.data();
    if (pipe)
        pclose(pipe);
    return out;
}

TEST(PrArtistPdf, EmbedsTheMusicFont)
{
    if (!HavePdfFonts())
        GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    ASSERT_TRUE(RegisterMusicFont()) << GetMusicFontPath();
    CFontList fonts;
    fonts.Build();
    CFontList* savedFonts = gFontList;
    gFontList = &fonts;
    ASSERT_TRUE(InitFontChoices(fonts));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = QDir(folder.path()).filePath("page.pdf").toStdString();
    {
        std::unique_ptr<CPrinterDC> dc = CPrinterDC::CreatePdf(path, 600, 612, 792);
        ASSERT_TRUE(dc);
        ASSERT_GT(dc->StartDoc("Score"), 0);
        ASSERT_GT(dc->StartPage(), 0);
        CPrArtist artist;
        CArtist* savedArtist = gCurrentArtist;
        gCurrentArtist = &artist;
        BeginDrawing(dc.get());
        artist.SetResolution(600, 600);
        artist.SetMusicFont(24);
        artist.DrawGlyph(72, 144, 116); // a filled note head
        artist.DrawGlyph(96, 144, 38);  // a treble clef
        artist.SetResolution(72, 72);
        EndDrawing();
        gCurrentArtist = savedArtist;
        ASSERT_GT(dc->EndPage(), 0);
        ASSERT_GT(dc->EndDoc(), 0);
    }
    gFontList = savedFonts;

    // pdffonts names the font by its PostScript name, "BrevaltNew" (after a subset tag when the
    // font is subset); its "emb" column must say yes.
    std::istringstream lines(RunPdfFonts(path));
    std::string line;
    bool found = false;
    while (std::getline(lines, line)) {
        if (line.find("BrevaltNew") == std::string::npos &&
            line.find("Brevalt New") == std::string::npos)
            continue;
        found = true;
        std::istringstream columns(line);
        std::string name, word;
        columns >> name;
        bool embedded = false;
        while (columns >> word)
            if (word == "yes" || word == "no") {
                embedded = word == "yes"; // the first yes/no column is "emb"
                break;
            }
        EXPECT_TRUE(embedded) << line;
    }
    EXPECT_TRUE(found) << RunPdfFonts(path);
}

} // namespace
