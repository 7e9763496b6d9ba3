/*
 * Tests how settings are stored and read back through the key wrapper and the profile helpers,
 * using a temporary file. The fixture selects that file before each test and deletes it
 * afterwards. Tests that check persistence write values, call Reopen and then read, so the values
 * have to survive a flush and a new selection of the file.
 */
#include "foundation/Profile.h"
#include "foundation/RegKeyBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Starts each test with no settings file on disk, so values left by an earlier run cannot hide a
// missing default.
class Settings : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = "/tmp/zin-settings-test-" + std::to_string(getpid()) + ".ini";
        std::remove(m_file.c_str());
        SetSettingsFile(m_file);
    }
    void TearDown() override
    {
        SetSettingsFile(std::string());
        std::remove(m_file.c_str());
    }
    // Flushes first, so that the pending writes are in the file by the time it is selected again.
    void Reopen()
    {
        FlushSettings();
        SetSettingsFile(m_file);
    }

    std::string m_file;
};

const char kRoot[] = "Software\\Quorvanex\\Zinfonia Demo\\3.0";

} // namespace

TEST_F(Settings, KeyWrapperRoundTrips)
{
    {
        // With 1 as third argument a missing key is created, with 0 only an existing one opens.
        // The last argument selects the hive: -1 and -2 are separate ones, -4 is refused. The
        // inner scope ends this key's life before the file is reopened.
        CRegKeyBase key(kRoot, "Preferences", 1, -2);
        ASSERT_TRUE(key.IsOpen());
        key.WriteInt("Zoom", -150);
        key.WriteString("Name", "Brevalt New");
        const unsigned char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        key.WriteBinary("Window", bytes, sizeof bytes);
    }
    Reopen();
    CRegKeyBase key(kRoot, "Preferences", 0, -2);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.ReadInt("Zoom", 100), -150);
    EXPECT_EQ(key.ReadInt("Missing", 100), 100);
    EXPECT_EQ(key.ReadInt("Name", 100), 100); // not a REG_DWORD

    char buffer[32];
    // The result is the text length without the terminator, so "Brevalt New" gives 11 but needs 12
    // bytes.
    EXPECT_EQ(key.ReadString("Name", "dflt", buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "Brevalt New");
    EXPECT_EQ(key.ReadString("Name", "dflt", buffer, 11), 4); // does not fit with its terminator
    EXPECT_STREQ(buffer, "dflt");
    // The default is cut when it is too long itself: 4 bytes hold 3 characters and the terminator.
    EXPECT_EQ(key.ReadString("Name", "a long default", buffer, 4), 3);
    EXPECT_STREQ(buffer, "a l");
    std::string text;
    key.ReadCString("Name", "dflt", text);
    EXPECT_EQ(text, "Brevalt New");
    key.ReadCString("Missing", "dflt", text);
    EXPECT_EQ(text, "dflt");

    unsigned char read[10] = {};
    EXPECT_EQ(key.ReadBinary("Window", read, 10), 10);
    EXPECT_EQ(read[9], 10);
    unsigned char small[8] = {};
    // The result is the stored size and not the bytes copied, so a caller has to compare it with
    // its own size before using the buffer.
    EXPECT_EQ(key.ReadBinary("Window", small, 8), 10); // size mismatch: nothing read
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(key.ReadBinary("Missing", small, 8), 0);
}

TEST_F(Settings, NoKeyMeansDefaultsAndNoWrites)
{
    CRegKeyBase missing(kRoot, "NotThere", 0, -2);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.ReadInt("X", 9), 9);
    char buffer[8];
    unsigned char bytes[4] = {};
    EXPECT_EQ(missing.ReadBinary("X", bytes, 4), 0);
    // A write through a key that did not open must simply return.
    missing.WriteInt("X", 1);
    EXPECT_EQ(missing.ReadString("X", "d", buffer, sizeof buffer), 1);

    CRegKeyBase badHive(kRoot, "Preferences", 1, -4);
    EXPECT_FALSE(badHive.IsOpen());

    // Hives are separate.
    { CRegKeyBase machine(kRoot, "Shared", 1, -1); machine.WriteInt("V", 5); }
    CRegKeyBase user(kRoot, "Shared", 0, -2);
    EXPECT_FALSE(user.IsOpen());
    CRegKeyBase machine(kRoot, "Shared", 0, -1);
    EXPECT_EQ(machine.ReadInt("V", 0), 5);
}

TEST_F(Settings, ProfileHelpers)
{
    EXPECT_EQ(ReadProfileIntValue("Toolbars", "Visible", 3), 3);
    WriteProfileIntValue("Toolbars", "Visible", 0);
    WriteProfileText("Recent", "File1", "/home/user/song.zin");
    Reopen();
    // The stored 0 must not be mistaken for a missing value, which would give 3.
    EXPECT_EQ(ReadProfileIntValue("Toolbars", "Visible", 3), 0);
    char buffer[64] = "default";
    ReadProfileText("Recent", "File1", buffer);
    EXPECT_STREQ(buffer, "/home/user/song.zin");
    char small[6] = "dflt";
    ReadProfileText("Recent", "File1", small);
    // Unlike ReadString, this helper cuts a text that is too long: 5 characters and the terminator
    // fill the 6 bytes.
    EXPECT_STREQ(small, "/home");
    char keep[16] = "unchanged";
    // For a missing entry the previous content of the buffer serves as the default.
    ReadProfileText("Recent", "File9", keep);
    EXPECT_STREQ(keep, "unchanged");
}

TEST_F(Settings, DamagedOrMissingFileGivesDefaults)
{
    {
        std::ofstream out(m_file, std::ios::binary);
        // The second line names the right value but has no digits after "dword:", and the rest is
        // no valid entry at all, so reading must fall back to 100.
        out << "\xff\xfe[HKEY_CURRENT_USER]\nSoftware/Quorvanex/Zinfonia%20Demo/3.0/P/Zoom=dword:\n"
               "[[[[\n===\n\x01\x02\x03";
    }
    SetSettingsFile(m_file);
    EXPECT_EQ(ReadProfileIntValue("P", "Zoom", 100), 100);
    SetSettingsFile("/nonexistent-folder/zin.ini");
    EXPECT_EQ(ReadProfileIntValue("P", "Zoom", 100), 100);
    char buffer[8] = "dflt";
    ReadProfileText("P", "Name", buffer);
    EXPECT_STREQ(buffer, "dflt");
}
