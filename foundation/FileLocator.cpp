/*
 * Keeps a program folder in m_defaults, a working spec reset from it, and a current folder in
 * which the dialogs open. Setting the program folder resets all three. EnterFolder resolves a path
 * against the program folder and moves the current folder only on success. The dialogs write to
 * the caller's spec only after a choice has been made and found to fit.
 */
#include "foundation/FileLocator.h"

#include "foundation/Strings.h"
#include "foundation/Window.h"
#include "platform/FileDialog.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

// Built during static initialization, so the program folder starts as the process's directory
// until InitProgramFolder or SetProgramFolder replaces it.
CFileLocator gFileLocator;

namespace {

// Cuts the text to size - 1 bytes and always terminates it; size must be at least 1. With size 4,
// "abcd" is stored as "abc".
void CopyText(char* dst, std::size_t size, const std::string& text)
{
    std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

CFileLocator::CFileLocator()
{
    std::memset(&m_working, 0, sizeof m_working);
    std::memset(&m_defaults, 0, sizeof m_defaults);
    SaveCurrentFolder();
}

void CFileLocator::SaveCurrentFolder()
{
    char folder[4096];
    // When getcwd fails the buffer's content cannot be relied on, so the program folder becomes
    // empty instead.
    if (!getcwd(folder, sizeof folder))
        folder[0] = '\0';
    SetProgramFolder(folder);
}

void CFileLocator::InitProgramFolder(HINSTANCE instance)
{
    char folder[sizeof m_defaults.path];
    // On failure the folder set earlier stays in force.
    if (GetProgramPath(instance, folder, sizeof folder, nullptr))
        SetProgramFolder(folder);
}

void CFileLocator::SetProgramFolder(const char* folder)
{
    CopyText(m_defaults.path, sizeof m_defaults.path, folder ? folder : "");
    m_defaults.title[0] = '\0';
    m_currentFolder = m_defaults.path;
    ResetWorking();
}

void CFileLocator::GetDefaultSpec(TFileSpec& spec) const
{
    spec = m_defaults;
}

bool CFileLocator::AppendToPath(TFileSpec& spec, const char* name)
{
    std::size_t length = strnlen(spec.path, sizeof spec.path);
    std::size_t nameLength = std::strlen(name);
    // The 1 is for the slash, and >= leaves a byte for the terminator: in 260 bytes the joined
    // path may have at most 259 characters.
    if (length + 1 + nameLength >= sizeof spec.path)
        return false;
    spec.path[length] = '/';
    std::memcpy(spec.path + length + 1, name, nameLength + 1);
    return true;
}

bool CFileLocator::CreateSubfolder(const char* name) const
{
    std::string path = std::string(m_defaults.path) + "/" + name;
    // mkdir also fails when the folder already exists, so false does not mean that it is absent.
    // EnterFolder tests for the folder before it calls this.
    return mkdir(path.c_str(), 0777) == 0;
}

bool CFileLocator::EnterFolder(const char* path, bool create)
{
    // The working spec is reset even when the call then fails; m_currentFolder is left alone until
    // the folder is known to exist.
    ResetWorking();
    std::string folder = path ? path : "";
    // A relative path is taken from the program folder, not from the process's directory: with
    // /opt/app, "Parts" becomes /opt/app/Parts.
    if (!folder.empty() && folder[0] != '/')
        folder = std::string(m_defaults.path) + "/" + folder;
    if (!IsFolder(folder)) {
        if (!create || folder.empty())
            return false;
        // The folder is made only below the program folder, one level deep.
        std::string base = std::string(m_defaults.path) + "/";
        // With the program folder /opt/app, /opt/app/Parts gives the name "Parts" and is created.
        // /opt/app/a/b gives "a/b", refused for its slash, and /tmp/x gives an empty name, refused
        // too.
        std::string name = folder.compare(0, base.size(), base) == 0 ? folder.substr(base.size())
                                                                     : std::string();
        if (name.empty() || name.find('/') != std::string::npos || !CreateSubfolder(name.c_str()))
            return false;
        if (!IsFolder(folder))
            return false;
    }
    m_currentFolder = folder;
    return true;
}

bool CFileLocator::EnterSpecFolder()
{
    if (!IsFolder(m_working.path))
        return false;
    m_currentFolder = m_working.path;
    return true;
}

void CFileLocator::EnsureExtension(char* path, const char* extension)
{
    if (!path || !extension || !*path || !*extension)
        return;
    std::size_t length = std::strlen(path);
    std::size_t extLength = std::strlen(extension);
    // For the extension "txt", "a.TXT" has 5 characters, more than 4, and a dot before its last
    // three, so it stays. ".txt" has only 4, counts as a bare name and becomes ".txt.txt".
    if (length > extLength + 1 && path[length - extLength - 1] == '.' &&
        strcasecmp(path + length - extLength, extension) == 0)
        return;
    if (length + 1 + extLength >= sizeof(TFileSpec::path))
        return;
    path[length] = '.';
    std::memcpy(path + length + 1, extension, extLength + 1);
}

void CFileLocator::CutAt(char* text, const char* part)
{
    if (!text || !part || !*part)
        return;
    if (char* at = std::strstr(text, part))
        *at = '\0';
}

bool CFileLocator::AskOpenFile(TFileSpec& spec, int titleId, int filterId, int extensionId)
{
    return AskFile(false, spec, titleId, filterId, extensionId);
}

bool CFileLocator::AskSaveFile(TFileSpec& spec, int titleId, int filterId, int extensionId)
{
    return AskFile(true, spec, titleId, filterId, extensionId);
}

// Shared by both dialogs. An id of 0 leaves that text at the request's default, and an extension
// id of 0 also skips the extension step at the end.
bool CFileLocator::AskFile(bool save, TFileSpec& spec, int titleId, int filterId, int extensionId)
{
    TFileDialogRequest request;
    request.save = save;
    if (titleId != 0)
        request.title = GetResString(titleId);
    if (filterId != 0)
        request.filter = GetResString(filterId);
    std::string extension = extensionId != 0 ? GetResString(extensionId) : std::string();
    request.defaultExtension = extension;
    request.folder = m_currentFolder;
    if (save) {
        // The read is bounded by the array, so a title without a terminator cannot run past it.
        request.fileName = std::string(spec.title, strnlen(spec.title, sizeof spec.title));
        request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP;
    } else {
        request.flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_SHOWHELP;
    }
    std::optional<std::string> chosen = RunFileDialog(request);
    if (!chosen || chosen->empty())
        return false;
    std::string path = *chosen;
    std::size_t slash = path.rfind('/');
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    // Tested before either copy, so a refused path leaves the caller's spec as it was.
    if (path.size() >= sizeof spec.path)
        return false; // a path the program's records cannot hold
    CopyText(spec.title, sizeof spec.title, title);
    CopyText(spec.path, sizeof spec.path, path);
    // Only the path gets the extension; the title was copied before this and keeps the name as the
    // dialog returned it.
    if (extensionId != 0)
        EnsureExtension(spec.path, extension.c_str());
    return true;
}
