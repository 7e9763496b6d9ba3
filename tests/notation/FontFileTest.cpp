// The music font file built beside the program: its name, its format, its character map and the
// metrics the layout and the drawing read.
#include "platform/Fonts.h"

#include <QByteArray>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QVector>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// At this pixel size one font unit is one pixel: the em (the staff height) is 1000, a staff
// space 250.
constexpr double kEm = 1000.0;
constexpr double kSpace = kEm / 4;

QRawFont LoadMusicFont(double pixelSize = kEm)
{
    return QRawFont(QString::fromStdString(GetMusicFontPath()), pixelSize);
}

quint32 GlyphOf(const QRawFont& font, int code)
{
    QString text(QChar(static_cast<char16_t>(code)));
    QVector<quint32> glyphs = font.glyphIndexesForString(text);
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

double Advance(const QRawFont& font, int code)
{
    QVector<quint32> glyphs{GlyphOf(font, code)};
    return font.advancesForGlyphIndexes(glyphs).first().x();
}

// Ink box in font units, y upwards from the baseline.
struct TInk
{
    double left, bottom, right, top;
};

TInk Ink(const QRawFont& font, int code)
{
    QRectF box = font.pathForGlyph(GlyphOf(font, code)).boundingRect();
    return {box.left(), -box.bottom(), box.right(), -box.top()};
}

// Every music character code the program draws.
const int kProgramCodes[] = {
    32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  48,  49,  50,  51,
    52,  53,  54,  55,  56,  57,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,
    71,  73,  74,  75,  76,  77,  78,  79,  80,  81,  89,  90,  91,  92,  93,  94,  95,  96,
    97,  98,  99,  100, 101, 102, 103, 104, 107, 111, 112, 113, 114, 115, 116, 117, 118, 119,
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137,
    138, 139, 141, 142, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157,
    160, 161, 162, 163, 164, 165, 166, 168, 169, 170, 171, 172, 176, 177, 178, 179, 180, 181,
    182, 183, 184, 185, 186, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200,
    201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218,
    219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 237, 238, 239,
    240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
};

} // namespace

TEST(FontFile, IsTrueTypeNamedBrevaltNew)
{
    QRawFont font = LoadMusicFont();
    ASSERT_TRUE(font.isValid()) << GetMusicFontPath();
    EXPECT_EQ(font.familyName().toStdString(), "Brevalt New");
    EXPECT_FALSE(font.fontTable("glyf").isEmpty()) << "TrueType outlines expected";
    EXPECT_TRUE(font.fontTable("CFF ").isEmpty());
}

TEST(FontFile, HasAGlyphAtEveryProgramCode)
{
    QRawFont font = LoadMusicFont();
    ASSERT_TRUE(font.isValid());
    for (int code : kProgramCodes) {
        EXPECT_TRUE(font.supportsCharacter(static_cast<char32_t>(code))) << "code " << code;
        EXPECT_NE(GlyphOf(font, code), 0u) << "code " << code;
        if (code != 32) {
            EXPECT_FALSE(font.pathForGlyph(GlyphOf(font, code)).isEmpty()) << "code " << code;
        }
    }
}

TEST(FontFile, LayoutWidths)
{
    QRawFont font = LoadMusicFont();
    ASSERT_TRUE(font.isValid());
    // The space is a staff space: half of it spaces metronome notes and their dots.
    EXPECT_NEAR(Advance(font, 32), kSpace, 1);
    // The stem piece is as wide as a stem of layout width 12 at staff size 24 (0.6 point).
    EXPECT_NEAR(Advance(font, 107), kEm * 0.6 / 24, 1);
    // The filled head is a little wider than a space and is the column that stems attach to.
    EXPECT_GT(Advance(font, 116), kSpace);
    EXPECT_LT(Advance(font, 116), 1.5 * kSpace);
    // The thick barline is half a space.
    EXPECT_NEAR(Advance(font, 188), kSpace / 2, 1);
}

