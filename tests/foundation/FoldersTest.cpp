/*
 * Exercises the path, folder, dialog, version information and display helpers with real
 * directories, queued dialog answers and a recording device context. A file spec starts from the
 * locator's program folder, is extended and entered, and in the dialog test takes over the title
 * and path of the chosen file. Answers have to be queued before the call that consumes them. The
 * recorded requests are shared state, so the dialog test clears them at its start and end.
 */
#include "foundation/FileLocator.h"
#include "foundation/VersionInfo.h"
#include "foundation/Window.h"
#include "platform/FileDialog.h"
#include "platform/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(FileLocator, EnsureExtension)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // An extension counts only with its dot and at least one character before it, so "songzin" and
    // ".zin" both gain another ".zin", while "SONG.ZIN" matches regardless of case. An empty path
    // or an empty extension leaves the path alone.
    const Case kCases[] = {
        {"song", "zin", "song.zin"}, {"song.txt", "zin", "song.txt.zin"},
        {"SONG.ZIN", "zin", "SONG.ZIN"}, {"x.zin", "zin", "x.zin"},
        {"zin", "zin", "zin.zin"}, {".zin", "zin", ".zin.zin"},
        {"", "zin", ""}, {"song", "", "song"}, {"songzin", "zin", "songzin.zin"},
    };
    for (const Case& c : kCases) {
        char path[260];
        std::strcpy(path, c.path);
        CFileLocator::EnsureExtension(path, c.extension);
        EXPECT_STREQ(path, c.expected) << c.path << " " << c.extension;
    }
    char full[260];
    // 258 characters plus ".zin" and the terminator need 263 bytes, three more than the buffer
    // has, so the path must come back unchanged.
    std::memset(full, 'a', 258);
    full[258] = '\0';
    CFileLocator::EnsureExtension(full, "zin"); // would not fit
    EXPECT_EQ(std::strlen(full), 258u);
}

TEST(FileLocator, CutAt)
{
    char text[32] = "name.zin";
    CFileLocator::CutAt(text, ".zin");
    EXPECT_STREQ(text, "name");
    // Text that does not occur cuts nothing.
    CFileLocator::CutAt(text, ".lib");
    EXPECT_STREQ(text, "name");
}

