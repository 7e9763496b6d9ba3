// The preferences record: defaults, what a stored record must be to be taken, and the round trip
// through the settings store.
#include "FontListScope.h"
#include "foundation/Profile.h"
#include "notation/Background.h"
#include "foundation/RegKeyBase.h"
#include "platform/Registry.h"
#include "editing/Preferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Points the settings store at a file of this process and installs a known font list, so that Load
// and Save touch no real settings and a font index means the same face in each test.
struct PreferencesFixture : testing::Test
{
    std::string file;
    // Optional so that a test can swap in another list halfway through, as after a font has been
    // removed.
    std::optional<CFontListScope> fonts; // sorted: Arial, Brevalt New, Times New Roman

    void SetUp() override
    {
        file = (std::filesystem::temp_directory_path() /
                ("zin-prefs-" + std::to_string(::getpid()) + ".ini"))
                   .string();
        // A file left by an earlier run would be loaded as a stored record, and the first-start
        // test needs none to exist.
        std::filesystem::remove(file);
        SetSettingsFile(file);
        fonts.emplace(std::vector<std::string>{"Arial", "Times New Roman", "Brevalt New"});
    }
    void TearDown() override
    {
        SetSettingsFile("");
        std::filesystem::remove(file);
        fonts.reset();
    }
    // Writes raw bytes under the name Load reads, going round Save, so that a test can store a
    // record of the wrong size or with contents Save would not be asked to write.
    void Store(const void* bytes, int size)
    {
        CRegKeyBase key(gRegistryRoot, "Preferences", 1, -2);
        key.WriteBinary("General", bytes, size);
    }
    // Copies the whole record out, so that a comparison covers each byte and not just the fields a
    // test thinks of.
    std::vector<uint8_t> Bytes(const TPreferences& prefs)
    {
        std::vector<uint8_t> bytes(sizeof(prefs));
        std::memcpy(bytes.data(), static_cast<const void*>(&prefs), sizeof(prefs));
        return bytes;
    }
};

