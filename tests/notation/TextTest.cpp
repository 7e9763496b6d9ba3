// Text items: layout and drawing on the recording surface (which text, where, in which font),
// the selection outline and frame, hit parts, editing and dragging through the host.
#include "FakeFaces.h"
#include "model/DragInfo.h"
#include "ArtistTestSupport.h"
#include "TextTestSupport.h"

#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/FontList.h"
#include "notation/TextHost.h"

#include <memory>

namespace {

// The bar's note area starts at x 100 (one point per position); the staff's middle line is at
// y 200 with 6-point spacing, so 20 item units are one point.
class TextTest : public CArtistOnRecording<CArtist>
{
protected:
    void SetUp() override
    {
        // The base class comes first because the lines below already use the recording surface it
        // prepares.
        CArtistOnRecording<CArtist>::SetUp();
        // Bold characters are wider, so a segment's font shows in the layout.
        m_dc.SetCharWidthRule(
            [](const LOGFONT& font, unsigned char) { return font.lfWeight >= 700 ? 15 : 10; });
        // Two fixed faces replace the machine's fonts, so a test can tell a wrong face from the
        // right one on any computer.
        m_fonts.Build(
            FakeFaces({{"Times New Roman", kTrueTypeFontType}, {"Arial", kTrueTypeFontType}}));
        m_savedFonts = gFontList;
        gFontList = &m_fonts;
        // Records name a font by its index in the list, so the indexes are looked up here and not
        // assumed.
        m_arial = m_fonts.FindFace("Arial", false);
        m_times = m_fonts.FindFace("Times New Roman", false);

        CBar* bar = CBar::Construct(m_bar.data());
        bar->Rec().left = 100;
        bar->Rec().noteWidth = 1024;
        CStaff* staff = CStaff::Construct(m_staff.data());
        staff->Rec().middleY = 200;
        staff->Rec().lineSpacing = 6;
        staff->Rec().flagsA = kStaffAVisible;
        // The context keeps plain pointers into the fixture's buffers, so the vectors must keep
        // their size during a test.
        gScoreContext.bar = bar;
        gScoreContext.staff = staff;
    }
    void TearDown() override
    {
        // The hosts are local variables of the tests and are gone by now, so the global must stop
        // pointing at them before anything else uses it.
        SetTextHost(nullptr);
        // The key states are globals too; an Alt key left down would turn the next test's drag
        // into a drag of the frame.
        gAltDown = gCtrlDown = false;
        gFontList = m_savedFonts;
        CArtistOnRecording<CArtist>::TearDown();
    }

    TFontSpec Font(int16_t face, uint8_t style = 0) const { return TFontSpec{face, 20, style, 0}; }
    // Ascent and descent of a font as the artist measures it.
    TFontMetrics MetricsOf(const TFontSpec& font)
    {
        // Pushing and popping the font leaves the artist as it was, so measuring does not
        // influence a drawing that follows.
        m_artist.PushFont();
        m_artist.SetFont(font.font, font.size, font.style);
        TFontMetrics metrics;
        m_artist.GetFontMetrics(metrics);
        m_artist.PopFont();
        // This removes everything recorded so far, not just traces of the measuring, so a test has
        // to call MetricsOf before it draws what it wants to check.
        m_dc.ClearRecords();
        return metrics;
    }
    std::string FaceOf(const TDrawRecord& record) const { return record.font.lfFaceName; }