TEST(FileLocator, FoldersBelowTheProgramFolder)
{
    // The process id keeps test runs that happen at the same time out of each other's folders.
    fs::path base = fs::temp_directory_path() / ("zin-locator-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    std::string cwd = fs::current_path().string();

    CFileLocator locator;
    locator.SetProgramFolder(base.c_str());
    TFileSpec spec;
    locator.GetDefaultSpec(spec);
    EXPECT_STREQ(spec.path, base.c_str());
    EXPECT_STREQ(spec.title, "");
    ASSERT_TRUE(CFileLocator::AppendToPath(spec, "Templates"));
    EXPECT_EQ(std::string(spec.path), base.string() + "/Templates");

    // The flag decides what happens to a missing folder: with false the call fails because
    // Templates does not exist yet, with true it creates the directory and makes it the current
    // folder.
    EXPECT_FALSE(locator.EnterFolder(spec.path, false));
    EXPECT_TRUE(locator.EnterFolder(spec.path, true));
    EXPECT_TRUE(fs::is_directory(base / "Templates"));
    EXPECT_EQ(locator.GetCurrentFolder(), spec.path);
    EXPECT_FALSE(locator.EnterFolder("/no/such/folder", true)); // not below the program folder
    // The current folder is still Templates here, as the refused call did not change it, so this
    // call has to move back to the program folder.
    EXPECT_TRUE(locator.EnterSpecFolder());
    EXPECT_EQ(locator.GetCurrentFolder(), base.string());
    EXPECT_EQ(fs::current_path().string(), cwd); // the process's folder is left alone
    fs::remove_all(base);
}

TEST(FileLocator, Dialogs)
{
    CFileLocator locator;
    locator.SetProgramFolder("/tmp");
    TFileSpec spec {};
    std::strcpy(spec.title, "Untitled");
    std::strcpy(spec.path, "/tmp/Untitled");

    ClearRecordedFileDialogs();
    // An empty answer stands for a cancelled dialog.
    QueueFileDialogAnswer(std::nullopt);
    // The ids select title, filter and default extension in that order: 3501 is the filter text
    // checked below, and 3504 in the save call gives the title.
    EXPECT_FALSE(locator.AskOpenFile(spec, 0, 3501, 3502));
    EXPECT_STREQ(spec.path, "/tmp/Untitled"); // cancel changes nothing

    // The answer has no extension, so the default "lib" is added to the path while the title keeps
    // the bare name.
    QueueFileDialogAnswer(std::string("/tmp/Libraries/Strings"));
    ASSERT_TRUE(locator.AskOpenFile(spec, 0, 3501, 3502));
    EXPECT_STREQ(spec.title, "Strings");
    EXPECT_STREQ(spec.path, "/tmp/Libraries/Strings.lib");

    QueueFileDialogAnswer(std::string("/tmp/out.zin"));
    ASSERT_TRUE(locator.AskSaveFile(spec, 3504, 0, 0));
    EXPECT_STREQ(spec.path, "/tmp/out.zin");

    const auto& requests = GetRecordedFileDialogs();
    // The cancelled dialog is recorded too, which makes index 1 the accepted open and index 2 the
    // save.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[1].save);
    EXPECT_EQ(requests[1].filter, "Library Files (*.lib)|*.lib||");
    EXPECT_EQ(requests[1].defaultExtension, "lib");
    EXPECT_EQ(requests[1].flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_SHOWHELP);
    EXPECT_EQ(requests[1].folder, "/tmp");
    EXPECT_TRUE(requests[2].save);
    EXPECT_EQ(requests[2].title, "Templates");
    // The save dialog proposes the name that the open call before it left in the spec, so the
    // order of the two calls matters.
    EXPECT_EQ(requests[2].fileName, "Strings");
    EXPECT_EQ(requests[2].flags,
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP);
    ClearRecordedFileDialogs();
}

TEST(ProgramPath, FolderAndFileBesideTheProgram)
{
    struct Case {
        const char* path;
        const char* folder;
    };
    // A file directly below the root keeps the slash as its folder, whereas a name without a slash
    // has no folder and becomes empty.
    const Case kCases[] = {
        {"/zinfonia", "/"}, {"/opt/zin/zinfonia", "/opt/zin"}, {"zinfonia", ""}, {"/", "/"},
    };
    for (const Case& c : kCases) {
        char path[64];
        std::strcpy(path, c.path);
        CutToFolder(path);
        EXPECT_STREQ(path, c.folder) << c.path;
    }
    char folder[260];
    // A null file name asks for the folder alone.
    ASSERT_TRUE(GetProgramPath(GetProgramInstance(), folder, sizeof folder, nullptr));
    EXPECT_TRUE(fs::is_directory(folder));
    char file[260];
    ASSERT_TRUE(GetProgramPath(GetProgramInstance(), file, sizeof file, "MASTER.INS"));
    EXPECT_EQ(std::string(file), std::string(folder) + "/MASTER.INS");
    char tiny[8];
    // "MASTER.INS" with its terminator takes 11 bytes, so 8 cannot hold it even without a folder,
    // and the call has to report failure.
    EXPECT_FALSE(GetProgramPath(GetProgramInstance(), tiny, sizeof tiny, "MASTER.INS"));

    CFileLocator locator;
    locator.InitProgramFolder(GetProgramInstance());
    EXPECT_STREQ(locator.GetProgramFolder(), folder);
}

TEST(Display, ColoursAndWorkArea)
{
    EXPECT_GE(GetDisplayColors(), 2);
    // Exactly 256 colours already count as many.
    EXPECT_EQ(HasManyColors(), GetDisplayColors() >= 256);
    RECT area {};
    GetWorkArea(area);
    EXPECT_GT(area.right - area.left, 0);
    EXPECT_GT(area.bottom - area.top, 0);
}

TEST(VersionInfo, StandardValues)
{
    CVersionInfo info;
    info.Load();
    ASSERT_GT(info.GetSize(), 0);
    EXPECT_STREQ(info.GetTranslation(), "040904e4");
    EXPECT_EQ(info.GetFixedLength(), 52u);
    char buffer[64];
    uint32_t length = sizeof buffer;
    ASSERT_TRUE(info.GetString("ProductName", buffer, length));
    EXPECT_STREQ(buffer, "Zinfonia");
    // The length goes in as the buffer size and comes back as the bytes copied, here the 8 letters
    // of "Zinfonia" plus the terminator.
    EXPECT_EQ(length, 9u);
    length = 3; // only as much as asked for
    // The fill character makes a write beyond the three requested bytes visible in buffer[3].
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_TRUE(info.GetString("ProductVersion", buffer, length));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(buffer[3], 'x');
    for (const char* name : {"CompanyName", "FileDescription", "LegalCopyright", "FileVersion"}) {
        length = sizeof buffer;
        EXPECT_TRUE(info.GetString(name, buffer, length)) << name;
    }
    length = 17;
    EXPECT_FALSE(info.GetString("Comments", buffer, length));
    // A failed lookup leaves the caller's length as it was.
    EXPECT_EQ(length, 17u);
    info.Free();
    EXPECT_EQ(info.GetSize(), 0);
    EXPECT_FALSE(info.GetString("ProductName", buffer, length));
}

#include "platform/gdi/RecordingDC.h"

TEST(Display, GradientRowByRow)
{
    ASSERT_TRUE(HasManyColors());
    CRecordingDC dc;
    dc.SetBkColor(RGB(1, 2, 3));
    FillGradient(&dc, RECT {0, 10, 20, 14}, RGB(0, 0, 0), RGB(200, 100, 40), kNoFlatColor);
    const auto& records = dc.GetRecords();
    ASSERT_EQ(records.size(), 4u);
    // Row n of the 4 takes start + (end - start) * n / 4, so red runs through 0, 50, 100 and 150,
    // and the end value 200 is not reached.
    const COLORREF expected[] = {RGB(0, 0, 0), RGB(50, 25, 10), RGB(100, 50, 20), RGB(150, 75, 30)};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(records[n].kind, TDrawRecord::kFillRect);
        EXPECT_EQ(records[n].rect, (RECT {0, 10 + n, 20, 11 + n}));
        EXPECT_EQ(records[n].fillColor, expected[n]) << n;
    }
    // The background colour set before the fill must survive it.
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
}
