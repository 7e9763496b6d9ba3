// The editor's start-up, run as a separate process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(ZinfoniaStart, StopsWhenTheMusicFontIsMissing)
{
    // A copy of the program in a folder of its own has no font beside it.
    fs::path folder = fs::temp_directory_path() / ("zin-nofont-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path program = folder / "zinfonia";
    fs::copy_file(ZIN_EDITOR_PATH, program, fs::copy_options::overwrite_existing);
    std::string command = "QT_QPA_PLATFORM=offscreen ZIN_TEST_MODE=1 " + program.string() +
                          " >/dev/null 2>&1";
    int rc = std::system(command.c_str());
    fs::remove_all(folder);
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
}