    CScoreContextSaver m_context;
    CFontList m_fonts;
    CFontList* m_savedFonts = nullptr;
    int16_t m_arial = -1;
    int16_t m_times = -1;
    std::vector<unsigned char> m_bar = std::vector<unsigned char>(CBar::kRecordLength, 0);
    std::vector<unsigned char> m_staff = std::vector<unsigned char>(CStaff::kRecordLength, 0);
};

TEST_F(TextTest, BoundsComeFromBarPositionAndStaffOffset)
{
    TTextSpec spec;
    spec.characters = "x";
    spec.x = 200;     // 10 points
    spec.y = -400;    // 20 points above the middle line
    spec.width = 600; // 30 points
    spec.height = 300;
    CTextRecord record(spec);
    record.Text().Rec().item.position = 50;
    RECT bounds;
    record.Text().GetBounds(bounds);
    // The left edge is 100 for the bar, 50 for the position and 200 / 20 = 10 for the offset,
    // giving 160. The top is 200 - 400 / 20 = 180, and the 30 by 15 point size is added to these.
    EXPECT_EQ(bounds.left, 160);
    EXPECT_EQ(bounds.top, 180);
    EXPECT_EQ(bounds.right, 190);
    EXPECT_EQ(bounds.bottom, 195);
}

TEST_F(TextTest, SingleStyleIsOneLineAlignedInItsBox)
{
    // The box runs from x 100 to 200; "Hello" is 50 wide.
    struct Case
    {
        int alignment;
        int x;
    };
    // The box has 50 points to spare: none of them goes before the text on the left, 25 when
    // centred and all 50 on the right.
    const Case kCases[] = {{kTextAlignLeft, 100}, {kTextAlignCentre, 125}, {kTextAlignRight, 150}};
    // Measured before the loop, because MetricsOf clears the records.
    const int ascent = MetricsOf(Font(m_arial)).ascent;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.alignment);
        TTextSpec spec;
        spec.characters = "Hello";
        spec.style = uint8_t(kTextSingleStyle | (c.alignment << kTextAlignShift));
        spec.font = Font(m_arial);
        CTextRecord record(spec);
        m_dc.ClearRecords();
        record.Text().Draw();
        auto texts = Records(TDrawRecord::kText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Hello");
        // Text is recorded at its baseline, so the ascent is added to the top of the box at 200.
        EXPECT_EQ(texts[0].points[0], (POINT{c.x, 200 + ascent}));
        EXPECT_EQ(FaceOf(texts[0]), "Arial");
    }
}

TEST_F(TextTest, SingleStyleKeepsLineFeedsInItsOneLine)
{
    TTextSpec spec;
    spec.characters = "Allegro\nvivace";
    spec.font = Font(m_times, kFontStyleBold);
    CTextRecord record(spec);
    record.Text().Draw();
    auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    // The line feed stays inside the single piece of text. Only the several-style form splits text
    // into lines, by its line table.
    EXPECT_EQ(texts[0].text, "Allegro\nvivace");
    EXPECT_EQ(FaceOf(texts[0]), "Times New Roman");
    EXPECT_EQ(texts[0].font.lfWeight, 700);
}

TEST_F(TextTest, ExtentEndsOnTheBaselineOnlyForRehearsalMarks)
{
    const TFontMetrics metrics = MetricsOf(Font(m_arial));
    struct Case
    {
        int type;
        int bottom;
    };
    // Measure and system texts reach down to the descent, while a rehearsal mark stops at the
    // baseline.
    const Case kCases[] = {{kTextMeasure, 200 + metrics.ascent + metrics.descent},
                           {kTextSystem, 200 + metrics.ascent + metrics.descent},
                           {kTextRehearsal, 200 + metrics.ascent}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        TTextSpec spec;
        spec.characters = "A";
        spec.style = uint8_t(kTextSingleStyle | (c.type << kTextTypeShift));
        spec.font = Font(m_arial);
        CTextRecord record(spec);
        POINT first{};
        POINT last{};
        record.Text().LayoutSingleStyle(first, last);
        // The two points are the corners of the text itself and not of its wider box: one 10-point
        // character runs from 100 to 110.
        EXPECT_EQ(first, (POINT{100, 200}));
        EXPECT_EQ(last, (POINT{110, c.bottom}));
    }
}

// "abCD" on the first line (Arial, then bold Arial from C), "ef" on the second (Times).
TTextSpec TwoLineSpec(int16_t arial, int16_t times, int alignment)
{
    TTextSpec spec;
    // "abCD" is at 0 to 3 and the line break at 4 and 5, so the second line and its run both start
    // at 6.
    spec.characters = "abCD\r\nef";
    // Without kTextSingleStyle the record is laid out from its run and line tables, not from one
    // font.
    spec.style = uint8_t(alignment << kTextAlignShift);
    spec.runs = {
        {0, {arial, 20, 0, 0}}, {2, {arial, 20, kFontStyleBold, 0}}, {6, {times, 20, 0, 0}}};
    // Widths 30 and 20 points, 25-point lines with an 18-point ascent.
    spec.lines = {{0, 600, 500, 360}, {6, 400, 500, 360}};
    return spec;
}

