#pragma once
// The program's folder and the file dialogs for the program's own files. The locator keeps its own
// current folder (the folder its dialogs open in); the process's current directory is never used
// or changed. Paths use "/".
#include "foundation/FileSpec.h"
#include "platform/WinTypes.h"

#include <string>

class CFileLocator
{
public:
    CFileLocator();

    // The process's current directory becomes the program folder (construction time).
    void SaveCurrentFolder();
    // The program folder becomes the folder of the program's file. Its case is kept: file names
    // are case-sensitive here.
    void InitProgramFolder(HINSTANCE instance);
    // Sets the program folder (and makes it current).
    void SetProgramFolder(const char* folder);
    const char* GetProgramFolder() const { return m_defaults.path; }
    // The folder that EnterFolder made current (the program folder at first).
    const std::string& GetCurrentFolder() const { return m_currentFolder; }

    // Copies the defaults into spec: the program folder as path, an empty title.
    void GetDefaultSpec(TFileSpec& spec) const;
    // Appends "/" and the name to the spec's path; false (unchanged) when it does not fit.
    static bool AppendToPath(TFileSpec& spec, const char* name);
    // Creates the sub-folder of the program folder; true on success.
    bool CreateSubfolder(const char* name) const;
    // Resets the working spec, then makes the folder current; when it does not exist and create is
    // set, creates it under the program folder and tries once more. True when it became current.
    bool EnterFolder(const char* path, bool create);
    // Makes the working spec's folder (the program folder after a reset) current again.
    bool EnterSpecFolder();

    // Appends "." and the extension unless the path already ends in it (without regard to case,
    // and only when the path is longer than the extension plus one character). Empty path or
    // extension: unchanged. The path buffer holds at least 260 bytes; a result that would not fit
    // leaves it unchanged.
    static void EnsureExtension(char* path, const char* extension);
    // Cuts text at the first occurrence of part (unchanged when part does not occur).
    static void CutAt(char* text, const char* part);

    // The file-open dialog (file must exist): texts by string id, 0 for none. Cancel returns false
    // with spec unchanged; OK fills title and path and ensures the extension.
    bool AskOpenFile(TFileSpec& spec, int titleId, int filterId, int extensionId);
    // The file-save dialog, starting with the spec's title as file name; asks before overwriting.
    bool AskSaveFile(TFileSpec& spec, int titleId, int filterId, int extensionId);

private:
    bool AskFile(bool save, TFileSpec& spec, int titleId, int filterId, int extensionId);
    void ResetWorking() { m_working = m_defaults; }

    TFileSpec m_working;  // reset from the defaults by the folder operations
    TFileSpec m_defaults; // path: the program folder; title empty
    std::string m_currentFolder;
};

// The program-wide locator.
extern CFileLocator gFileLocator;
