#pragma once
// The editor run as a separate process on a test script (ZIN_SCRIPT): a folder of its own holding
// a copy of the program with its music font and shipped instrument definitions, its own
// settings file and runtime folder, and the files the script reads and writes.
#include "foundation/Profile.h"
#include "model/NewScoreSettings.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawHead.h"
#include "platform/Registry.h"
#include "editing/Preferences.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class EditorScriptFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() /
                   ("zin-script-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "program");
        fs::create_directories(m_folder / "runtime");
        fs::permissions(m_folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        const fs::path editor(ZIN_EDITOR_PATH);
        // The program (large, with the sanitizers) is linked in where the file system allows,
        // and copied where not; the files beside it are copied, as the editor may write them.
        std::error_code linkFailed;
        fs::create_hard_link(editor, m_folder / "program" / "zinfonia", linkFailed);
        if (linkFailed)
            fs::copy_file(editor, m_folder / "program" / "zinfonia");
        fs::copy_file(editor.parent_path() / "BrevaltNew.ttf",
                      m_folder / "program" / "BrevaltNew.ttf");
        for (const char* shipped : {"MASTER.INS", "INSTRMAP.INI"})
            fs::copy_file(editor.parent_path() / shipped, m_folder / "program" / shipped);
        m_settings = (m_folder / "settings.ini").string();
        WriteSettings(false);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The preferences the editor starts with: the New Score dialog at start-up only when asked.
    void WriteSettings(bool newScoreAtStartup)
    {
        const std::string saved = GetSettingsFile();
        SetSettingsFile(m_settings);
        TPreferences preferences;
        preferences.newScoreAtStartup = newScoreAtStartup ? 1 : 0;
        preferences.Save();
        FlushSettings();
        SetSettingsFile(saved);
    }

    // A single-staff score saved as name; with a note, one quarter note starts its first bar.
    std::string WriteScore(const std::string& name, bool withNote = false)
    {
        TNewScoreSettings settings;
        settings.SetDefaults();
        settings.scoreType = kNewScoreSingleStaff;
        settings.instrument = 1;
        CZinDoc doc;
        EXPECT_TRUE(doc.CreateScore(settings));
        if (withNote) {
            CTrkBar& trkBar = *doc.GetScore().GetTrkBar(0, 0);
            trkBar.MakeCurrent();
            TScorePos entry;
            entry.noteValue = kValueQuarter;
            entry.playedDuration = 400;
            EXPECT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
        }
        EXPECT_TRUE(doc.OnSaveDocument(Path(name).c_str()));
        return Path(name);
    }

    // Runs the editor on the script; its exit status (-1 when it did not exit), with what it
    // wrote to standard error in m_errors.
    int Run(const std::string& script, const std::string& arguments = "")
    {
        std::ofstream(Path("script.txt")) << script;
        const std::string command =
            "QT_QPA_PLATFORM=offscreen ZIN_TEST_MODE=1 ZIN_SETTINGS_FILE='" + m_settings +
            "' XDG_RUNTIME_DIR='" + Path("runtime") + "' ZIN_SCRIPT='" + Path("script.txt") +
            "' timeout 300 '" + Path("program/zinfonia") + "' " + arguments + " >/dev/null 2>'" +
            Path("errors.txt") + "'";
        const int rc = std::system(command.c_str());
        m_errors = Read("errors.txt");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    std::filesystem::path m_folder;
    std::string m_settings;
    std::string m_errors;
};
