/*
 * Checks the registry calls that keep their values in a settings file. Values are set through key
 * handles into a store that FlushSettings writes out and SetSettingsFile reads in again. The tests
 * cover round trips of each value type used, missing entries, short buffers, a damaged file and
 * deletion. The store is shared by the whole process, so the fixture points it at a file of its
 * own before each test and away from it afterwards.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Each test works on a settings file of its own.
class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = "/tmp/zin-registry-test-" + std::to_string(getpid()) + ".ini";
        // A file left by an earlier run with the same process number would bring in old values, so
        // it goes before the store reads it.
        std::remove(m_file.c_str());
        SetSettingsFile(m_file);
    }
    void TearDown() override
    {
        SetSettingsFile(std::string());
        std::remove(m_file.c_str());
    }

    std::string m_file;
};

const char kPrefs[] = "Software\\Quorvanex\\Zinfonia Demo\\3.0\\Preferences";

} // namespace

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kPrefs, &key), ERROR_SUCCESS);
    int32_t number = -123456;
    // Characters that a text file could trip over: one beyond ASCII, quotes, a slash and a
    // backslash. The comma also ends the hex escape, which would otherwise take in any hex digits
    // that followed.
    const char text[] = "caf\xe9, \"quoted\" / back\\slash";
    // A zero, an equals sign and a line break must not end the value early.
    const unsigned char bytes[] = {0, 1, 0xFF, 0x80, '=', '\n'};
    EXPECT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
        ERROR_SUCCESS);
    // The size includes the terminating null, and the same size is expected back. The slash in the
    // value's name must not be taken for a step in the key's path.
    EXPECT_EQ(RegSetValueExA(key, "Text/Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                  sizeof text),
        ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "Bytes", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    RegCloseKey(key);
    // The flush has to come first: reading the file again before it would miss the values just
    // set.
    FlushSettings();
    SetSettingsFile(m_file); // read back from the file

    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kPrefs, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 4;
    int32_t readNumber = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Number", nullptr, &type, reinterpret_cast<BYTE*>(&readNumber),
                  &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(readNumber, number);

    // With no buffer the call only reports the size, 28 bytes here; that size then serves as the
    // buffer size in the next call.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Text/Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof text);
    char readText[64] = {};
    EXPECT_EQ(RegQueryValueExA(key, "Text/Name", nullptr, &type, reinterpret_cast<BYTE*>(readText),
                  &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(readText, text);

    unsigned char readBytes[6] = {};
    size = sizeof readBytes;
    EXPECT_EQ(RegQueryValueExA(key, "Bytes", nullptr, &type, readBytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::memcmp(readBytes, bytes, sizeof bytes), 0);
    RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValues)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Nobody", &key), ERROR_FILE_NOT_FOUND);
    // A failed open leaves no handle to close.
    EXPECT_EQ(key, nullptr);
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Empty", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // A created key exists without values, in its own hive only.
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Empty", &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "None", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The same path under the other hive is a different key.
    EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Empty", &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, SmallBufferAsksForMore)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kPrefs, &key), ERROR_SUCCESS);
    RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 7);
    char buffer[4];
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_MORE_DATA);
    // The buffer holds 4 bytes; the call fails but reports the full need, six letters and the
    // null, so a caller can try again with enough room.
    EXPECT_EQ(size, 7u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedFileGivesMissingValues)
{
    {
        std::ofstream out(m_file, std::ios::binary);
        // Broken names and brackets, a dword that is no hex number and a binary value that cannot
        // be decoded.
        out << "[HKEY_CURRENT_USER\x01\xff\n=\n\n[[[\nSoftware/X/Number=dword:zz\n"
               "Software/X/Blob=binary:@@@\n\x00\x00garbage";
    }
    SetSettingsFile(m_file);
    HKEY key = nullptr;
    // Whether the key exists after such a file is left open; if it does, neither value may be
    // readable.
    if (RegOpenKeyA(HKEY_CURRENT_USER, "Software\\X", &key) == ERROR_SUCCESS) {
        DWORD size = 0;
        EXPECT_NE(RegQueryValueExA(key, "Number", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        EXPECT_NE(RegQueryValueExA(key, "Blob", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The store still works.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kPrefs, &key), ERROR_SUCCESS);
    int32_t v = 7;
    EXPECT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    HKEY key = nullptr;
    // Creates the parent on the way, which is the key deleted below.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Gone\\Sub", &key), ERROR_SUCCESS);
    int32_t v = 1;
    RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
    EXPECT_EQ(RegDeleteValueA(key, "V"), ERROR_SUCCESS);
    // A second delete finds nothing and says so.
    EXPECT_EQ(RegDeleteValueA(key, "V"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // Takes the subkeys along, whereas the Windows call of this name refuses a key that still has
    // some.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Gone"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Gone\\Sub", &key), ERROR_FILE_NOT_FOUND);
}