TEST_F(PreferencesFixture, FirstStartHasTheDefaults)
{
    alignas(8) TPreferences prefs;
    // Nothing has been stored yet, so what follows are the defaults.
    prefs.Load();
    EXPECT_EQ(prefs.size, 8660);
    EXPECT_EQ(prefs.version, 256);
    EXPECT_EQ(prefs.countOffBars, 1);
    EXPECT_EQ(prefs.quantizeGrid, 5);
    EXPECT_EQ(int32_t{prefs.thruPatch}, -1); // a copy: the field is not 4-aligned
    EXPECT_EQ(prefs.background, 11);
    EXPECT_EQ(prefs.splitPoint, 60);
    EXPECT_EQ(prefs.accentClick.velocity, 120);
    EXPECT_EQ(prefs.normalClick.duration, 40);
    EXPECT_EQ(prefs.dynamicLevels[3], 60);
    EXPECT_EQ(int16_t{prefs.engraver.m_systemSpace}, 1080);
    EXPECT_EQ(int16_t{prefs.engraver.m_multiRestMaximum}, 16);
    const char* const kNames[] = {"Medium Allotments", "Chord Library (Times 12Pt)",
                                  "GM Drum Map",       "Expressions",
                                  "Orchestral",        "Guitar Frames"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(prefs.libraryNames[i], kNames[i]);
}

TEST_F(PreferencesFixture, SaveThenLoadGivesTheSameBytes)
{
    alignas(8) TPreferences prefs;
    prefs.Load();
    // Values that differ from the defaults, or a Load that found nothing would pass. They must
    // also be ones Load leaves alone: a countOffBars of 0, for example, would come back as 1.
    prefs.autoBeam = 0;
    prefs.countOffBars = 3;
    prefs.dynamicLevels[0] = 17;
    std::strcpy(prefs.documentFolder, "/home/user/Scores");
    prefs.engraver.m_staffSpace = 800;
    prefs.engraver.m_clefSize = 70;
    // The remainder by 3 keeps each index at 0, 1 or 2, the three installed faces; an index
    // without a face would come back as -1 and the bytes would differ.
    for (int style = 0; style < TPreferences::kTextStyles; ++style)
        prefs.textStyles[style] =
            TFontSpec{int16_t(style % 3), int16_t(8 + style), uint8_t(style % 4), 0};
    prefs.Save();
    alignas(8) TPreferences loaded;
    loaded.Load();
    EXPECT_EQ(Bytes(loaded), Bytes(prefs));
}

TEST_F(PreferencesFixture, LoadingMendsTheFieldsThatMustNotCarryOver)
{
    // A newly constructed record is sound, so this one is accepted as a whole and only the fields
    // set below are mended.
    alignas(8) TPreferences stored;
    stored.countOffBars = 0;
    stored.thruPatch = 12;
    stored.thruTranspose = 5;
    stored.engraver.m_firstSystemIndent = 99;
    stored.engraver.m_accidentalDistance = 0;
    // Clearing the first character makes the name empty, and an empty name gets its default back.
    stored.libraryNames[2][0] = 0;
    // Unlike the fields above, a valid background is kept, and Load also passes it on to
    // gBackground.
    stored.background = 4;
    Store(&stored, sizeof(stored));
    alignas(8) TPreferences prefs;
    prefs.Load();
    EXPECT_EQ(gBackground.GetCurrent(), 4); // the page background in use follows
    // gBackground is shared by the process and the fixture does not reset it.
    gBackground.SetCurrent(0);
    EXPECT_EQ(prefs.countOffBars, 1);
    EXPECT_EQ(int32_t{prefs.thruPatch}, -1); // a copy: the field is not 4-aligned
    EXPECT_EQ(prefs.thruTranspose, 0);
    EXPECT_EQ(int16_t{prefs.engraver.m_firstSystemIndent}, 1440);
    EXPECT_EQ(int16_t{prefs.engraver.m_accidentalDistance}, 1);
    EXPECT_STREQ(prefs.libraryNames[2], "GM Drum Map");
}

TEST_F(PreferencesFixture, UnsoundRecordsAreIgnoredAsAWhole)
{
    // Each case spoils one thing in a sound record, either a field or the number of bytes stored,
    // so a failure points to a single check.
    struct Case
    {
        const char* name;
        std::function<void(TPreferences&)> spoil;
        int storedSize;
    };
    // The record is 8660 bytes of version 256. An oldestReader of 257 therefore asks for a newer
    // program than this one, and stored sizes of 8659 and 8661 miss by one byte each way.
    const Case kCases[] = {
        {"empty value", [](TPreferences&) {}, 0},
        {"one byte short", [](TPreferences&) {}, 8659},
        {"one byte long", [](TPreferences&) {}, 8661},
        {"wrong size field", [](TPreferences& p) { p.size = 8000; }, 8660},
        {"newer layout", [](TPreferences& p) { p.oldestReader = 257; }, 8660},
        {"note-name index", [](TPreferences& p) { p.noteNames = 3; }, 8660},
        {"background index", [](TPreferences& p) { p.background = 14; }, 8660},
        {"quantize index", [](TPreferences& p) { p.quantizeGrid = 8; }, 8660},
        {"thru channel", [](TPreferences& p) { p.thruChannel = 16; }, 8660},
        {"click duration", [](TPreferences& p) { p.accentClick.duration = 0; }, 8660},
        {"measures per system", [](TPreferences& p) { p.engraver.m_measuresPerSystem = 0; }, 8660},
        {"systems per page", [](TPreferences& p) { p.engraver.m_systemsPerPage = -1; }, 8660},
        {"thru label unterminated", [](TPreferences& p) { std::memset(p.thruLabel, 'x', 32); },
         8660},
        {"library name unterminated",
         [](TPreferences& p) { std::memset(p.libraryNames[1], 'x', 256); }, 8660},
        {"folder too long", [](TPreferences& p) { std::memset(p.documentFolder, 'x', 300); }, 8660},
    };
    // The text-style fonts the program sets before loading: a refused record keeps them.
    const TFontSpec startUp{2, 12, 1, 0}; // Times New Roman, 12 points, bold
    for (const Case& c : kCases) {
        // Larger than the record, so that the case storing 8661 bytes reads a real zero byte past
        // its end.
        std::vector<uint8_t> bytes(8700, 0);
        alignas(8) TPreferences stored;
        stored.autoBeam = 0; // the mark that would show the record was taken
        c.spoil(stored);
        std::memcpy(bytes.data(), static_cast<const void*>(&stored), sizeof(stored));
        Store(bytes.data(), c.storedSize);
        alignas(8) TPreferences prefs;
        for (TFontSpec& style : prefs.textStyles)
            style = startUp;
        prefs.Load();
        // The stored record has 0 here, so 1 means that none of it was taken, not merely that the
        // spoiled field was replaced.
        EXPECT_EQ(prefs.autoBeam, 1) << c.name;
        EXPECT_EQ(prefs.size, 8660) << c.name;
        EXPECT_STREQ(prefs.libraryNames[1], "Chord Library (Times 12Pt)") << c.name;
        for (const TFontSpec& style : prefs.textStyles) {
            EXPECT_EQ(int16_t{style.font}, startUp.font) << c.name;
            EXPECT_EQ(int16_t{style.size}, startUp.size) << c.name;
            EXPECT_EQ(style.style, startUp.style) << c.name;
        }
    }
}

TEST_F(PreferencesFixture, TheLoadedPreferencesSupplyTheEngraverSettingsAtStartUp)
{
    // Loading gPreferences makes gEngraver point into it, so the old pointer is kept and put back
    // for later tests.
    TEngraverSettings* saved = gEngraver;
    gPreferences.Load();
    EXPECT_EQ(gEngraver, &gPreferences.engraver);
    // The store is empty, so this is the default.
    EXPECT_EQ(int16_t{gEngraver->m_measuresPerSystem}, 3);
    gEngraver = saved;
    gPreferences = TPreferences();
}

TEST_F(PreferencesFixture, FacesThatAreNotInstalledLoseTheirIndex)
{
    alignas(8) TPreferences prefs;
    prefs.Load();
    prefs.textStyles[4].font = 2; // Times New Roman
    prefs.textStyles[5].font = 1; // Brevalt New
    prefs.Save();
    // The old list is dropped before the new one is built. Sorted, it is Arial 0 and Brevalt New
    // 1, so Brevalt New keeps index 1 while Times New Roman, which was 2, has no place and loads
    // as -1.
    fonts.emplace(std::vector<std::string>{"Brevalt New", "Arial"}); // Times New Roman went
    alignas(8) TPreferences loaded;
    loaded.Load();
    EXPECT_EQ(int16_t{loaded.textStyles[4].font}, -1);
    EXPECT_EQ(int16_t{loaded.textStyles[5].font}, 1);
}

} // namespace