TEST_F(TextTest, RunsAreDrawnSideBySideLineByLine)
{
    const TFontMetrics regular = MetricsOf(Font(m_arial));
    const TFontMetrics bold = MetricsOf(Font(m_arial, kFontStyleBold));
    CTextRecord record(TwoLineSpec(m_arial, m_times, kTextAlignLeft));
    POINT first{};
    POINT last{};
    // LayoutRuns draws while it measures, which is why there are text records to check without a
    // call to Draw.
    record.Text().LayoutRuns(first, last);
    auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "ab");
    // The baseline comes from the ascent stored with the line, 360 / 20 = 18, and not from the
    // font, so 200 becomes 218.
    EXPECT_EQ(texts[0].points[0], (POINT{100, 218}));
    EXPECT_EQ(texts[0].font.lfWeight, 0);
    EXPECT_EQ(texts[1].text, "CD");
    // Each run starts where the one before it ended: two regular characters of 10 take it from 100
    // to 120.
    EXPECT_EQ(texts[1].points[0], (POINT{120, 218}));
    EXPECT_EQ(texts[1].font.lfWeight, 700);
    EXPECT_EQ(texts[2].text, "ef");
    // The stored line height of 500 units is 25 points, so the next baseline is 218 + 25 = 243,
    // and x returns to 100.
    EXPECT_EQ(texts[2].points[0], (POINT{100, 243}));
    EXPECT_EQ(FaceOf(texts[2]), "Times New Roman");
    // The top is the highest run of the first line; the run of the second line does not move
    // it. The bottom is the last baseline plus the descent of the last font measured.
    EXPECT_EQ(first, (POINT{100, 218 - std::max(regular.ascent, bold.ascent)}));
    // The right edge belongs to the widest line: bold "CD" ends at 120 + 2 * 15 = 150, while "ef"
    // ends at 120.
    EXPECT_EQ(last, (POINT{150, 243 + bold.descent}));
}

TEST_F(TextTest, LinesAreAlignedByTheirStoredWidths)
{
    struct Case
    {
        int alignment;
        int firstX;  // line 1 is 30 wide
        int secondX; // line 2 is 20 wide
    };
    const Case kCases[] = {{kTextAlignCentre, 150 - 15, 150 - 10}, {kTextAlignRight, 170, 180}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.alignment);
        CTextRecord record(TwoLineSpec(m_arial, m_times, c.alignment));
        m_dc.ClearRecords();
        record.Text().Draw();
        auto texts = Records(TDrawRecord::kText);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0].points[0].x, c.firstX);
        EXPECT_EQ(texts[2].points[0].x, c.secondX);
    }
}

TEST_F(TextTest, OneRunTakesLineMetricsFromItsFont)
{
    const TFontMetrics metrics = MetricsOf(Font(m_arial));
    TTextSpec spec;
    spec.characters = "ab\ncd";
    spec.style = 0;
    spec.runs = {{0, Font(m_arial)}};
    // 9999 units would be almost 500 points, so any use of the stored height or ascent would be
    // plain to see. With one run the font's own measures are used in their place.
    spec.lines = {{0, 400, 9999, 9999}, {3, 400, 9999, 9999}};
    CTextRecord record(spec);
    record.Text().Draw();
    auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].points[0].y, 200 + metrics.ascent);
    // From one baseline to the next it is the descent and leading of the first line and the ascent
    // of the second.
    EXPECT_EQ(texts[1].points[0].y,
              200 + metrics.ascent + metrics.descent + metrics.leading + metrics.ascent);
}

TEST_F(TextTest, NegativeBoxIsDrawnAndKeptPositive)
{
    TTextSpec spec;
    spec.characters = "A";
    spec.width = -2000;
    spec.height = -400;
    CTextRecord record(spec);
    record.Text().Draw();
    // Drawing changes the record: a negative width or height is replaced by its positive value, so
    // Draw is not a read-only call.
    EXPECT_EQ(record.Text().Rec().width, 2000);
    EXPECT_EQ(record.Text().Rec().height, 400);
}

TEST_F(TextTest, OpaqueTextErasesItsBox)
{
    TTextSpec spec;
    spec.characters = "A";
    spec.style = kTextSingleStyle | kTextOpaque;
    CTextRecord record(spec);
    record.Text().Draw();
    auto fills = Records(TDrawRecord::kFillRect);
    ASSERT_EQ(fills.size(), 1u);
    // The fill covers the whole box of 100 by 20 points and not just the one character in it.
    EXPECT_EQ(fills[0].rect, (RECT{100, 200, 200, 220}));
}

