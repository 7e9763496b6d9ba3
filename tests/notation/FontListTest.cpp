// The system font list: which faces it takes, its order, exact face lookup, the music font's
// TrueType rule and the private registration of the music font.
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "platform/Fonts.h"
#include "platform/gdi/Font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A machine with the given faces; the enumeration by name finds a face of exactly that name.
CFontList::TFaceEnumerator Machine(std::vector<TSystemFace> faces)
{
    // The faces are captured by value because the returned enumerator is called after the
    // parameter is gone.
    return [faces](const std::string& name) {
        if (name.empty())
            return faces;
        std::vector<TSystemFace> found;
        for (const TSystemFace& face : faces) {
            if (face.face == name)
                found.push_back(face);
        }
        return found;
    };
}

// Deliberately unsorted and with Arial twice, so that sorting and the removal of duplicates both
// have work to do. Sorted, the indices are Arial 0, Brevalt New 1, MS Sans Serif 2, Times New
// Roman 3 and Zapf 4, which the tests below rely on.
const std::vector<TSystemFace> kUsualMachine = {
    {"Times New Roman", kTrueTypeFontType}, {"Arial", kTrueTypeFontType},
    {"MS Sans Serif", kRasterFontType},     {"Brevalt New", kTrueTypeFontType},
    {"Arial", kTrueTypeFontType},           {"Zapf", kTrueTypeFontType},
};

std::string Face(const CFontList& list, int index)
{
    char buffer[LF_FACESIZE];
    list.GetFaceName(index, buffer);
    return buffer;
}

} // namespace

TEST(FontList, SortedByFaceEachFaceOnce)
{
    CFontList list;
    list.Build(Machine(kUsualMachine));
    ASSERT_EQ(list.GetCount(), 5);
    const char* expected[] = {"Arial", "Brevalt New", "MS Sans Serif", "Times New Roman", "Zapf"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Face(list, i), expected[i]);
    // The type has to move with its face when the list is sorted; this is the one raster face, so
    // a mix-up shows.
    EXPECT_EQ(list.GetEntry(list.FindFace("MS Sans Serif", false))->type, kRasterFontType);
}

// Without the fallback an unmatched name gives -1, and with it index 0, which is Arial here.
// "Brevalt" shows that a leading part of a name is no match, and an empty name is treated like an
// unknown one.
TEST(FontList, FindFaceIsCaseSensitive)
{
    CFontList list;
    list.Build(Machine(kUsualMachine));
    struct Case
    {
        const char* face;
        bool fallback;
        int16_t expected;
    };
    // clang-format off
    const Case kCases[] = {
        {"Zapf", false, 4},
        {"zapf", false, -1},
        {"zapf", true, 0},
        {"Brevalt New", false, 1},
        {"BREVALT NEW", false, -1},
        {"Brevalt", false, -1},
        {"", false, -1},
        {"", true, 0},
    };
    // clang-format on
    for (const Case& c : kCases)
        EXPECT_EQ(list.FindFace(c.face, c.fallback), c.expected) << c.face << " " << c.fallback;
    EXPECT_EQ(list.FindFace(nullptr, false), -1);
}

// The last row combines the device and TrueType bits and is accepted, so the rule tests the
// TrueType bit and does not compare the whole type.
TEST(FontList, MusicFontOnlyAsTrueType)
{
    struct Case
    {
        short musicType;
        bool inList;
    };
    // clang-format off
    const Case kCases[] = {
        {kTrueTypeFontType, true},
        {kRasterFontType, false},
        {kDeviceFontType, false},
        {kDeviceFontType | kTrueTypeFontType, true},
    };
    // clang-format on
    for (const Case& c : kCases) {
        CFontList list;
        // Times New Roman is present in each case, so the type of the music font alone decides
        // whether InitFontChoices succeeds.
        list.Build(Machine({{"Times New Roman", kTrueTypeFontType}, {"Brevalt New", c.musicType}}));
        EXPECT_EQ(list.FindFace("Brevalt New", false) >= 0, c.inList) << c.musicType;
        // Without the music font the start stops.
        EXPECT_EQ(InitFontChoices(list), c.inList) << c.musicType;
    }
}

