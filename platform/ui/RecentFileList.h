#pragma once
// The list of files last opened or saved under a new name, newest first, as the File menu shows
// it in place of its "Recent File" item. It is kept in the settings under a key of its own
// (values "File1", "File2", ...).
//
// What holds: no file is listed twice (names compare as the same file when they lead to it); the
// list never holds more than its size; a settings value that is empty or too long is skipped.
#include "platform/ui/UiDefs.h"

#include <string>
#include <vector>

class CCmdUI;

class CRecentFileList
{
public:
    // The menu commands of the entries: the first stands for the item "Recent File" while the
    // list is empty.
    static constexpr UINT kFirstCommand = 57616;
    static constexpr UINT kLastCommand = 57631;
    static constexpr int kMaxSize = int(kLastCommand - kFirstCommand + 1);

    // A list of at most size files (1 to kMaxSize), kept under the settings key (a path below
    // HKEY_CURRENT_USER).
    CRecentFileList(int size, std::string keyPath);

    // The file becomes the first entry (moved up when it is listed already).
    void Add(const std::string& path);
    void Remove(int index);
    int GetCount() const { return int(m_files.size()); }
    const std::string& operator[](int index) const { return m_files[std::size_t(index)]; }
    int GetSize() const { return m_size; }

    void ReadList();
    void WriteList() const;

    // The menu text of an entry: its number as the mnemonic, then the path ("&1 /home/a.zin"),
    // an "&" in the path doubled.
    std::string GetMenuText(int index) const;
    // Brings the menu up to date, the request standing on the first entry's item: the entries
    // take its place (the request is left on the last of them), or the item "Recent File" stays,
    // greyed, while the list is empty. Without a menu (a key or a button asking) the request is
    // enabled while its entry exists.
    void UpdateMenu(CCmdUI* cmdUI) const;

private:
    int m_size;
    std::string m_keyPath;
    std::vector<std::string> m_files;
    // The text of the menu's own item, put back when the list is empty again.
    mutable std::string m_emptyText;
};
