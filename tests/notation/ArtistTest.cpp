// The screen artist on the recording surface: pens, stacks, fonts, text fitting, the drawing
// bracket and the music operations (which primitive, where, in which mode).
#include "ArtistTestSupport.h"

#include <string>

#include "notation/FontChoices.h"
#include "notation/GlyphFigures.h"
#include "notation/Background.h"
#include "platform/gdi/Rgn.h"

namespace {

using ArtistTest = CArtistOnRecording<CArtist>;

TEST_F(ArtistTest, LineWidthInTwentieths)
{
    struct Case
    {
        int layoutWidth;
        int pen;
    };
    // The pen is (width + 6) / 20 in whole numbers, but at least 1. So 33 gives 39 / 20 = 1, 34
    // gives 40 / 20 = 2, and 0 still gives a visible pen.
    const Case kCases[] = {{0, 1}, {13, 1}, {20, 1}, {33, 1}, {34, 2}, {60, 3}};
    for (const Case& c : kCases) {
        m_artist.SetLineWidth(c.layoutWidth);
        EXPECT_EQ(m_dc.GetCurrentLogPen().lopnWidth.x, c.pen) << c.layoutWidth;
        EXPECT_EQ(m_artist.GetPenWidth(), c.pen);
    }
}

TEST_F(ArtistTest, PenIsRebuiltOnlyWhenItChanges)
{
    m_artist.SetLineWidth(40);
    CPen* first = m_dc.GetCurrentPen();
    m_artist.SetLineWidth(40);
    // The same pen object stays selected when the width is set to the value it already has.
    EXPECT_EQ(m_dc.GetCurrentPen(), first);
    m_artist.SetColor(kColorRed);
    EXPECT_EQ(m_dc.GetCurrentLogPen().lopnColor, 0x0000FFu);
    EXPECT_EQ(m_dc.GetTextColor(), 0x0000FFu);
    // A change of colour makes another pen, which has to take over the width set before: 40
    // twentieths, or 2 units. Colour values keep red in the low byte, hence 0x0000FF.
    EXPECT_EQ(m_dc.GetCurrentLogPen().lopnWidth.x, 2);
}

TEST_F(ArtistTest, StacksIgnoreOverflowAndEmptyPops)
{
    m_artist.SetColor(kColorRed);
    // The first push saves red and the later ones save blue. Pushes beyond the stack size are
    // dropped, so the depth stops at the limit, and red stays at the bottom to be the last colour
    // popped.
    for (int i = 0; i < 40; ++i) {
        m_artist.PushColor();
        m_artist.SetColor(kColorBlue);
    }
    EXPECT_EQ(m_artist.GetColorDepth(), CArtist::kColorStackSize);
    for (int i = 0; i < 40; ++i)
        m_artist.PopColor();
    // The pops that find the stack empty must leave the colour alone; 40 pops are more than the
    // entries that were kept.
    EXPECT_EQ(m_artist.GetColorIndex(), kColorRed);
    EXPECT_EQ(m_artist.GetColorDepth(), 0);

    for (int i = 0; i < 40; ++i)
        m_artist.PushClip();
    EXPECT_EQ(m_artist.GetClipDepth(), CArtist::kClipStackSize);
    for (int i = 0; i < 40; ++i)
        m_artist.PopClip();
    EXPECT_EQ(m_artist.GetClipDepth(), 0);
}

TEST_F(ArtistTest, PopClipRemovesAllClippingEvenWhenNested)
{
    m_artist.PushClip();
    m_artist.SetClipRect(RECT{0, 0, 100, 100});
    m_artist.PushClip();
    m_artist.SetClipRect(RECT{10, 10, 20, 20});
    m_artist.PopClip();
    // The outer 100 by 100 rectangle does not come back after the inner pop. A caller that nests
    // clips has to set its own rectangle again if it goes on drawing clipped.
    EXPECT_FALSE(m_dc.GetState().clipped);
    m_artist.PopClip();
    EXPECT_FALSE(m_dc.GetState().clipped);
}

TEST_F(ArtistTest, FitTextWidth)
{
    struct Case
    {
        const char* text;
        int width;
        bool atEnd;
        const char* expected;
    };
    // With characters 10 wide, ten letters take 100 units and a limit of 70 leaves room for seven
    // characters. Three of them are dots, so four letters stay: all in front, or two at each end.
    // One letter is kept however small the width is, so "x..." is 40 wide against a limit of 5;
    // the result may be wider than asked.
    const Case kCases[] = {
        {"abc", 30, true, "abc"}, // fits: unchanged
        {"x", 5, true, "x..."},   // one character at the end
        {"x", 5, false, "...x"},  // one character in the middle
        {"abcdefghij", 70, true, "abcd..."},
        {"abcdefghij", 70, false, "ab...ij"},
    };
    for (const Case& c : kCases) {
        std::string text = c.text;
        FitTextWidth(text, c.width, c.atEnd);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.width << " " << c.atEnd;
    }
}

TEST_F(ArtistTest, FillGlyphStringIsSizedByItsCount)
{
    // 30000 units of 10-unit glyphs need far more than a kilobyte of characters.
    std::string run = m_artist.FillGlyphString(30000, 162);
    EXPECT_EQ(run.size(), 3000u);
    EXPECT_EQ(run.find_first_not_of(char(162)), std::string::npos);
    // A width of 0 still gives one glyph.
    EXPECT_EQ(m_artist.FillGlyphString(0, 162).size(), 1u);
    // At 10 units a glyph this width would ask for over 107 million characters, so the run is cut
    // at a fixed limit.
    EXPECT_EQ(m_artist.FillGlyphString(1 << 30, 162).size(), size_t(CArtist::kMaxGlyphRun));
}

TEST_F(ArtistTest, StackedNumbersIndentTheNarrowerFigure)
{
    // "12" is 20 wide, "8" 10: the 8 moves in by 5.
    EXPECT_EQ(DrawStackedNumbers(100, 50, 80, 12, 8), 120);
    auto texts = Records(TDrawRecord::kText);
    // Each digit is a text record of its own: "1" and "2" in the upper row, then "8". The value
    // returned is the right edge of the wider number, 100 + 20 = 120.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "1");
    EXPECT_EQ(texts[0].points[0], (POINT{100, 50}));
    EXPECT_EQ(texts[1].points[0], (POINT{110, 50}));
    EXPECT_EQ(texts[2].text, "8");
    EXPECT_EQ(texts[2].points[0], (POINT{105, 80}));
    m_dc.ClearRecords();
    EXPECT_EQ(DrawStackedNumbers(0, 0, 30, 3, 4), 10); // single digits: no indent
}

TEST_F(ArtistTest, BarlinesThinOnScreenFilledWhenPrinting)
{
    // The width is a global that the fixture puts back to 12 in TearDown, as it does with
    // gPrinting.
    gBarlineWidth = 12;
    m_artist.DrawBarline(50, 10, 60, 0, 0);
    EXPECT_EQ(Records(TDrawRecord::kLine).size(), 1u);
    EXPECT_TRUE(Records(TDrawRecord::kFillRect).empty());
    m_dc.ClearRecords();
    gPrinting = 1;
    m_artist.DrawBarline(50, 10, 60, 0, 0);
    auto fills = Records(TDrawRecord::kFillRect);
    ASSERT_EQ(fills.size(), 1u);
    // The filled form is still one unit wide at this barline width; what changes between screen
    // and printer is the primitive, not the thickness seen here.
    EXPECT_EQ(fills[0].rect.right - fills[0].rect.left, 1);
    EXPECT_TRUE(Records(TDrawRecord::kLine).empty());
    m_dc.ClearRecords();
    m_artist.DrawBarline(50, 10, 60, 5, 0);
    // With 5 as the fourth argument nothing is recorded, neither a line nor a fill, even while
    // printing.
    EXPECT_TRUE(m_dc.GetRecords().empty());
}

TEST_F(ArtistTest, LedgerLines)
{
    struct Case
    {
        int step;
        int lines;
        int firstY;
    };
    // middle line at y 100, spacing 6: three spacings above or below the middle line first
    const Case kCases[] = {{5, 0, 0}, {6, 1, 82}, {7, 1, 82}, {9, 2, 82}, {-5, 0, 0}, {-7, 1, 118}};
    for (const Case& c : kCases) {
        m_dc.ClearRecords();
        m_artist.DrawLedgerLines(40, 100, c.step, 6, 10);
        auto lines = Records(TDrawRecord::kLine);
        ASSERT_EQ(int(lines.size()), c.lines) << c.step;
        if (c.lines) {
            EXPECT_EQ(lines[0].points[0].y, c.firstY) << c.step;
        }
    }
}

TEST_F(ArtistTest, StaffLinesOfTheUsualMask)
{
    // The mask 0x7C0 has five bits set, 6 to 10, one for each line. With y 100 as the middle and a
    // spacing of 6, the outer lines lie two spacings away, at 112 and 88, and the lowest is drawn
    // first.
    m_artist.DrawStaffLines(0, 100, 200, 0x7C0, 6, 20);
    auto lines = Records(TDrawRecord::kLine);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front().points[0].y, 112);
    EXPECT_EQ(lines.back().points[0].y, 88);
    // Both ends are drawn one unit inside the range 0 to 200 that was asked for.
    EXPECT_EQ(lines.front().points[0].x, 1);
    EXPECT_EQ(lines.front().points[1].x, 199);
}

