// Clef changes: the C clefs follow their line, a drag moves only what it may, and a clef is
// selectable only under the scale tool.
#include "ArtistTestSupport.h"
#include "RestTestSupport.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "notation/Clef.h"
#include "notation/ClefKeyHost.h"
#include "notation/PitchSpeller.h"

#include <gtest/gtest.h>

namespace {

// Exercises clef records built in memory: a buffer of the clef kind and length is viewed as a
// CClef, its raw fields are set through Rec(), and the outcome is read back through getters.
// Snapping and dragging need no score around them. The selection test relies on a globally
// registered host, and the drawing test on a staff and bar placed in gScoreContext, so both depend
// on state outside the record.
TEST(Clef, SnapsTheCClefToItsLine)
{
    struct Case
    {
        int line;
        int clef;
    };
    // Even lines from -4 to 4 name the five C clefs. Lines beyond the ends are held to them (-9
    // gives soprano, 9 baritone), and an odd line goes down to the even one below, so 3 gives
    // tenor, not baritone.
    const Case kCases[] = {{-4, kClefSoprano}, {-2, kClefMezzoSoprano}, {0, kClefAlto},
                           {2, kClefTenor},    {4, kClefBaritone},      {-9, kClefSoprano},
                           {9, kClefBaritone}, {-5, kClefSoprano},      {3, kClefTenor}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        TRecordBuffer record(CClef::kKind, CClef::kLength);
        CClef& clef = record.Item().As<CClef>();
        clef.Rec().line = static_cast<int8_t>(c.line);
        clef.SnapCClef();
        EXPECT_EQ(clef.GetClef(), c.clef);
        EXPECT_TRUE(clef.IsCClef());
    }
}

TEST(Clef, VerticalDragMovesOnlyCClefsToStaffLines)
{
    struct Case
    {
        int clef;
        int d;
        int line;
    };
    const Case kCases[] = {
        {kClefAlto, 3, 2}, {kClefAlto, -3, -4}, {kClefAlto, 5, 0},   {kClefAlto, -1, -2},
        {kClefAlto, 4, 4}, {kClefAlto, -5, 0},  {kClefTreble, 2, 0}, {1, -2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.d);
        TRecordBuffer record(CClef::kKind, CClef::kLength);
        CClef& clef = record.Item().As<CClef>();
        clef.Rec().clef = static_cast<uint8_t>(c.clef);
        clef.Rec().line = 0;
        clef.DragVertically(c.d, 0);
        EXPECT_EQ(clef.GetClefLine(), c.line);
    }
}

TEST(Clef, HorizontalDragMovesTheOffset)
{
    TRecordBuffer record(CClef::kKind, CClef::kLength);
    CClef& clef = record.Item().As<CClef>();
    clef.DragHorizontally(-40);
    clef.DragHorizontally(15);
    EXPECT_EQ(clef.GetXOffset(), -25);
    // 32760 + 100 = 32860 does not fit a signed 16-bit offset; the sum must stop at 32767 instead
    // of wrapping to a negative value.
    clef.SetXOffset(32760);
    clef.DragHorizontally(100);
    EXPECT_EQ(clef.GetXOffset(), 32767);
}

TEST(Clef, SelectableOnlyUnderTheScaleTool)
{
    // The tool box's current tool, set here: the tool box is not part of the program yet.
    class CToolHost : public IClefKeyHost
    {
    public:
        int GetCurrentToolId() const override { return tool; }
        int tool = 0;
    } host;
    TRecordBuffer record(CClef::kKind, CClef::kLength);
    CClef& clef = record.Item().As<CClef>();
    SetClefKeyHost(&host);
    EXPECT_FALSE(clef.IsSelectable());
    host.tool = kScaleToolId;
    EXPECT_TRUE(clef.IsSelectable());
    // The host is a local object known to the program by address, so it must be unregistered
    // before the test returns.
    SetClefKeyHost(nullptr);
    EXPECT_FALSE(clef.IsMovable());
    EXPECT_FALSE(clef.CanDragCopy());
    // A clef takes no voice: the setter is accepted, but the voice still reads 0.
    clef.SetVoice(3);
    EXPECT_EQ(clef.GetVoice(), 0);
    clef.SetLine(-2);
    EXPECT_EQ(clef.GetLine(), -2);
}

} // namespace

namespace {

using ClefDrawTest = CArtistOnRecording<CArtist>;

TEST_F(ClefDrawTest, GlyphEndsAtTheClefsPositionOnItsLine)
{
    std::vector<unsigned char> staffBytes(CStaff::kRecordLength, 0);
    CStaff* staff = CStaff::Construct(staffBytes.data());
    staff->Rec().lineSpacing = 6;
    staff->Rec().staffHeight = 24;
    staff->Rec().middleY = 200;
    std::vector<unsigned char> barBytes(CBar::kRecordLength, 0);
    CBar* bar = CBar::Construct(barBytes.data());
    bar->Rec().left = 100;
    bar->Rec().noteWidth = 1024;
    // The saver must exist before the two context pointers are replaced. Being declared after the
    // byte buffers, it is also destroyed before them.
    CScoreContextSaver saver;
    gScoreContext.staff = staff;
    gScoreContext.bar = bar;

    TRecordBuffer record(CClef::kKind, CClef::kLength);
    CClef& clef = record.Item().As<CClef>();
    clef.Rec().clef = 1;
    clef.Rec().line = 2;
    clef.Rec().item.position = 512;
    clef.Draw();
    const auto texts = Records(TDrawRecord::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(texts[0].text[0]), CPitchSpeller::GetClefGlyph(1));
    EXPECT_EQ(texts[0].points[0].x, 100 + 512 - 10); // the glyph is 10 units wide here
    EXPECT_EQ(texts[0].points[0].y, 200 - 6);

    RECT bounds{};
    clef.GetBounds(bounds);
    // The right edge is the clef's position, 100 + 512, and the box reaches 6 units above and
    // below the glyph's y of 194.
    EXPECT_EQ(bounds.right, 612);
    EXPECT_EQ(bounds.left, 602);
    EXPECT_EQ(bounds.bottom, 200);
    EXPECT_EQ(bounds.top, 188);
}

} // namespace
