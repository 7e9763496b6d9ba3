/*
 * Keeps the most recently used files, newest first, stores them as numbered registry values and
 * shows them as a run of menu commands. ReadList and WriteList exchange the whole list with the
 * key, while Add and Remove change memory alone, so changes last only after WriteList. UpdateMenu
 * replaces the run of list items each time it is called for the menu, and puts a disabled
 * placeholder there when the list is empty.
 */
#include "platform/ui/RecentFileList.h"

#include "platform/Registry.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::size_t kMaxPathLength = 4096; // bytes; a longer settings value is no file name

std::string ValueName(int index)
{
    // Values count from 1: index 0 is "File1".
    return "File" + std::to_string(index + 1);
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    // weakly_canonical accepts paths whose last parts do not exist, so a deleted file can still be
    // matched. If either path fails to resolve, the two count as different.
    std::error_code errorA, errorB;
    const auto canonicalA = std::filesystem::weakly_canonical(a, errorA);
    const auto canonicalB = std::filesystem::weakly_canonical(b, errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

} // namespace

CRecentFileList::CRecentFileList(int size, std::string keyPath)
    : m_size(std::clamp(size, 1, kMaxSize)), m_keyPath(std::move(keyPath))
{
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // The old entry goes before the new one is put in front, so a repeated file moves up: A, B, C
    // with C added becomes C, A, B.
    std::erase_if(m_files, [&path](const std::string& file) { return SameFile(file, path); });
    m_files.insert(m_files.begin(), path);
    if (int(m_files.size()) > m_size)
        m_files.resize(std::size_t(m_size));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_files.erase(m_files.begin() + index);
}

void CRecentFileList::ReadList()
{
    m_files.clear();
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, m_keyPath.c_str(), &key) != ERROR_SUCCESS)
        return;
    for (int n = 0; n < m_size; ++n) {
        DWORD type = 0, size = 0;
        const std::string name = ValueName(n);
        // The call without a buffer asks for type and size only. Skipped values leave no gap: if
        // File1 is missing, File2 becomes entry 0.
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_SZ || size < 2 || size > kMaxPathLength)
            continue;
        std::string path(size, '\0');
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(path.data()), &size) != ERROR_SUCCESS)
            continue;
        path.resize(std::min<std::size_t>(size, path.size()));
        // Cuts at the first zero byte, which removes the stored terminator; left in, it would make
        // the path differ from the same path passed to Add.
        path.resize(std::strlen(path.c_str()));
        if (!path.empty() && std::none_of(m_files.begin(), m_files.end(), [&path](auto& file) {
                return SameFile(file, path);
            }))
            m_files.push_back(path);
    }
    RegCloseKey(key);
}

void CRecentFileList::WriteList() const
{
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, m_keyPath.c_str(), &key) != ERROR_SUCCESS)
        return;
    for (int n = 0; n < m_size; ++n) {
        const std::string name = ValueName(n);
        if (n < GetCount()) {
            const std::string& path = m_files[std::size_t(n)];
            RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           DWORD(path.size() + 1));
        } else {
            // Values past the end are removed, or a shortened list would bring old files back:
            // with size 4 and 2 files, File3 and File4 go.
            RegDeleteValueA(key, name.c_str());
        }
    }
    RegCloseKey(key);
}

// The digit becomes the mnemonic, and an ampersand in the path is doubled to show as itself:
// "R&D.txt" at index 0 gives "&1 R&&D.txt". The index must be below GetCount().
std::string CRecentFileList::GetMenuText(int index) const
{
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (char c : m_files[std::size_t(index)]) {
        if (c == '&')
            text += '&';
        text += c;
    }
    return text;
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) const
{
    CMenu* menu = cmdUI->m_pMenu;
    if (!menu || cmdUI->m_pSubMenu) {
        // With no menu items to rebuild, a command is just enabled when its entry exists:
        // kFirstCommand + 2 needs at least 3 files.
        cmdUI->Enable(int(cmdUI->m_nID - kFirstCommand) < GetCount());
        return;
    }
    const int first = int(cmdUI->m_nIndex);
    // The menu's own item is there the first time.
    if (m_emptyText.empty())
        m_emptyText = menu->GetMenuText(UINT(first), MF_BYPOSITION);
    // The items of the list (or the one item standing for it) go, the entries come.
    while (first < menu->GetMenuItemCount()) {
        // The run ends at the first item outside the list's command range, so whatever follows the
        // list in the menu stays.
        const UINT id = menu->GetMenuItemID(first);
        if (id < kFirstCommand || id > kLastCommand)
            break;
        menu->DeleteMenu(UINT(first), MF_BYPOSITION);
    }
    if (GetCount() == 0) {
        // The placeholder takes kFirstCommand so that the next update finds it in the range and
        // replaces it.
        menu->InsertCommand(first, kFirstCommand, m_emptyText.c_str());
        cmdUI->m_nIndexMax = UINT(menu->GetMenuItemCount());
        cmdUI->Enable(false);
        return;
    }
    for (int n = 0; n < GetCount(); ++n)
        menu->InsertCommand(first + n, kFirstCommand + UINT(n), GetMenuText(n).c_str());
    // Points at the last entry inserted, so a caller walking by index goes on behind the list:
    // first 5 with 3 files gives 7.
    cmdUI->m_nIndex = UINT(first + GetCount() - 1);
    cmdUI->m_nIndexMax = UINT(menu->GetMenuItemCount());
    cmdUI->Enable(true);
}