TEST_F(ArtistTest, ThickCurveDrawnOncePerTwentieth)
{
    const POINT p[4] = {{0, 0}, {10, -10}, {20, -10}, {30, 0}};
    m_artist.DrawCurve(p, 45, true, 0);
    auto curves = Records(TDrawRecord::kBezier);
    // 45 / 20 is 2.25 and gives three passes, so the part left over counts as a pass.
    ASSERT_EQ(curves.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Pass k moves both inner control points down by k, from -10 to -8. The thickness is built
        // up from one-unit strokes, not from a wide pen.
        EXPECT_EQ(curves[k].points[1].y, -10 + k);
        EXPECT_EQ(curves[k].points[2].y, -10 + k);
        EXPECT_EQ(curves[k].pen.lopnWidth.x, 1);
    }
}

// A beam is one filled band over its rows, from its first column to the end stem's middle.
TEST_F(ArtistTest, BeamIsOneFilledBandAndNothingWithoutThickness)
{
    m_artist.DrawBeam(0, 0, 50, 0, 0, 10, 50, 20, 0, false, false);
    EXPECT_TRUE(Records(TDrawRecord::kPolygon).empty());
    EXPECT_TRUE(Records(TDrawRecord::kLine).empty());
    m_artist.DrawBeam(0, 0, 50, 0, 0, 10, 50, 20, 3, false, false);
    const auto bands = Records(TDrawRecord::kPolygon);
    ASSERT_EQ(bands.size(), 1u);
    ASSERT_EQ(bands[0].points.size(), 4u);
    // The corners run round the band: start top, end top, end bottom, start bottom. The rows given
    // are the top edge, and the thickness of 3 is added below, so 10 and 20 become 13 and 23.
    EXPECT_EQ(bands[0].points[0].y, 10);
    EXPECT_EQ(bands[0].points[1].y, 20);
    EXPECT_EQ(bands[0].points[2].y, 23);
    EXPECT_EQ(bands[0].points[3].y, 13);
    EXPECT_EQ(bands[0].points[0].x, bands[0].points[3].x);
    EXPECT_GT(bands[0].points[1].x, 50);
}

