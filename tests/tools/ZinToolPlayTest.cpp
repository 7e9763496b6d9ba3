// zintool play, run as a separate process on a score written here: the messages it lists on the
// engine's clock, the sound it renders, the same on every run, and a file it cannot open.
#include "ToolRun.h"
#include "model/DocTestSupport.h"

#include "model/Track.h"
#include "notation/Note.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ZinToolPlay : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("zintool-play-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        auto doc = MakeDocument({.tracks = 1, .bars = 2});
        CScore& score = doc->GetScore();
        for (int b = 0; b < 2; ++b)
            score.GetBar(int16_t(b))->Rec().tempo = 120;
        for (int v = 0; v < 8; ++v) {
            score.GetTrack(0)->SetPort(v, 0);
            score.GetTrack(0)->SetChannel(v, 0);
        }
        // A quarter note on the second beat of each bar.
        for (int b = 0; b < 2; ++b) {
            CBarItem* item = score.GetTrkBar(0, int16_t(b))->InsertNewItem(CNote::kKind, 480);
            ASSERT_NE(item, nullptr);
            CRawNote& note = item->As<CRawNote>();
            note.Rec().headCount = 1;
            THeadRec head = note.GetHead(0);
            head.pitch = uint8_t(60 + b);
            head.velocity = 100;
            head.duration = 480;
            note.SetHead(0, head);
            note.SetValueCode(kValueQuarter);
        }
        ASSERT_TRUE(doc->OnSaveDocument(Path("tune.zin").c_str()));
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const char* name) const { return (m_folder / name).string(); }

    // The listed messages whose bytes are these, as (tick, ms) pairs.
    static std::vector<std::pair<int, int>> Find(const std::string& out, const char* bytes)
    {
        std::vector<std::pair<int, int>> found;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            int tick = -1, ms = -1, port = -1, used = 0;
            if (std::sscanf(line.c_str(), "%d %d %d %n", &tick, &ms, &port, &used) == 3 &&
                line.substr(size_t(used)) == bytes)
                found.push_back({tick, ms});
        }
        return found;
    }

    fs::path m_folder;
};

} // namespace

TEST_F(ZinToolPlay, EventsListTheNotesOnTheEnginesClock)
{
    int status = -1;
    const std::string out = RunTool("play " + Path("tune.zin") + " --events", &status);
    ASSERT_EQ(status, 0) << out;
    // At 120 bpm tick 480 sounds about 500 ms after the start.
    const auto first = Find(out, "90 3C 64");
    ASSERT_EQ(first.size(), 1u) << out;
    EXPECT_EQ(first[0].first, 480);
    EXPECT_NEAR(first[0].second, 500, 3);
    const auto second = Find(out, "90 3D 64");
    ASSERT_EQ(second.size(), 1u) << out;
    EXPECT_EQ(second[0].first, 1920 + 480);
    EXPECT_EQ(Find(out, "80 3C 00").size(), 1u) << out;

    // From bar 2 the play axis starts there: its note is at tick 480; with the click, the
    // metronome's accented click opens the bar.
    const std::string from =
        RunTool("play " + Path("tune.zin") + " --from 2 --click --events", &status);
    ASSERT_EQ(status, 0) << from;
    EXPECT_TRUE(Find(from, "90 3C 64").empty()) << from;
    const auto fromSecond = Find(from, "90 3D 64");
    ASSERT_EQ(fromSecond.size(), 1u) << from;
    EXPECT_EQ(fromSecond[0].first, 480);
    const auto accents = Find(from, "99 4C 78"); // the preferences' accented click
    ASSERT_EQ(accents.size(), 1u) << from;
    EXPECT_EQ(accents[0].first, 0);
    EXPECT_EQ(Find(from, "99 4C 50").size(), 3u) << from; // and the other three beats
}

TEST_F(ZinToolPlay, TheSoundIsTheSameOnEveryRun)
{
    int status = -1;
    RunTool("play " + Path("tune.zin") + " --wav " + Path("a.wav"), &status);
    ASSERT_EQ(status, 0);
    RunTool("play " + Path("tune.zin") + " --wav " + Path("b.wav"), &status);
    ASSERT_EQ(status, 0);
    const TBytes a = ReadAll(Path("a.wav"));
    // Two bars at 120 bpm and 2 s after the stop, 44.1 kHz 16-bit stereo.
    ASSERT_GT(a.size(), 44u + 4u * 44100u * 5u);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "RIFF");
    EXPECT_EQ(a, ReadAll(Path("b.wav")));
    bool sound = false;
    for (size_t i = 44; i < a.size() && !sound; ++i)
        sound = a[i] != 0;
    EXPECT_TRUE(sound);
}

TEST_F(ZinToolPlay, AFileItCannotOpenIsRefused)
{
    int status = -1;
    const std::string out = RunTool("play " + Path("missing.zin"), &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("The file could not be found."), std::string::npos) << out;
}