TEST(FontFile, RepeatBarlinePairsPlaceTheDotsClearOfTheThinLine)
{
    // At staff size 24 on screen: thick line T, gap (T + 1) / 2, a one-pixel thin line; the dots
    // then follow at three quarters of their width.
    QRawFont font = LoadMusicFont(24);
    ASSERT_TRUE(font.isValid());
    int thick = static_cast<int>(std::lround(Advance(font, 188)));
    int gap = (thick + 1) / 2;
    EXPECT_EQ(std::lround(Advance(font, 189)), thick + gap + 1);
    EXPECT_EQ(std::lround(Advance(font, 190)), thick + gap + 1);
    // The repeat dots sit in the two middle spaces when the glyph stands on the bottom line.
    QRawFont big = LoadMusicFont();
    TInk dots = Ink(big, 191);
    EXPECT_NEAR(dots.bottom, 1.5 * kSpace - kSpace * 0.23, kSpace * 0.1);
    EXPECT_NEAR(dots.top, 2.5 * kSpace + kSpace * 0.23, kSpace * 0.1);
    EXPECT_NEAR(dots.left, 0, 1);
    EXPECT_NEAR(Advance(big, 191), dots.right, 1);
}

TEST(FontFile, WavySegmentsTile)
{
    QRawFont font = LoadMusicFont();
    ASSERT_TRUE(font.isValid());
    // A vertical wavy line repeats character 172 every advance of character 162, each standing
    // on its baseline: one period of ink above the baseline, overlapping its neighbours a
    // little where the waves join.
    double period = Advance(font, 162);
    TInk vertical = Ink(font, 172);
    EXPECT_LE(vertical.bottom, 0);
    EXPECT_GT(vertical.bottom, -kSpace * 0.25);
    EXPECT_GE(vertical.top, period);
    EXPECT_LT(vertical.top - vertical.bottom, period * 1.5);
    // Its width is its ink (the arpeggio's bounds).
    EXPECT_NEAR(vertical.left, 0, 1);
    EXPECT_NEAR(Advance(font, 172), vertical.right, 1);
}

TEST(FontFile, GlyphsThatEndAtTheirPositionHaveNoSideBearings)
{
    // Clefs end at the clef's position, rests and accidentals are measured by their widths.
    const int codes[] = {33,  34,  35,  36,  37,  96,  97,  98,  99,  100, 101, 102,
                         103, 104, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137};
    QRawFont font = LoadMusicFont();
    ASSERT_TRUE(font.isValid());
    for (int code : codes) {
        TInk ink = Ink(font, code);
        EXPECT_NEAR(ink.left, 0, 1) << "code " << code;
        EXPECT_NEAR(Advance(font, code), ink.right, 1) << "code " << code;
    }
}

TEST(FontFile, VerticalOriginsSitWhereTheProgramDrawsThem)
{
    QRawFont font = LoadMusicFont();
    ASSERT_TRUE(font.isValid());
    // Heads are centred on their staff step.
    TInk head = Ink(font, 116);
    EXPECT_NEAR(head.top, -head.bottom, 2);
    EXPECT_LT(head.top, kSpace * 0.6);
    // The whole rest hangs from the line two steps above its own; the half rest sits on it.
    EXPECT_NEAR(Ink(font, 97).top, kSpace, 2);
    EXPECT_NEAR(Ink(font, 98).bottom, 0, 2);
    // The treble clef curls round its G line; the tablature clef is centred on the staff.
    TInk treble = Ink(font, 128);
    EXPECT_LT(treble.bottom, -2 * kSpace);
    EXPECT_GT(treble.top, 4 * kSpace);
    TInk tab = Ink(font, 137);
    EXPECT_NEAR(tab.top, -tab.bottom, 10);
    EXPECT_NEAR(tab.top - tab.bottom, kEm, 20);
    // Each brace half, drawn at a quarter of the brace's height, is two ems tall and centred.
    for (int code : {62, 63}) {
        TInk half = Ink(font, code);
        EXPECT_NEAR(half.top, kEm, 10) << code;
        EXPECT_NEAR(half.bottom, -kEm, 10) << code;
    }
    // Time-signature digits, two spaces tall, are centred on their origin: the meter draws each
    // row at its centre (a space above and below the middle line).
    TInk four = Ink(font, 52);
    EXPECT_NEAR(four.bottom, -kSpace, 2);
    EXPECT_NEAR(four.top, kSpace, 5);
}