TEST_F(ArtistTest, WavyLineOfEqualEndsDrawsOneVerticalGlyph)
{
    // The ends coincide, so the line has no length, yet one glyph has to appear instead of none.
    m_artist.DrawWavyLine(10, 10, 10, 10, true);
    auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::string(1, char(172)));
}

TEST_F(ArtistTest, ArrowHeadsPointAlongTheLine)
{
    m_artist.DrawArrowHead(0, 0, 10, 0, 10, false);
    auto right = Records(TDrawRecord::kPolygon);
    ASSERT_EQ(right.size(), 1u);
    for (const POINT& p : right[0].points)
        EXPECT_LE(p.x, 10); // the tip (10, 0) is the rightmost point
    // The tip is the third point of the polygon.
    EXPECT_EQ(right[0].points[2], (POINT{10, 0}));
    m_dc.ClearRecords();
    // y grows downwards, so a line from (0, 10) to (0, 0) points up the screen.
    m_artist.DrawArrowHead(0, 10, 0, 0, 10, false);
    auto up = Records(TDrawRecord::kPolygon);
    ASSERT_EQ(up.size(), 1u);
    for (const POINT& p : up[0].points)
        EXPECT_GE(p.y, 0); // the tip (0, 0) is the highest point
}

TEST_F(ArtistTest, NoteMetrics)
{
    struct Case
    {
        int size;
        int result;
    };
    const Case kCases[] = {{24, 12}, {48, 24}};
    for (const Case& c : kCases) {
        m_artist.SetFont(-1, c.size, 0);
        int head = 0, stem = 0;
        // The result is half the font size, 12 for 24 and 24 for 48. The head stays 10 at both
        // sizes, because the fixture's width rule ignores the font.
        EXPECT_EQ(m_artist.GetNoteMetrics(head, stem, 12, 0), c.result);
        EXPECT_EQ(stem, 1);
        EXPECT_EQ(head, 10);
    }
}

