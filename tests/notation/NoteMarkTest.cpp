// A new mark's set-up by its code: lengths, the guitar palette's glyphs, symbols, the jazz marks'
// line styles and offsets, and the reference-side bit that survives.
#include "notation/FontChoices.h"
#include "notation/Note.h"
#include "notation/NoteMark.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Font choices and the jazz variant as a test sets them, put back afterwards.
class NoteMarkInit : public testing::Test
{
protected:
    // Each source gets its own font number (4, 7 and 11), so the font found in a mark tells which
    // setting Init took it from. The old values are saved before any is overwritten.
    void SetUp() override
    {
        m_music = gItemMusicFont;
        m_tablature = gTablatureFont;
        m_symbol = gSymbolFont;
        m_variant = gJazzVariant;
        gItemMusicFont = {4, 24, 0, 0};
        // Size 9 and bold differ from the plain 12 points expected of the marks, which shows that
        // only the face is taken from this setting.
        gTablatureFont = {7, 9, kFontStyleBold, 0};
        gSymbolFont = {{11, 18, kFontStyleItalic, 0}, 0x41};
        gJazzVariant = 3;
    }
    // The test framework runs this after a failed assertion too, so the changed globals do not
    // leak into other tests.
    void TearDown() override
    {
        gItemMusicFont = m_music;
        gTablatureFont = m_tablature;
        gSymbolFont = m_symbol;
        gJazzVariant = m_variant;
    }

    TFontSpec m_music{};
    TFontSpec m_tablature{};
    TSymbolChoice m_symbol{};
    int16_t m_variant = 0;
};

// Compares font, size and style only; the fourth value of a TFontSpec plays no part.
bool SameFont(const TFontSpec& a, const TFontSpec& b)
{
    return a.font == b.font && a.size == b.size && a.style == b.style;
}

} // namespace

TEST_F(NoteMarkInit, GuitarPaletteAndSymbolsTakeTheirFontAndCharacter)
{
    struct Case
    {
        int code;
        int subIndex;
        int storedCode;
        TFontSpec font;
        int character;
    };
    // Init can store another code than the one passed: 230 becomes 240 and 231 becomes 250. For
    // 231 the character is 220 plus the sub-index, so sub-index 7 gives 227.
    const Case kCases[] = {
        {230, 0, 240, {7, 12, 0, 0}, 'p'}, // thumb: the tablature face at 12 points, plain
        {230, 5, 240, {7, 12, 0, 0}, 'T'}, // tap
        {230, 7, 240, {7, 12, 0, 0}, 'P'}, // pluck
        {231, 0, 250, {4, 24, 0, 0}, 220}, // first string: the music font
        {231, 7, 250, {4, 24, 0, 0}, 227}, // eighth string
        {250, 3, 250, {11, 18, kFontStyleItalic, 0}, 0x41}, // the last symbol chosen
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.subIndex));
        TNoteMark mark{};
        // Init returns the mark's length in bytes and also stores it in the mark; the two must
        // agree, because marks are packed one after another by that length.
        EXPECT_EQ(mark.Init(c.code, c.subIndex), 16);
        EXPECT_EQ(mark.length, 16);
        EXPECT_EQ(mark.code, c.storedCode);
        EXPECT_TRUE(SameFont(mark.extra.glyph.font, c.font));
        EXPECT_EQ(mark.extra.glyph.character, c.character);
    }
}

TEST_F(NoteMarkInit, JazzMarksTakeTheirLineStyleAndOffsets)
{
    struct Case
    {
        int code;
        int style;
        int x, y, endX, endY;
    };
    // Within 70 to 72 and within 73 to 75 the offsets are the same and only the line style
    // changes, through 0, 1 and 5. The later codes have offsets of their own.
    const Case kCases[] = {
        {70, 0, -30, 0, -180, 180}, {71, 1, -30, 0, -180, 180}, {72, 5, -30, 0, -180, 180},
        {73, 0, 150, 0, 180, 180},  {74, 1, 150, 0, 180, 180},  {75, 5, 150, 0, 180, 180},
        {76, 1, 0, 0, 0, 0},        {79, 1, 180, -60, 0, 0},    {80, 5, -60, -60, -180, -120},
        {81, 5, -90, 30, 240, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        TNoteMark mark{};
        EXPECT_EQ(mark.Init(c.code), 14);
        EXPECT_EQ(mark.extra.jazz.style, c.style);
        EXPECT_EQ(mark.x, c.x);
        EXPECT_EQ(mark.y, c.y);
        EXPECT_EQ(mark.extra.jazz.endX, c.endX);
        EXPECT_EQ(mark.extra.jazz.endY, c.endY);
    }
}

// Init is run on a mark already in use. From all flags set, only kMarkAbove remains and the
// offsets return to 0; with every flag but that one set, nothing remains.
TEST_F(NoteMarkInit, OnlyTheReferenceSideSurvives)
{
    TNoteMark mark{};
    mark.flags = 0xFF;
    mark.x = 40;
    mark.y = -20;
    EXPECT_EQ(mark.Init(kMarkFermata), 8);
    EXPECT_EQ(mark.flags, kMarkAbove);
    EXPECT_EQ(mark.x, 0);
    EXPECT_EQ(mark.y, 0);

    // The complement is computed as an int, so it is narrowed back to the byte that flags holds.
    mark.flags = uint8_t(~kMarkAbove);
    EXPECT_EQ(mark.Init(kMarkArpeggio), 12);
    EXPECT_EQ(mark.flags, 0);
}
