// zintool check and zintool soak, run as separate processes: the checker's report and status on a
// sound and a broken score, and fixed soak seeds on a new piano score and on imports of public
// test files (the score checked after every step, undo and redo giving the bytes back, each save
// opened again to the same bytes).
#include "ToolRun.h"
#include "model/DocTestSupport.h"
#include "notation/Note.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class ZinToolSoak : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("zintool-soak-test-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const char* name) const { return (m_folder / name).string(); }
    static std::string TestFile(const std::string& name)
    {
        return std::string(ZIN_TESTDATA_DIR) + "/" + name;
    }

    fs::path m_folder;
};

} // namespace

TEST_F(ZinToolSoak, CheckReportsABrokenRuleWithStatusOneAndASoundScoreWithNone)
{
    auto doc = MakeDocument(TScoreShape{});
    ASSERT_TRUE(doc->OnSaveDocument(Path("sound.zin").c_str()));
    // A note whose head says a tie starts there, with no tie item: a tie that points nowhere.
    CBarItem* note = doc->GetScore().GetTrkBar(0, 0)->InsertNewItem(CNote::kKind, 0);
    ASSERT_NE(note, nullptr);
    THeadRec head{};
    head.pitch = 60;
    head.ties = kHeadTieStart;
    note->As<CRawNote>().Rec().headCount = 1;
    note->As<CRawNote>().SetHead(0, head);
    ASSERT_TRUE(doc->OnSaveDocument(Path("broken.zin").c_str()));

    int status = -1;
    const std::string sound = RunTool("check " + Path("sound.zin"), &status);
    EXPECT_EQ(status, 0) << sound;
    EXPECT_EQ(sound.find("bar "), std::string::npos) << sound;
    const std::string out = RunTool("check " + Path("broken.zin"), &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("bar 0 track 0 voice 0: tie: head C4 (60) of the note at time 0"),
              std::string::npos)
        << out;
}

TEST_F(ZinToolSoak, FixedSeedsKeepTheScoreSoundAndUndoAndRedoGiveTheBytesBack)
{
    int status = -1;
    RunTool("new --type piano " + Path("piano.zin"), &status);
    ASSERT_EQ(status, 0);
    struct Case
    {
        std::string file;
        int seed;
    };
    const Case kCases[] = {
        {Path("piano.zin"), 1},
        {Path("piano.zin"), 2},
        {TestFile("midi/test-c-major-scale.mid"), 3},
        {TestFile("midi/test-multichannel-chords-1.mid"), 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file + " seed " + std::to_string(c.seed));
        const std::string out = RunTool(
            "soak " + c.file + " --seed " + std::to_string(c.seed) + " --steps 40", &status);
        EXPECT_EQ(status, 0) << out;
    }
}

// An import names its texts in no font until it is saved; the saved file, opened and saved again,
// is the same file.
TEST_F(ZinToolSoak, AnImportSavedOpensAgainToTheSameBytes)
{
    for (const char* name : {"midi/test-c-major-scale.mid", "midi/test-karaoke-kar.mid"}) {
        SCOPED_TRACE(name);
        int status = -1;
        const std::string out = RunTool("save " + TestFile(name) + " " + Path("a.zin"), &status);
        ASSERT_EQ(status, 0) << out;
        RunTool("save " + Path("a.zin") + " " + Path("b.zin"), &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(ReadAll(Path("a.zin")), ReadAll(Path("b.zin")));
    }
}

// What is selected is not part of the score: a score saved with its notes and heads selected is
// the file saved with nothing selected.
TEST_F(ZinToolSoak, ASelectionIsNotSaved)
{
    int status = -1;
    RunTool("new --type piano " + Path("piano.zin"), &status);
    ASSERT_EQ(status, 0);
    const std::string out =
        RunTool("edit " + Path("piano.zin") + " " + Path("out.zin") +
                    " --fill '0 0: n60+64 n62' --select 0-0:0-0 --saveas " + Path("selected.zin") +
                    " --cursor 0:0:0 --saveas " + Path("plain.zin"),
                &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(ReadAll(Path("selected.zin")), ReadAll(Path("plain.zin")));
}