TEST_F(TextTest, SelectedTextShowsItsOutlineOnlyAndNothingWhenPrinting)
{
    TTextSpec spec;
    spec.characters = "A";
    spec.style = kTextSingleStyle | kTextFramed;
    CTextRecord record(spec);
    record.Text().Rec().item.flags |= kItemSelected;
    record.Text().Draw();
    auto outlines = Records(TDrawRecord::kRectangle);
    ASSERT_EQ(outlines.size(), 1u);
    // The box (100, 200)-(200, 220) grows by 4 on each side, and the right and bottom get 1 more
    // because GDI's Rectangle leaves those edges out: 200 + 4 + 1 = 205. The text is framed as
    // well, yet there is one rectangle, so the outline replaces the frame.
    EXPECT_EQ(outlines[0].rect, (RECT{96, 196, 205, 225}));
    EXPECT_EQ(outlines[0].pen.lopnColor, m_artist.GetColorValue(kColorSilver));
    // The silver of the outline must not remain set for whatever is drawn next.
    EXPECT_EQ(m_artist.GetColorIndex(), kColorBlack);

    m_dc.ClearRecords();
    // The item is still selected here, so printing has to suppress the outline whatever the
    // selection says.
    gPrinting = 1;
    record.Text().Draw();
    EXPECT_TRUE(Records(TDrawRecord::kRectangle).empty());
    EXPECT_EQ(Records(TDrawRecord::kText).size(), 1u);
}

TEST_F(TextTest, FramePenOfZeroOrTwoIsOnePoint)
{
    struct Case
    {
        int16_t pen;
        int16_t drawn;
    };
    const Case kCases[] = {{0, 20}, {2, 20}, {40, 40}};
    for (const Case& c : kCases) {
        TTextSpec spec;
        spec.characters = "A";
        spec.style = kTextSingleStyle | kTextFramed;
        CTextRecord record(spec);
        record.Text().Rec().framePen = c.pen;
        record.Text().Draw();
        // Draw stores the corrected pen in the record: 0 and 2 become 20 units, one point, while
        // 40 is kept.
        EXPECT_EQ(record.Text().Rec().framePen, c.drawn) << c.pen;
    }
}

TEST_F(TextTest, HitPartsOfTheBox)
{
    // The box (100, 200)-(300, 300) grows by 4 to (96, 196)-(304, 304); edges reach 40 in.
    struct Case
    {
        int x;
        int y;
        bool hit;
        int16_t part;
    };
    // Corners are numbered 0 bottom left, 1 top left, 2 top right and 3 bottom right; the edges
    // are 5 left, 6 right, 7 top and 8 bottom. The middle gives -32767. (304, 304) still counts as
    // a hit and 305 does not, so the grown box includes its own border.
    const Case kCases[] = {
        {96, 196, true, 1},       {304, 304, true, 3},  {96, 304, true, 0},   {304, 196, true, 2},
        {120, 250, true, 5},      {290, 250, true, 6},  {200, 210, true, 7},  {200, 290, true, 8},
        {200, 250, true, -32767}, {305, 250, false, 0}, {200, 195, false, 0},
    };
    TTextSpec spec;
    spec.characters = "A";
    // 4000 by 2000 units are 200 by 100 points, large enough to leave a middle that no edge zone
    // reaches.
    spec.width = 4000;
    spec.height = 2000;
    CTextRecord record(spec);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // 99 is not a part, so a hit that forgot to set gHitPart would fail the comparison below.
        gHitPart = 99;
        EXPECT_EQ(record.Text().HitTest(c.x, c.y), c.hit);
        // The part is compared only after a hit; a miss promises nothing about gHitPart.
        if (c.hit) {
            EXPECT_EQ(gHitPart, c.part);
        }
    }
}

TEST_F(TextTest, HiddenTextIsHitOnlyWhenSelected)
{
    TTextSpec spec;
    spec.characters = "A";
    CTextRecord record(spec);
    record.Text().Rec().item.flags |= kItemInvisible;
    EXPECT_FALSE(record.Text().HitTest(150, 210));
    // The text is still invisible; selecting it is enough to make it respond again, so a selected
    // hidden text can be worked on.
    record.Text().Rec().item.flags |= kItemSelected;
    EXPECT_TRUE(record.Text().HitTest(150, 210));
}

