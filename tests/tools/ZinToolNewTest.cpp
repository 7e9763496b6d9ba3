// zintool new, run as a separate process: the score it builds from its options, read back
// through zintool dump and the document.
#include "ToolRun.h"
#include "model/DocTestSupport.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ZinToolNew : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("zintool-new-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const char* name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

} // namespace

TEST_F(ZinToolNew, PianoScoreWithTitleIsSavedAndReadBack)
{
    int status = -1;
    const std::string out =
        RunTool("new --type piano --title \"Sonatina\" --key 9 " + Path("piano.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    const TBytes bytes = ReadAll(Path("piano.zin"));
    ASSERT_GT(bytes.size(), 120u);
    const unsigned char header[] = {'Z', 'N', 'S', 'C', 0, 0, 0, 0x62, 3, 1, 3, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, sizeof header), 0);
    const unsigned char tracks[] = {'T', 'R', 'K', 'L', 0, 2};
    EXPECT_EQ(std::memcmp(bytes.data() + 106, tracks, sizeof tracks), 0);

    const std::string dump = RunTool("dump " + Path("piano.zin"), &status);
    EXPECT_EQ(status, 0) << dump;
    for (const char* line : {"tracks=2", "bars=12", "\"Sonatina\"", "track 0 \"Piano\""})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;

    // The first system shows the track's name left of the brace: its name margin holds half the
    // name's measured width (in page units, 20 to the point) besides the brace, so more than the
    // 60 units to spare that an unmeasured name would leave.
    auto field = [&](const std::string& system, const char* name) {
        const std::size_t at = dump.find(system);
        const std::size_t value = at == std::string::npos ? at : dump.find(name, at);
        return value == std::string::npos ? -1
                                          : std::atoi(dump.c_str() + value + std::strlen(name));
    };
    const int firstMargin = field("system 0 ", "nameMargin=");
    const int laterMargin = field("system 1 ", "nameMargin=");
    EXPECT_GT(firstMargin, laterMargin + 60 / 2 + 100) << dump;
    EXPECT_GE(field("system 0 ", "indent="), firstMargin) << dump;
}

TEST_F(ZinToolNew, OptionsReachTheScore)
{
    struct Case
    {
        const char* options;
        int16_t tracks;
        int16_t bars;
        int numerator;
        bool pickup;
    };
    const Case kCases[] = {
        {"--type voice --meter 3", 3, 9, 3, false},
        {"--type guitar --pickup --meter 8", 2, 12, 6, true},
        {"--instrument 1 --tempo 120 --beat 3 --dotted --show-tempo", 1, 21, 4, false},
    };
    for (const Case& c : kCases) {
        int status = -1;
        const std::string out =
            RunTool(std::string("new ") + c.options + " " + Path("o.zin"), &status);
        ASSERT_EQ(status, 0) << c.options << "\n" << out;
        CZinDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path("o.zin").c_str())) << c.options;
        const CScore& score = doc.GetScore();
        EXPECT_EQ(score.GetTrackCount(), c.tracks) << c.options;
        EXPECT_EQ(score.GetBarCount(), c.bars) << c.options;
        EXPECT_EQ(score.GetBar(1)->Rec().meter.numerator, c.numerator) << c.options;
        EXPECT_EQ(score.GetBar(0)->IsPickup(), c.pickup) << c.options;
    }
}

