/*
 * Gives every library test a temporary program folder and points the global file locator at it
 * before building the assembly. The helpers turn a bare file name into a path in that folder and
 * save, read or write raw bytes there, so a test can spoil a file and load it again. The locator
 * and the recorded message boxes outlive a test, so teardown restores the one and clears the
 * other.
 */
#pragma once
// The libraries as the program has them (the assembly's), with a program folder of their own
// whose "Libraries" folder starts empty, and helpers to read and write library files.
#include "foundation/Errors.h"
#include "foundation/FileLocator.h"
#include "libraries/Libraries.h"
#include "libraries/Library.h"
#include "platform/MessageBox.h"
#include "shell/Assembly.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TLibBytes = std::vector<unsigned char>;

class LibraryFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedFolder = gFileLocator.GetProgramFolder();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        m_folder = fs::temp_directory_path() / ("zin-libs-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "Libraries");
        gFileLocator.SetProgramFolder(m_folder.string().c_str());
        m_assembly = std::make_unique<CAssembly>();
        ClearRecordedMessageBoxes();
    }
    void TearDown() override
    {
        // The assembly goes first, while the locator and the folder it was built with still exist.
        m_assembly.reset();
        gFileLocator.SetProgramFolder(m_savedFolder.c_str());
        fs::remove_all(m_folder);
        ClearRecordedMessageBoxes();
    }
    CLibraries& Libs() { return *CLibraries::Get(); }
    std::string PathOf(const char* name) { return (m_folder / "Libraries" / name).string(); }
    TLibraryFile FileOf(const char* name)
    {
        TLibraryFile file{};
        std::snprintf(file.title, sizeof file.title, "%s", name);
        std::snprintf(file.path, sizeof file.path, "%s", PathOf(name).c_str());
        return file;
    }
    static TLibBytes ReadBytes(const TLibraryFile& file)
    {
        std::ifstream in(file.path, std::ios::binary);
        return TLibBytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const TLibraryFile& file, const TLibBytes& bytes)
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Saves the library and gives the file's bytes.
    TLibBytes SavedBytes(CLibrary& library, const char* name)
    {
        const TLibraryFile file = FileOf(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return one.
        EXPECT_TRUE(library.Save(file));
        return ReadBytes(file);
    }

    fs::path m_folder;
    std::string m_savedFolder;
    std::unique_ptr<CAssembly> m_assembly;
};
