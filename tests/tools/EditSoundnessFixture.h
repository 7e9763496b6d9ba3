#pragma once
// Edits through zintool edit on a copy of a new piano score (the score checker runs after every
// step of a test run): a fixture for the tests of what the steps leave in the score.
#include "ToolRun.h"
#include "model/ZinDoc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

class EditSoundnessFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("zintool-sound-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        const NewPianoScore& piano = Piano();
        ASSERT_EQ(piano.status, 0) << piano.out;
        std::filesystem::copy_file(piano.path, Path("piano.zin"));
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    // Runs the steps on the piano score (or the score given); the edited score, or null (with
    // the tool's output as a test failure) when the tool did not end well.
    std::unique_ptr<CZinDoc> Edit(const std::string& steps, const std::string& score = "piano.zin")
    {
        int status = -1;
        const std::string out =
            RunTool("edit " + Path(score) + " " + Path("out.zin") + " " + steps, &status);
        EXPECT_EQ(status, 0) << out;
        if (status != 0)
            return nullptr;
        auto doc = std::make_unique<CZinDoc>();
        if (!doc->OnOpenDocument(Path("out.zin").c_str()))
            return nullptr;
        return doc;
    }
    static std::string Command(int id) { return " --command " + std::to_string(id); }

    // Steps run on a score (the piano score's path, or a test file); each must end well.
    struct Case
    {
        const char* name;
        std::string score;
        std::string steps;
    };
    template <std::size_t N> void RunCases(const Case (&cases)[N])
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            int status = -1;
            const std::string out =
                RunTool("edit " + c.score + " " + Path("out.zin") + " " + c.steps, &status);
            EXPECT_EQ(status, 0) << out;
        }
    }

    std::filesystem::path m_folder;

private:
    // The new piano score every test starts from: zintool new makes it once for the test program's
    // run, and each test edits a copy of it.
    struct NewPianoScore
    {
        NewPianoScore()
            : path(std::filesystem::temp_directory_path() /
                   ("zintool-sound-" + std::to_string(getpid()) + "-piano.zin"))
        {
            out = RunTool("new --type piano " + path.string(), &status);
        }
        ~NewPianoScore()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        std::filesystem::path path;
        int status = -1;
        std::string out;
    };
    static const NewPianoScore& Piano()
    {
        static const NewPianoScore piano;
        return piano;
    }
};
