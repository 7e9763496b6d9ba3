// zintool play, run as a separate process on a score written here: the messages it lists on the
// engine's clock, where it stops (the whole play order, the last note whole, as export writes
// it), the sound it renders (loud enough, never clipped, the same on every run), and a file it
// cannot open.
#include "ToolRun.h"
#include "model/DocTestSupport.h"

#include "interchange/MidiFile.h"
#include "model/KindRegistry.h"
#include "model/Track.h"
#include "notation/Jumper.h"
#include "notation/Note.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

    // A score of one track at 120 bpm whose bar b holds one note (key 60 + b) of the duration,
    // on the voices' port 0 and channel 0, and whatever `build` adds; saved as name.
    void WriteNotes(const char* name, int bars, int duration,
                    const std::function<void(CScore&)>& build = {})
    {
        auto doc = MakeDocument({.tracks = 1, .bars = bars});
        CScore& score = doc->GetScore();
        for (int v = 0; v < 8; ++v) {
            score.GetTrack(0)->SetPort(v, 0);
            score.GetTrack(0)->SetChannel(v, 0);
        }
        for (int b = 0; b < bars; ++b) {
            score.GetBar(int16_t(b))->Rec().tempo = 120;
            CBarItem* item = score.GetTrkBar(0, int16_t(b))->InsertNewItem(CNote::kKind, 0);
            ASSERT_NE(item, nullptr);
            CRawNote& note = item->As<CRawNote>();
            note.Rec().headCount = 1;
            THeadRec head = note.GetHead(0);
            head.pitch = uint8_t(60 + b);
            head.velocity = 100;
            head.duration = int16_t(duration);
            note.SetHead(0, head);
            note.SetValueCode(duration >= 1920 ? kValueWhole : kValueQuarter);
        }
        if (build)
            build(score);
        score.Renumber();
        ASSERT_TRUE(doc->OnSaveDocument(Path(name).c_str()));
    }

    // A jump mark of the subtype in the bar's own items.
    static CJumper& AddJump(CScore& score, int bar, uint8_t subtype)
    {
        std::vector<unsigned char> bytes(256, 0);
        auto* item = reinterpret_cast<CBarItem*>(bytes.data());
        item->Header().length = GetClassInfo(FindKind(CJumper::kKind)->itemClass).length;
        ConstructItemOfKind(CJumper::kKind, item);
        item->As<CJumper>().Init(subtype);
        CBarItem* inserted = score.GetBar(int16_t(bar))->InsertItem(*item);
        EXPECT_NE(inserted, nullptr);
        return inserted->As<CJumper>();
    }

    // The note-ons (velocity above 0) that zintool export writes for the score.
    int ExportedNoteOns(const char* score)
    {
        int status = -1;
        const std::string out =
            RunTool("export " + Path(score) + " " + Path("export.mid"), &status);
        EXPECT_EQ(status, 0) << out;
        const TBytes bytes = ReadAll(Path("export.mid"));
        CMidiFile reader;
        reader.Attach(bytes.data(), bytes.size());
        int count = 0;
        for (int n = 0; n < reader.GetHeader().trackCount && reader.FindTrack(n); ++n) {
            TSmfEvent event;
            while (reader.ReadEvent(event))
                count += event.metaType == 0 && (event.status & 0xF0) == 0x90 && event.data[1] > 0;
        }
        return count;
    }

    // Every listed message on the channel of the kind (0x90 note-on, 0x80 note-off), as
    // (tick, key) in the order sent.
    static std::vector<std::pair<int, int>> Listed(const std::string& out, int kind)
    {
        std::vector<std::pair<int, int>> found;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            int tick = 0, ms = 0, port = 0;
            unsigned status = 0, key = 0, velocity = 0;
            if (std::sscanf(line.c_str(), "%d %d %d %x %x %x", &tick, &ms, &port, &status, &key,
                            &velocity) == 6 &&
                int(status & 0xF0) == kind && (kind != 0x90 || velocity > 0))
                found.push_back({tick, int(key)});
        }
        return found;
    }

    // The largest sample of a wave file zintool wrote (the 44-byte header skipped), and how many
    // samples lie at full scale.
    static int WavePeak(const TBytes& wave, int* atFullScale = nullptr)
    {
        int peak = 0, full = 0;
        for (size_t i = 44; i + 1 < wave.size(); i += 2) {
            const int sample = std::abs(int(int16_t(wave[i] | wave[i + 1] << 8)));
            peak = std::max(peak, sample);
            full += sample >= 32767;
        }
        if (atFullScale)
            *atFullScale = full;
        return peak;
    }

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
    // The play stops once the bar has sounded whole: the metronome's downbeat of the bar after
    // it may sound as the play ends, as it does in the editor.
    auto inTheBar = [](std::vector<std::pair<int, int>> clicks) {
        std::erase_if(clicks, [](const std::pair<int, int>& click) { return click.first >= 1920; });
        return clicks;
    };
    const auto accents = inTheBar(Find(from, "99 4C 78")); // the preferences' accented click
    ASSERT_EQ(accents.size(), 1u) << from;
    EXPECT_EQ(accents[0].first, 0);
    EXPECT_EQ(inTheBar(Find(from, "99 4C 50")).size(), 3u) << from; // and the other three beats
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