TEST_F(ArtistTest, DashedLines)
{
    // a dash of style 2 with a one-unit pen is 2 long in a period of 6
    m_artist.DrawStyledLine(0, 0, 1, 0, 2);
    auto shortLine = Records(TDrawRecord::kLine);
    ASSERT_EQ(shortLine.size(), 1u);
    // The dash would be 2 long but is cut at the end of the line.
    EXPECT_EQ(shortLine[0].points[1], (POINT{1, 0}));
    m_dc.ClearRecords();
    m_artist.DrawStyledLine(5, 5, 5, 5, 1);
    // A line without length may leave one dash or none; the loop over the periods has to end in
    // either case.
    EXPECT_LE(Records(TDrawRecord::kLine).size(), 1u);
    m_dc.ClearRecords();
    m_artist.DrawStyledLine(0, 0, 28, 0, 1); // dashes of 8 every 14
    auto dashes = Records(TDrawRecord::kLine);
    // Dashes start at 0 and 14. The next would start at 28, which is the end itself, so it is not
    // drawn.
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_EQ(dashes[1].points[0], (POINT{14, 0}));
    EXPECT_EQ(dashes[1].points[1], (POINT{22, 0}));
}

TEST_F(ArtistTest, GlyphMetricsOfTallMusicCharacters)
{
    // The music font is a global and has to be the font selected below for the special glyph
    // heights to apply. TearDown does not reset it, so the test puts -1 back at its end.
    gMusicFont.font = 3;
    m_artist.SetFont(3, 24, 0);
    TFontMetrics whole{}, glyph{};
    m_artist.GetFontMetrics(whole);
    m_artist.GetGlyphMetrics(glyph, 225);
    // The ascent of a music glyph is a fraction of the font's: a quarter for 225 and a half for
    // 200.
    EXPECT_EQ(glyph.ascent, whole.ascent / 4);
    EXPECT_EQ(glyph.descent, 0);
    m_artist.GetGlyphMetrics(glyph, 200);
    EXPECT_EQ(glyph.ascent, whole.ascent / 2);
    gMusicFont.font = -1;
}

TEST_F(ArtistTest, DragFeedbackGlyphsGoThroughTheBuffer)
{
    struct Case
    {
        int mix;
        DWORD rop;
    };
    // GDI text output does not follow the drawing mode set for pens. The glyph is therefore drawn
    // into a buffer first, and the mode is carried out by the raster operation that copies the
    // buffer to the target.
    const Case kCases[] = {{R2_NOT, SRCINVERT}, {R2_WHITE, MERGEPAINT}};
    for (const Case& c : kCases) {
        m_dc.ClearRecords();
        gDragFeedback = 1;
        m_artist.SetDrawMode(c.mix);
        m_artist.DrawGlyph(100, 100, 116);
        auto texts = Records(TDrawRecord::kText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].offscreen);
        EXPECT_EQ(texts[0].text, std::string(1, char(116)));
        auto blits = Records(TDrawRecord::kBlit);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].rop, c.rop);
        // Just the text goes to the buffer; the copy lands on the visible surface.
        EXPECT_FALSE(blits[0].offscreen);
    }
    m_artist.SetDrawMode(R2_COPYPEN);
}