// The main tool bar's text tool image and the page pane's text editor, which are not part of the
// program yet, recording what the text asks of them. (Where a dropped text lands is the editing
// subsystem's: the editing tests drop texts.)
class CRecordingTextHost : public ITextHost
{
public:
    void SetToolImage(int toolId, int image) override
    {
        m_toolId = toolId;
        m_image = image;
    }
    void OnTextToolClick(POINT point, CText& text) override
    {
        m_click = point;
        // Only the address is kept, to show that the host was given the very text that was edited
        // and not a copy. It must not be used once the record is gone.
        m_clicked = &text;
    }

    int m_toolId = 0;
    // Starting at -1 keeps an image numbered 0 apart from a host that was never called.
    int m_image = -1;
    POINT m_click{};
    CText* m_clicked = nullptr;
};

TEST_F(TextTest, EditShowsTheTypesToolImageAndOpensTheEditor)
{
    CRecordingTextHost host;
    // Edit reaches the host through this global registration, so it has to be set first, and the
    // host must live as long as texts are edited.
    SetTextHost(&host);
    for (int type : {kTextMeasure, kTextSystem, kTextRehearsal}) {
        TTextSpec spec;
        spec.characters = "A";
        spec.style = uint8_t(kTextSingleStyle | (type << kTextTypeShift));
        CTextRecord record(spec);
        record.Text().Edit(130, 215);
        EXPECT_EQ(host.m_toolId, kTextToolId);
        // The text's type serves directly as the image number, so the order of the type constants
        // and the order of the tool's images have to stay in step.
        EXPECT_EQ(host.m_image, type);
        EXPECT_EQ(host.m_click, (POINT{130, 215}));
        EXPECT_EQ(host.m_clicked, &record.Text());
    }
}

TEST_F(TextTest, DragMovesTheTextOrWithAltOnlyItsFrame)
{
    CRecordingTextHost host;
    TDragInfo drag;
    drag.pixelDeltaX = 10; // points: 200 item units
    drag.pixelDeltaY = -5;
    SetTextHost(&host);
    TTextSpec spec;
    spec.characters = "A";
    spec.x = 100;
    spec.y = 100;
    CTextRecord record(spec);
    record.Text().DragBy(&drag);
    // 10 points are 200 units, so x goes from 100 to 300; -5 points are -100, so y goes from 100
    // to 0.
    EXPECT_EQ(record.Text().Rec().x, 300);
    EXPECT_EQ(record.Text().Rec().y, 0);
    EXPECT_EQ(record.Text().Rec().frameMarginH, 0);

    // The same drag now adds to the frame margins and leaves the position alone. The vertical
    // margin becomes -100, so margins are not held at zero or above.
    gAltDown = true;
    record.Text().DragBy(&drag);
    EXPECT_EQ(record.Text().Rec().x, 300);
    EXPECT_EQ(record.Text().Rec().y, 0);
    EXPECT_EQ(record.Text().Rec().frameMarginH, 200);
    EXPECT_EQ(record.Text().Rec().frameMarginV, -100);
}

TEST_F(TextTest, TextBelongsToNoVoiceAndAttachesByType)
{
    struct Case
    {
        int type;
        bool detached;
        bool attached;
    };
    // The detached flag counts only for system and rehearsal texts. A measure text stays attached
    // to its staff even with the flag set.
    const Case kCases[] = {{kTextMeasure, true, true},
                           {kTextSystem, false, true},
                           {kTextSystem, true, false},
                           {kTextRehearsal, true, false},
                           {kTextRehearsal, false, true}};
    for (const Case& c : kCases) {
        TTextSpec spec;
        spec.characters = "A";
        spec.style = uint8_t(kTextSingleStyle | (c.type << kTextTypeShift));
        CTextRecord record(spec);
        record.Text().Rec().placement = c.detached ? kTextDetached : 0;
        EXPECT_EQ(record.Text().IsStaffAttached(), c.attached) << c.type << c.detached;
        // The call is accepted but has no effect: a text reports voice 0 whatever it is given, so
        // code that sets voices on a mixed selection needs no special case for it.
        record.Text().SetVoice(5);
        EXPECT_EQ(record.Text().GetVoice(), 0);
    }
}

} // namespace