TEST_F(ZinToolPlay, ItPlaysTheWholePlayOrderAsExportWritesIt)
{
    struct Case
    {
        const char* what;
        std::function<void(CScore&)> build;
        std::vector<int> keys; // the note-ons' keys in play order
    };
    const Case kCases[] = {
        {"an end repeat on the last bar",
         [](CScore& score) {
             AddJump(score, 3, kJumpRepeatCount).Rec().count = 1;
             score.GetBar(3)->SetEndBarline(kBarlineEndRepeat);
         },
         {60, 61, 62, 63, 60, 61, 62, 63}},
        {"D.C. al Fine in the last bar",
         [](CScore& score) {
             AddJump(score, 1, kJumpFine);
             AddJump(score, 3, kJumpDaCapoFine);
         },
         {60, 61, 62, 63, 60, 61}},
        {"no jump", {}, {60, 61, 62, 63}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        WriteNotes("jumps.zin", 4, 1920, c.build);
        int status = -1;
        const std::string out = RunTool("play " + Path("jumps.zin") + " --events", &status);
        ASSERT_EQ(status, 0) << out;
        const auto ons = Listed(out, 0x90);
        std::vector<int> keys;
        for (const auto& on : ons)
            keys.push_back(on.second);
        EXPECT_EQ(keys, c.keys) << out;
        EXPECT_EQ(int(ons.size()), ExportedNoteOns("jumps.zin"));
        // The last note sounds its whole bar: its note-off comes 1920 ticks after its note-on.
        const auto offs = Listed(out, 0x80);
        ASSERT_FALSE(ons.empty());
        ASSERT_FALSE(offs.empty());
        EXPECT_EQ(offs.back().second, ons.back().second) << out;
        EXPECT_EQ(offs.back().first - ons.back().first, 1920) << out;
    }
}

TEST_F(ZinToolPlay, ThePianoIsHeardAndAFullEnsembleDoesNotClip)
{
    // One piano note at velocity 64: above a tenth of full scale.
    {
        auto doc = MakeDocument({.tracks = 1, .bars = 1});
        CScore& score = doc->GetScore();
        score.GetBar(0)->Rec().tempo = 120;
        for (int v = 0; v < 8; ++v) {
            score.GetTrack(0)->SetPort(v, 0);
            score.GetTrack(0)->SetChannel(v, 0);
            score.GetTrack(0)->SetPatch(v, 0, false);
        }
        CBarItem* item = score.GetTrkBar(0, 0)->InsertNewItem(CNote::kKind, 0);
        ASSERT_NE(item, nullptr);
        CRawNote& note = item->As<CRawNote>();
        note.Rec().headCount = 1;
        THeadRec head = note.GetHead(0);
        head.pitch = 60;
        head.velocity = 64;
        head.duration = 960;
        note.SetHead(0, head);
        note.SetValueCode(kValueHalf);
        ASSERT_TRUE(doc->OnSaveDocument(Path("piano.zin").c_str()));
    }
    int status = -1;
    RunTool("play " + Path("piano.zin") + " --wav " + Path("piano.wav"), &status);
    ASSERT_EQ(status, 0);
    EXPECT_GT(WavePeak(ReadAll(Path("piano.wav"))), 32767 / 10);

    // Sixteen instruments, each on a channel of its own (the tenth the drums), playing a
    // four-note chord fortissimo together, twice: nothing reaches full scale.
    {
        constexpr int kTracks = 16;
        const int kPrograms[kTracks] = {0,  48, 40, 41, 42, 43, 56, 57,
                                        58, 0,  60, 68, 71, 73, 19, 52};
        auto doc = MakeDocument({.tracks = kTracks, .bars = 2});
        CScore& score = doc->GetScore();
        for (int b = 0; b < 2; ++b)
            score.GetBar(int16_t(b))->Rec().tempo = 120;
        for (int t = 0; t < kTracks; ++t) {
            CTrack* track = score.GetTrack(int16_t(t));
            for (int v = 0; v < 8; ++v) {
                track->SetPort(v, 0);
                track->SetChannel(v, t);
                track->SetPatch(v, kPrograms[t], false);
            }
            const int kKeys[4] = {36, 48, 55, 64};
            for (int b = 0; b < 2; ++b)
                for (int k = 0; k < 4; ++k) {
                    CBarItem* item =
                        score.GetTrkBar(int16_t(t), int16_t(b))->InsertNewItem(CNote::kKind, 0);
                    ASSERT_NE(item, nullptr);
                    CRawNote& note = item->As<CRawNote>();
                    note.Rec().headCount = 1;
                    THeadRec head = note.GetHead(0);
                    head.pitch = uint8_t(t == 9 ? 35 + 2 * k : kKeys[k] + (t % 3) * 12);
                    head.velocity = 120;
                    head.duration = 1920;
                    note.SetHead(0, head);
                    note.SetValueCode(kValueWhole);
                }
        }
        ASSERT_TRUE(doc->OnSaveDocument(Path("tutti.zin").c_str()));
    }
    RunTool("play " + Path("tutti.zin") + " --wav " + Path("tutti.wav"), &status);
    ASSERT_EQ(status, 0);
    int atFullScale = -1;
    const int peak = WavePeak(ReadAll(Path("tutti.wav")), &atFullScale);
    EXPECT_EQ(atFullScale, 0) << peak;
}