TEST_F(ZinToolNew, BadOptionsAreRefused)
{
    const char* kCases[] = {
        "new --key 15 x.zin",        "new --meter -1 x.zin",
        "new --tempo 5 x.zin",       "new --type organ x.zin",
        "new --frobnicate x.zin",    "new x.txt",
        "new --type template x.zin", "new --title",
    };
    for (const char* args : kCases) {
        int status = -1;
        const std::string out = RunTool(args, &status);
        EXPECT_EQ(status, 2) << args << "\n" << out;
        EXPECT_NE(out.find("usage"), std::string::npos) << args;
    }
    int status = -1;
    RunTool("new --template " + Path("missing.zin") + " " + Path("t.zin"), &status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(fs::exists(Path("t.zin")));
}

// The title, composer and copyright are stored in the score's own characters and no longer than
// the New Score dialog's fields take them.
TEST_F(ZinToolNew, TitleTextsAreStoredAsTheDialogStoresThem)
{
    int status = -1;
    std::string out = RunTool(
        "new --title Caf\xC3\xA9 --composer \"Dvo\xC5\x99\xC3\xA1k\" " + Path("cafe.zin"), &status);
    ASSERT_EQ(status, 0) << out;
    const TBytes bytes = ReadAll(Path("cafe.zin"));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Caf\xE9"), std::string::npos);
    EXPECT_EQ(text.find("Caf\xC3"), std::string::npos);
    EXPECT_NE(text.find("Dvo?\xE1k"), std::string::npos); // no such letter: "?", as typed

    const std::string longest(32, 'x');
    out = RunTool("new --copyright " + longest + " " + Path("long.zin"), &status);
    EXPECT_EQ(status, 0) << out;
    for (const char* option : {"--title", "--composer", "--copyright"}) {
        out = RunTool(std::string("new ") + option + " " + longest + "y " + Path("over.zin"),
                      &status);
        EXPECT_EQ(status, 2) << option;
        EXPECT_NE(out.find("at most 32 characters"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(Path("over.zin")));
    }
}

// The instrument library holds the 65 presets: an instrument beyond them is refused with a
// message that says what can be built, and no file is written; one of them builds.
TEST_F(ZinToolNew, InstrumentsThatCannotBeBuiltAreRefusedWithTheChoices)
{
    for (const char* instrument : {"67", "200"}) {
        int status = -1;
        const std::string out =
            RunTool(std::string("new --instrument ") + instrument + " " + Path("i.zin"), &status);
        EXPECT_EQ(status, 2) << instrument << "\n" << out;
        EXPECT_NE(out.find(std::string("there is no instrument ") + instrument), std::string::npos)
            << out;
        EXPECT_NE(out.find("2-66 the instrument library's entries"), std::string::npos) << out;
        EXPECT_EQ(out.find("could not be built"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(Path("i.zin")));
    }
    {
        int status = -1;
        const std::string out = RunTool("new --instrument 40 " + Path("flute.zin"), &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_TRUE(fs::exists(Path("flute.zin")));
    }
    int status = -1;
    const std::string usage = RunTool("new --frobnicate x.zin", &status);
    EXPECT_NE(usage.find("0 the treble clef, 1 the bass clef"), std::string::npos) << usage;
}

// A new score routes its tracks to the built-in synthesizer, which the tool lists: neither
// making it nor reading it back reports missing MIDI devices.
TEST_F(ZinToolNew, NewScoresAndTheirDumpsReportNoMissingDevices)
{
    int status = -1;
    const std::string made = RunTool("new --type piano " + Path("quiet.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    EXPECT_EQ(made.find("MIDI devices"), std::string::npos) << made;
    const std::string dump = RunTool("dump " + Path("quiet.zin"), &status);
    EXPECT_EQ(status, 0) << dump;
    EXPECT_EQ(dump.find("MIDI devices"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("zintool dump:"), std::string::npos) << dump;
}

// The title and the composer given to zintool new are drawn on the first page, above its first
// system, as zintool render draws them.
TEST_F(ZinToolNew, TitlePageTextsAreDrawnOnTheFirstPage)
{
    int status = -1;
    const std::string made =
        RunTool("new --title \"Sonatina\" --composer \"Clementi\" " + Path("title.zin"), &status);
    ASSERT_EQ(status, 0) << made;
    auto doc = std::make_unique<CZinDoc>();
    ASSERT_EQ(LoadBytes(*doc, ReadAll(Path("title.zin"))), 0);
    doc->Activate();
    CRecordingDC dc;
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    BeginDrawing(&dc);
    CPage& first = *doc->GetScore().GetPage(0);
    first.Draw();
    EndDrawing();
    gCurrentArtist = saved;
    const TDrawRecord* title = nullptr;
    const TDrawRecord* composer = nullptr;
    for (const TDrawRecord& record : dc.GetRecords()) {
        if (record.kind == TDrawRecord::kText && record.text == "Sonatina")
            title = &record;
        if (record.kind == TDrawRecord::kText && record.text == "Clementi")
            composer = &record;
    }
    ASSERT_NE(title, nullptr);
    ASSERT_NE(composer, nullptr);
    EXPECT_GT(composer->points.at(0).x, title->points.at(0).x); // at the right
    // A click on the drawn title finds title block 0.
    const RECT bounds = doc->GetTitleText(0).bounds;
    ASSERT_LT(bounds.top, bounds.bottom);
    TScorePos position = doc->GetCursor();
    position.pageIndex = 0;
    const int hit = doc->GetScore().HitTestPageTexts((bounds.left + bounds.right) / 2,
                                                     (bounds.top + bounds.bottom) / 2, position);
    EXPECT_EQ(hit, 7);
    EXPECT_EQ(gHitPart, 0);
}
