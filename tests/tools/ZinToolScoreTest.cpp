// zintool's score commands, run as a separate process on files written here through the
// document: dump, save and render, and the message of a file that cannot be opened.
#include "ToolRun.h"
#include "model/DocTestSupport.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ZinToolScore : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("zintool-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        TScoreShape shape;
        shape.tracks = 2;
        shape.bars = 6;
        shape.barsPerLine = 2;
        shape.linesPerPage = 2;
        auto doc = MakeDocument(shape);
        doc->GetScore().GetTrkBar(0, 0)->InsertNewItem(18, 0)->Bytes()[kSubtypeOffset] = 0;
        doc->GetScore().PropagateAttributes();
        doc->GetTitleText(0).SetText(0, "Study");
        ASSERT_TRUE(doc->OnSaveDocument(Path("study.zin").c_str()));
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const char* name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

} // namespace

TEST_F(ZinToolScore, DumpListsTheStructureTheSameWayEveryTime)
{
    int status = -1;
    const std::string out = RunTool("dump " + Path("study.zin"), &status);
    EXPECT_EQ(status, 0) << out;
    for (const char* line :
         {"score tracks=2 pages=2 systems=3 bars=6", "title 0 kind=0 align=1 \"Study\"",
          "track 1 \"Track 2\"", "system 2 page=1 firstBar=4 bars=2", "bar 5 meter=4/4 length=1920",
          "item kind=18 \"Clef\" time=0"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(RunTool("dump " + Path("study.zin"), nullptr), out);
}

TEST_F(ZinToolScore, SaveWritesTheSameBytesForAFileItWrote)
{
    // Font indexes follow the machine's font list: the tool's own file is the one to compare.
    int status = -1;
    RunTool("save " + Path("study.zin") + " " + Path("first.zin"), &status);
    EXPECT_EQ(status, 0);
    RunTool("save " + Path("first.zin") + " " + Path("second.zin"), &status);
    EXPECT_EQ(status, 0);
    const TBytes first = ReadAll(Path("first.zin"));
    const TBytes second = ReadAll(Path("second.zin"));
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << Difference(first, second);
}

TEST_F(ZinToolScore, RenderDrawsPagesAsPngAndPdf)
{
    int status = -1;
    std::string out = RunTool(
        "render " + Path("study.zin") + " " + Path("page.png") + " --page 2 --zoom 50", &status);
    EXPECT_EQ(status, 0) << out;
    const TBytes png = ReadAll(Path("page.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // Width and height in the header: 306 x 396 at half size.
    EXPECT_EQ(BigLongAt(png, 16), 306u);
    EXPECT_EQ(BigLongAt(png, 20), 396u);

    out = RunTool("render " + Path("study.zin") + " " + Path("score.pdf"), &status);
    EXPECT_EQ(status, 0) << out;
    const TBytes pdf = ReadAll(Path("score.pdf"));
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
    EXPECT_NE(out.find("2 page(s)"), std::string::npos) << out;

    RunTool("render " + Path("study.zin") + " " + Path("none.png") + " --page 3", &status);
    EXPECT_EQ(status, 2);
}

// The rows of a rendered page where staff lines run: rows dark over most of the page's middle
// third, a thick line counted once at its first row.
std::vector<int> StaffLineRows(const QImage& page)
{
    std::vector<int> rows;
    const int from = page.width() / 3;
    const int to = page.width() * 2 / 3;
    bool inLine = false;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = from; x < to; ++x)
            dark += qGray(page.pixel(x, y)) < 192; // a half-point line is mid-grey at 100 %
        const bool line = dark > (to - from) * 9 / 10;
        if (line && !inLine)
            rows.push_back(y);
        inLine = line;
    }
    return rows;
}

// A new piano score's first page (four systems of two staves) at 100 % and at 200 %: staves
// twice as large and systems twice as far apart.
TEST_F(ZinToolScore, RenderAtTwiceTheZoomDrawsEverythingTwiceAsLarge)
{
    int status = -1;
    std::string out = RunTool("new --type piano " + Path("piano.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    std::vector<int> rows[2];
    const char* const kZooms[] = {"100", "200"};
    for (int z = 0; z < 2; ++z) {
        const std::string png = Path("zoom.png");
        out = RunTool("render " + Path("piano.zin") + " " + png + " --zoom " + kZooms[z], &status);
        ASSERT_EQ(status, 0) << out;
        QImage page;
        ASSERT_TRUE(page.load(QString::fromStdString(png)));
        rows[z] = StaffLineRows(page);
        std::string seen;
        for (int row : rows[z])
            seen += " " + std::to_string(row);
        ASSERT_EQ(rows[z].size(), 40u)
            << kZooms[z] << ": four systems of two five-line staves; rows" << seen;
    }
    const int spacing = rows[0][1] - rows[0][0];
    EXPECT_EQ(spacing, 6) << "a staff space is 6 points at 100 %";
    for (std::size_t staff = 0; staff < 8; ++staff) {
        const std::size_t top = staff * 5;
        EXPECT_EQ(rows[1][top + 4] - rows[1][top], 2 * (rows[0][top + 4] - rows[0][top]))
            << "the height of staff " << staff;
        // From the first staff's top line to this one's: staff to staff, system to system.
        EXPECT_NEAR(rows[1][top] - rows[1][0], 2 * (rows[0][top] - rows[0][0]), 2)
            << "the place of staff " << staff;
    }

    RunTool("render " + Path("piano.zin") + " " + Path("bad.png") + " --zoom 5", &status);
    EXPECT_EQ(status, 2);

    // A score saved at 150 %: --zoom 100 draws it at 100 %; without --zoom it draws at 150 %.
    out = RunTool("edit " + Path("piano.zin") + " " + Path("zoomed.zin") +
                      " --answer '257 3=150 ok' --command 38012",
                  &status);
    ASSERT_EQ(status, 0) << out;
    const std::pair<const char*, int> kAsked[] = {{" --zoom 100", 100}, {"", 150}};
    for (const auto& [option, percent] : kAsked) {
        const std::string png = Path("zoomed.png");
        out = RunTool("render " + Path("zoomed.zin") + " " + png + option, &status);
        ASSERT_EQ(status, 0) << out;
        QImage page;
        ASSERT_TRUE(page.load(QString::fromStdString(png)));
        const std::vector<int> lines = StaffLineRows(page);
        ASSERT_GE(lines.size(), 2u) << option;
        EXPECT_NEAR(lines[1] - lines[0], 6 * percent / 100, 1) << "a staff space at" << option;
    }
}

TEST_F(ZinToolScore, FileThatCannotBeOpenedGivesTheProgramsMessage)
{
    struct Case
    {
        const char* name;
        const char* content;
        const char* message;
    };
    const Case kCases[] = {
        {"bad.zin", "ABCDEFGHIJ", "Unexpected file format."},
        {"short.zin", "ZN", "The file ended unexpectedly."},
        {"tune.mid", "MThd", "Unexpected file format."},
    };
    for (const Case& c : kCases) {
        std::ofstream(Path(c.name), std::ios::binary) << c.content;
        int status = -1;
        const std::string out = RunTool("dump " + Path(c.name), &status);
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    }
    int status = -1;
    const std::string out = RunTool("dump " + Path("missing.zin"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("could not be found"), std::string::npos) << out;

    // A MIDI file with no notes leaves the import nothing to take: the editor shows no message
    // for the cancelled open, the tool says it stopped.
    const unsigned char kNoNotes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60,
                                      'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    std::ofstream(Path("silence.mid"), std::ios::binary)
        .write(reinterpret_cast<const char*>(kNoNotes), sizeof kNoNotes);
    for (const char* command : {"dump ", "check ", "import "}) {
        const std::string said = RunTool(command + Path("silence.mid"), &status);
        EXPECT_EQ(status, 1) << command;
        EXPECT_NE(said.find("silence.mid was not opened"), std::string::npos) << command << said;
    }
}