TEST(FontList, MusicTemplateAsksForTrueTypeOutput)
{
    CFontList list;
    list.Build(Machine(kUsualMachine));
    const TFontLog* music = list.GetEntry(list.FindFace("Brevalt New", false));
    ASSERT_NE(music, nullptr);
    // In the Windows LOGFONT, 7 is OUT_TT_ONLY_PRECIS: the font mapper may choose among TrueType
    // fonts only, which keeps a raster or device font from replacing the music glyphs.
    EXPECT_EQ(music->logFont.lfOutPrecision, 7);
    EXPECT_STREQ(music->logFont.lfFaceName, "Brevalt New");
}

TEST(FontList, FontChoicesFollowTheStringTableFaces)
{
    CFontList list;
    list.Build(Machine(kUsualMachine));
    // This fills the global font specs with indices into this list. They mean nothing for another
    // list, so the faces below are looked up in the same one.
    ASSERT_TRUE(InitFontChoices(list));
    EXPECT_EQ(Face(list, gMusicFont.font), "Brevalt New");
    EXPECT_EQ(gMusicFont.size, 24);
    EXPECT_EQ(gMapDefaultFont.font, gMusicFont.font);
    EXPECT_EQ(Face(list, gTextFont.font), "Times New Roman");
    EXPECT_EQ(Face(list, gFallbackFont.font), "Times New Roman");
    EXPECT_EQ(Face(list, gUIFont.font), "MS Sans Serif");
    EXPECT_EQ(gUIFont.size, 9);
}

TEST(FontList, MissingTextFacesAreListedForTheFamilyThatStandsInAndNeverFallToTheMusicFont)
{
    // A machine without the Windows faces: the music font sorts first.
    const std::vector<TSystemFace> linuxMachine = {
        {"Brevalt New", kTrueTypeFontType},
        {"Nimbus Roman", kTrueTypeFontType},
        {"DejaVu Sans", kTrueTypeFontType},
    };
    struct Case
    {
        const char* name;
        bool withStandIn;
        const char* textFace;
    };
    // In the first case the face is listed under the name asked for, Times New Roman, although the
    // machine only has Nimbus Roman. In the second the sorted list is Brevalt New, DejaVu Sans,
    // Nimbus Roman, and the text fonts take index 1 because index 0 is the music font.
    const Case kCases[] = {
        {"the system matches a stand-in", true, "Times New Roman"},
        {"nothing stands in", false, "DejaVu Sans"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CFontList list;
        // The second argument of Build is asked which family the system would use for a missing
        // face; an empty string means that there is none.
        list.Build(Machine(linuxMachine), [&](const std::string& face) -> std::string {
            return c.withStandIn && face == "Times New Roman" ? "Nimbus Roman" : "";
        });
        ASSERT_TRUE(InitFontChoices(list));
        EXPECT_EQ(Face(list, gTextFont.font), c.textFace);
        EXPECT_EQ(Face(list, gFallbackFont.font), c.textFace);
        // The general fallback has to pass over the music font as well: a plain index 0 would give
        // Brevalt New on this machine and set text in music glyphs.
        EXPECT_NE(Face(list, list.FindFace("No Such Face", true)), "Brevalt New");
        EXPECT_EQ(Face(list, gMusicFont.font), "Brevalt New");
    }
}

TEST(FontList, CreateFontFromTheTemplate)
{
    CFontList list;
    list.Build(Machine(kUsualMachine));
    CFont font;
    // Index 0 is Arial. The size of 14 becomes the height -14, a character height in GDI's sign
    // rule, and the angle of 900 is in tenths of a degree, so the text runs at 90 degrees.
    ASSERT_TRUE(list.CreateFont(font, 0, 14, kFontStyleBold | kFontStyleItalic, 900));
    LOGFONT made{};
    ASSERT_TRUE(font.GetLogFont(&made));
    EXPECT_STREQ(made.lfFaceName, "Arial");
    EXPECT_EQ(made.lfHeight, -14);
    EXPECT_EQ(made.lfWidth, 0);
    EXPECT_EQ(made.lfWeight, 700);
    EXPECT_EQ(made.lfItalic, 1);
    EXPECT_EQ(made.lfUnderline, 0);
    EXPECT_EQ(made.lfEscapement, 900);
    CFont plain;
    ASSERT_TRUE(list.CreateFont(plain, 0, 10, kFontStyleUnderline, 0));
    ASSERT_TRUE(plain.GetLogFont(&made));
    // A style without bold leaves the weight at 0, GDI's "don't care", and does not ask for 400.
    EXPECT_EQ(made.lfWeight, 0);
    EXPECT_EQ(made.lfUnderline, 1);
    // An index past the end and a negative one are both refused, so the -1 of a failed FindFace
    // can be passed on without a check before the call.
    CFont none;
    EXPECT_FALSE(list.CreateFont(none, 99, 10, 0, 0));
    EXPECT_FALSE(list.CreateFont(none, -1, 10, 0, 0));
}

TEST(FontList, MusicFontRegistersPrivatelyAndEntersTheRealList)
{
    ASSERT_TRUE(RegisterMusicFont()) << GetMusicFontPath();
    EXPECT_TRUE(RegisterMusicFont()); // a second registration is harmless
    // Exactly one face is expected after two registrations, so registering again must not list the
    // font twice. The enumeration is case-sensitive like FindFace, as the lower-case name below
    // shows.
    std::vector<TSystemFace> found = EnumerateFontFaces("Brevalt New");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].type & kTrueTypeFontType);
    EXPECT_TRUE(EnumerateFontFaces("brevalt new").empty());

    CFontList list;
    // Without an enumerator Build reads the faces of the running system, which includes the music
    // font only because it was registered above.
    list.Build();
    EXPECT_GE(list.FindFace("Brevalt New", false), 0);
    EXPECT_TRUE(InitFontChoices(list));
}

