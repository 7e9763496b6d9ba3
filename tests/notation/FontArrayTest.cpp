// The document font table: mapping stored indices to this machine's faces after reading, and
// collecting the faces in use before writing; its elements in the file.
#include "FakeFaces.h"
#include "notation/FontArray.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// This machine: 0 "Arial", 1 "Brevalt New", 2 "Times New Roman"; the music font is 1 and the
// fallback 2.
class FontArrayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_list.Build(FakeFaces({{"Times New Roman", kTrueTypeFontType},
                                {"Brevalt New", kTrueTypeFontType},
                                {"Arial", kTrueTypeFontType}}));
        m_savedList = gFontList;
        gFontList = &m_list;
        ASSERT_TRUE(InitFontChoices(m_list));
        ASSERT_EQ(gMusicFont.font, 1);
        ASSERT_EQ(gFallbackFont.font, 2);
    }
    void TearDown() override
    {
        gFontList = m_savedList;
        gFontsForSaving = false;
    }

    static TFontEntry Entry(int16_t font, const char* face)
    {
        TFontEntry entry{};
        entry.font = font;
        std::memcpy(entry.face, face, strnlen(face, sizeof(entry.face)));
        return entry;
    }

    CFontList m_list;
    CFontList* m_savedList = nullptr;
};

std::string FaceOf(const TFontEntry* entry)
{
    return std::string(entry->face, strnlen(entry->face, sizeof(entry->face)));
}

} // namespace

TEST_F(FontArrayTest, ReadingMapsStoredIndicesToThisMachine)
{
    struct Case
    {
        int16_t stored;
        const char* face;
        int16_t expected;
        const char* faceAfter;
    };
    // clang-format off
    const Case kCases[] = {
        {7, "Arial", 0, "Arial"}, // another machine's index
        {3, "Brevalt", 1, "Brevalt New"}, // the music family's old name
        {5, "Brevalt New", 1, "Brevalt New"},
        {4, "Garamond", 2, "Garamond"}, // missing face: the fallback
        {6, "arial", 2, "arial"}, // faces are compared exactly
    };
    // clang-format on
    for (const Case& c : kCases) {
        CFontArray table;
        table.Add(Entry(c.stored, c.face));
        int16_t index = c.stored;
        table.MapToSystemFont(index);
        EXPECT_EQ(index, c.expected) << c.face;
        EXPECT_EQ(FaceOf(table.GetElement(0)), c.faceAfter) << c.face;
        EXPECT_EQ(table.GetCount(), 1);
    }
}

TEST_F(FontArrayTest, MusicFamilyMapsEvenWithoutSuchAFace)
{
    ASSERT_EQ(m_list.FindFace("Brevalt", false), -1);
    CFontArray table;
    table.Add(Entry(0, "Brevalt"));
    int16_t index = 0;
    table.MapToSystemFont(index);
    EXPECT_EQ(index, gMusicFont.font);
}

TEST_F(FontArrayTest, IndexWithoutAnElementGetsOne)
{
    struct Case
    {
        bool saving;
        int16_t index;
        int16_t expected;
        const char* face;
    };
    // clang-format off
    const Case kCases[] = {
        {true, 0, 0, "Arial"}, // collecting: a valid index stays
        {true, 1, 1, "Brevalt New"},
        {true, 9, 2, "Times New Roman"}, // beyond the list: the fallback
        {true, -1, 2, "Times New Roman"}, // a style of no font: the fallback it reads back as
        {false, 0, 2, "Times New Roman"}, // reading: an unknown index is the fallback
    };
    // clang-format on
    for (const Case& c : kCases) {
        gFontsForSaving = c.saving;
        CFontArray table;
        int16_t index = c.index;
        table.MapToSystemFont(index);
        EXPECT_EQ(index, c.expected);
        ASSERT_EQ(table.GetCount(), 1);
        EXPECT_EQ(table.GetElement(0)->font, c.expected);
        EXPECT_EQ(FaceOf(table.GetElement(0)), c.face);
        // An element that kept its index (or that a style of no font took) is found the next
        // time.
        if (c.expected == c.index || c.index < 0) {
            int16_t again = c.index;
            table.MapToSystemFont(again);
            EXPECT_EQ(table.GetCount(), 1);
        }
    }
}

TEST_F(FontArrayTest, CollectingKeepsAMissingFaceUnmapped)
{
    gFontsForSaving = true;
    CFontArray table;
    table.Add(Entry(4, "Garamond"));
    int16_t index = 4;
    table.MapToSystemFont(index);
    EXPECT_EQ(index, -1);
}

TEST_F(FontArrayTest, FaceWithoutTerminatorIsReadWithinItsBytes)
{
    CFontArray table;
    TFontEntry entry{};
    entry.font = 3;
    std::memset(entry.face, 'A', sizeof(entry.face));
    table.Add(entry);
    int16_t index = 3;
    table.MapToSystemFont(index);
    EXPECT_EQ(index, gFallbackFont.font);
}

TEST_F(FontArrayTest, ElementsOutsideTheTableAreIgnored)
{
    CFontArray table;
    EXPECT_EQ(table.GetElement(0), nullptr);
    EXPECT_EQ(table.GetElement(-1), nullptr);
    table.SetCount(2);
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetElement(1)->font, 0);
    EXPECT_EQ(table.GetElement(2), nullptr);
}