TEST_F(ArtistTest, BackgroundOfTheCurrentColour)
{
    gBackground.SetCurrent(2);
    // A colour of -1 takes the one made current just before; here that is a plain grey, drawn as a
    // fill and not as tiles.
    gBackground.Draw(&m_dc, RECT{0, 0, 40, 40}, -1);
    auto fills = Records(TDrawRecord::kFillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].fillColor, 0xC0C0C0u);
    m_dc.ClearRecords();
    gBackground.Draw(&m_dc, RECT{0, 0, 40, 40}, 3); // smaller than one tile: one blit
    auto blits = Records(TDrawRecord::kBlit);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].rop, SRCCOPY);
    m_dc.ClearRecords();
    gBackground.Draw(&m_dc, RECT{0, 0, 40, 40}, 14); // beyond the table: nothing
    EXPECT_TRUE(m_dc.GetRecords().empty());
    // The background is shared by the whole program, so the current colour goes back to 0.
    gBackground.SetCurrent(0);
}

TEST(DrawingContext, BracketsRestoreTheDeviceContext)
{
    CDC* before = gCurrentDC;
    // A bracket without a device context still counts as a level and needs its own EndDrawing.
    BeginDrawing(nullptr);
    EndDrawing();
    EXPECT_EQ(gCurrentDC, before);

    CRecordingDC outer, inner;
    BeginDrawing(&outer);
    EXPECT_EQ(gCurrentDC, &outer);
    // Opening the bracket sets these two on the context, so drawing code can rely on text standing
    // on its baseline with no filled box behind it.
    EXPECT_EQ(outer.GetTextAlign(), TA_BASELINE);
    EXPECT_EQ(outer.GetBkMode(), TRANSPARENT);
    BeginDrawing(&inner);
    EndDrawing();
    // Closing the inner bracket makes the outer context current again, not the one from before
    // both.
    EXPECT_EQ(gCurrentDC, &outer);
    EndDrawing();
    EXPECT_EQ(gCurrentDC, before);
}

TEST(DrawingContext, OverflowAndUnderflowAreHarmless)
{
    CDC* before = gCurrentDC;
    int depth = GetDrawingDepth();
    CRecordingDC dc;
    // Ten brackets more than the stack holds. The surplus must not write past its end, and as many
    // EndDrawing calls have to lead back to the first context and depth.
    for (int i = 0; i < kDrawingStackSize + 10; ++i)
        BeginDrawing(&dc);
    for (int i = 0; i < kDrawingStackSize + 10; ++i)
        EndDrawing();
    EXPECT_EQ(gCurrentDC, before);
    EXPECT_EQ(GetDrawingDepth(), depth);
    EndDrawing(); // one too many
    EXPECT_EQ(gCurrentDC, before);
    EXPECT_EQ(GetDrawingDepth(), depth);
}

TEST(DrawingContext, EndDrawingLeavesNoArtistPenSelected)
{
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    // BeginDrawing and EndDrawing are given no artist, so this one has to be the current artist
    // before the bracket opens for its pen to be dealt with.
    gCurrentArtist = &artist;
    CRecordingDC dc;
    CPen* stock = dc.GetCurrentPen();
    BeginDrawing(&dc);
    artist.SetLineWidth(60);
    EXPECT_NE(dc.GetCurrentPen(), stock);
    EndDrawing();
    // The context gets its stock pen back and the artist lets go of its own. A GDI pen must not be
    // deleted while it is selected, so the order inside EndDrawing matters.
    EXPECT_EQ(dc.GetCurrentPen(), stock);
    EXPECT_EQ(artist.GetOwnPen(), nullptr);
    // The artist is a local object; the global must not go on pointing at it.
    gCurrentArtist = saved;
}

TEST(DrawingContext, IsNearPointScalesWithZoom)
{
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    // The reach is 3 units in each direction, edges included: 13 and 7 are near 10, 14 is not. At
    // a zoom of 200 it doubles to 6, so 16 and 4 are still near.
    EXPECT_TRUE(IsNearPoint(13, 7, 10, 10));
    EXPECT_FALSE(IsNearPoint(14, 10, 10, 10));
    artist.SetZoom(200);
    EXPECT_TRUE(IsNearPoint(16, 4, 10, 10));
    gCurrentArtist = saved;
}

} // namespace