// Registration comes first because the type of Brevalt New is looked up on the real machine, even
// though the list itself is built from given faces.
TEST(FontList, FacesListedWithoutTheirTypeAreTypedWhenAsked)
{
    // The machine's faces come without their types: an entry tells its type when it is asked
    // for, and the music face is typed before it is taken.
    ASSERT_TRUE(RegisterMusicFont());
    const std::vector<TSystemFace> machine = {
        {"Brevalt New", kUnknownFontType},
        {"No Such Face Here", kUnknownFontType},
        {"Times New Roman", kTrueTypeFontType},
    };
    CFontList list;
    // No family stands in for a missing face here, so the face that the machine lacks cannot
    // borrow a type from another one.
    list.Build(Machine(machine), [](const std::string&) { return std::string(); });
    const struct
    {
        const char* face;
        short type;
    } cases[] = {
        {"Brevalt New", kTrueTypeFontType},
        {"No Such Face Here", 0}, // the machine lacks it: no type bits
        {"Times New Roman", kTrueTypeFontType},
    };
    for (const auto& c : cases) {
        // An entry can still be of unknown type until GetEntry is called for it. Code that needs
        // the type has to go through GetEntry, which gives 0 for a face that was looked up and not
        // found, a different value from kUnknownFontType.
        const TFontLog* entry = list.GetEntry(list.FindFace(c.face, false));
        ASSERT_NE(entry, nullptr) << c.face;
        EXPECT_EQ(entry->type, c.type) << c.face;
    }

    // On this machine every entry tells a type, the family's own for the faces it has (a face
    // listed for the family standing in for it has that family's type).
    CFontList machineList;
    machineList.Build();
    for (int i = 0; i < machineList.GetCount(); ++i) {
        char face[LF_FACESIZE];
        machineList.GetFaceName(i, face);
        const short type = machineList.GetEntry(i)->type;
        EXPECT_NE(type, kUnknownFontType) << face;
        if (!EnumerateFontFaces(face).empty()) {
            EXPECT_EQ(type, GetFontFaceType(face)) << face;
        }
    }
}

// The three refusals differ: a path that does not exist, a path to a table instead of a font, and
// an empty path. Each has to return false.
TEST(FontList, MissingFontFileIsRefused)
{
    EXPECT_FALSE(RegisterFontFile("/nonexistent/BrevaltNew.ttf"));
    EXPECT_FALSE(RegisterFontFile(ZIN_SOURCE_DIR "/fonts/glyphs.tsv"));
    EXPECT_FALSE(RegisterFontFile(""));
}
