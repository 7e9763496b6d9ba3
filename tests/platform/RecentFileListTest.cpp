// The File menu's recent files: newest first, each file once, kept in the settings, and shown in
// the menu in place of its "Recent File" item.
#include "platform/Registry.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kKey = "Software\\ZinTest\\Recent File List";

std::vector<std::string> Files(const CRecentFileList& list)
{
    std::vector<std::string> files;
    for (int n = 0; n < list.GetCount(); ++n)
        files.push_back(list[n]);
    return files;
}

// The File menu's tail: the recent files' item between two separators, then Exit.
void FillFileMenu(CMenu& menu)
{
    menu.AppendCommand(57601, "&Open...");
    menu.AppendSeparator();
    menu.AppendCommand(CRecentFileList::kFirstCommand, "Recent File");
    menu.AppendSeparator();
    menu.AppendCommand(57665, "E&xit");
}

std::vector<std::string> Texts(const CMenu& menu)
{
    std::vector<std::string> texts;
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        std::string text = menu.GetMenuText(UINT(pos), MF_BYPOSITION);
        if (menu.GetMenuState(UINT(pos), MF_BYPOSITION) & MF_GRAYED)
            text += " (grey)";
        texts.push_back(text);
    }
    return texts;
}

class RecentFiles : public testing::Test
{
protected:
    void SetUp() override { RegDeleteKeyA(HKEY_CURRENT_USER, kKey.c_str()); }
    void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, kKey.c_str()); }
};

TEST_F(RecentFiles, NewestFirstEachOnceAtMostTheSize)
{
    CRecentFileList list(3, kKey);
    for (const char* path : {"/a.zin", "/b.zin", "/c.zin", "/a.zin", "/d.zin", "/tmp/../c.zin"})
        list.Add(path);
    EXPECT_EQ(Files(list), (std::vector<std::string>{"/tmp/../c.zin", "/d.zin", "/a.zin"}));

    // Kept in the settings; a value that is no file name is skipped.
    list.WriteList();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kKey.c_str(), &key), ERROR_SUCCESS);
    const DWORD number = 7;
    RegSetValueExA(key, "File2", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    RegCloseKey(key);
    CRecentFileList again(3, kKey);
    again.ReadList();
    EXPECT_EQ(Files(again), (std::vector<std::string>{"/tmp/../c.zin", "/a.zin"}));
}

TEST_F(RecentFiles, TheMenuShowsTheFilesInPlaceOfItsItem)
{
    CWinApp app;
    CFrameWnd frame;
    app.m_pMainWnd = &frame;
    CMenu menu;
    FillFileMenu(menu);
    // No list yet, then an empty one: the item stays, greyed.
    frame.OnInitMenuPopup(&menu);
    EXPECT_EQ(Texts(menu)[2], "Recent File (grey)");
    app.LoadStdProfileSettings(4, kKey);
    frame.OnInitMenuPopup(&menu);
    EXPECT_EQ(Texts(menu)[2], "Recent File (grey)");
    EXPECT_FALSE(frame.IsCommandEnabled(CRecentFileList::kFirstCommand));

    app.AddToRecentFileList("/scores/one.zin");
    app.AddToRecentFileList("/scores/R&B.zin");
    frame.OnInitMenuPopup(&menu);
    const std::vector<std::string> texts = Texts(menu);
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end() - 1),
              (std::vector<std::string>{"", "&1 /scores/R&&B.zin", "&2 /scores/one.zin", ""}));
    EXPECT_EQ(menu.GetMenuItemID(3), CRecentFileList::kFirstCommand + 1);
    EXPECT_TRUE(frame.IsCommandEnabled(CRecentFileList::kFirstCommand + 1));
    EXPECT_FALSE(frame.IsCommandEnabled(CRecentFileList::kFirstCommand + 2));

    // A file that cannot be opened (no document template here) leaves the list; the settings
    // follow at once.
    frame.OnCommand(CRecentFileList::kFirstCommand);
    frame.OnCommand(CRecentFileList::kFirstCommand);
    frame.OnInitMenuPopup(&menu);
    EXPECT_EQ(Texts(menu)[2], "Recent File (grey)");
    EXPECT_EQ(menu.GetMenuItemCount(), 5);
    CRecentFileList stored(4, kKey);
    stored.ReadList();
    EXPECT_EQ(stored.GetCount(), 0);
}

} // namespace
