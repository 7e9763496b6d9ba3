// The defaults every score item and bar item inherits: drawing through the current artist on the
// recording surface (colours, framed rectangles, anchor lines, the placeholder box) and the
// context a track-bar makes current, with what it reaches through the score.
#include "ScoreFixture.h"
#include "notation/ArtistTestSupport.h"

#include "model/ScoreContext.h"
#include "model/ScoreHost.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A document stand-in that keeps the rectangles handed to it for redrawing.
class CDirtyRecorder : public IScoreHost
{
public:
    // One call to AddDirtyRect. The rectangle is stored by value, so it stays valid after the
    // caller's own is gone.
    struct TDirty
    {
        int16_t page;
        RECT rect;
    };
    void AddDirtyRect(int16_t pageIndex, const RECT& rect) override
    {
        m_dirty.push_back(TDirty{pageIndex, rect});
    }
    // Grows with each call until a test clears it, so a test that counts calls must clear it
    // first.
    std::vector<TDirty> m_dirty;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A plain bar item record (the end record's class) to call the defaults on.
struct TPlainItem
{
    // The item is a view of these bytes, which must be aligned for it and outlive any reference
    // that Item returns.
    alignas(8) unsigned char bytes[32] = {};
    CBarItem& Item()
    {
        auto& item = *reinterpret_cast<CBarItem*>(bytes);
        // Each call constructs the record anew, so a test calls Item once and keeps the reference.
        ConstructItemOfKind(kKindEnd, &item);
        return item;
    }
};

using ItemDrawingTest = CArtistOnRecording<CArtist>;

TEST_F(ItemDrawingTest, SelectionAndNormalColours)
{
    TPlainItem plain;
    CBarItem& item = plain.Item();
    item.UseSelectionColour();
    EXPECT_EQ(m_artist.GetColorIndex(), kColorRed);
    // A Windows colour value holds red in its lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(m_dc.GetCurrentLogPen().lopnColor, 0x0000FFu);
    item.UseNormalColour();
    EXPECT_EQ(m_artist.GetColorIndex(), kColorBlack);
}

TEST_F(ItemDrawingTest, FrameRectWidensByMarginsAndRestoresLineWidth)
{
    struct Case
    {
        int16_t width;       // the frame's line width field, page units
        int16_t storedWidth; // the field afterwards
        LONG pen;            // pen width while the outline is drawn, device units
    };
    // Widths below 20 page units are raised to 20, which is one device unit at 20 page units each;
    // 60 is kept and gives 3.
    const Case kCases[] = {{0, 20, 1}, {2, 20, 1}, {60, 60, 3}};
    for (const Case& c : kCases) {
        m_dc.ClearRecords();
        unsigned char plain[16] = {};
        auto& item = *reinterpret_cast<CScoreItem*>(plain);
        item.Header().length = 8;
        // Fields 4 to 6: horizontal margin 200, vertical margin 100 (page units), line width.
        int16_t frame[6] = {1, 2, 3, 200, 100, c.width};
        item.DrawFrameRect(100, 200, 300, 400, frame);
        const auto rects = Records(TDrawRecord::kRectangle);
        ASSERT_EQ(rects.size(), 1u) << c.width;
        // 200 and 100 page units are 10 and 5 device units at zoom 100.
        EXPECT_TRUE(SameRect(rects[0].rect, RECT{90, 195, 310, 405})) << c.width;
        // The record carries the pen in use when the outline was drawn. The pen looked at after
        // the call is a different matter: it must be back at width 1.
        EXPECT_EQ(rects[0].pen.lopnWidth.x, c.pen) << c.width;
        // The raised width is written back into the caller's frame, so 0 and 2 both read 20
        // afterwards, while the first field stays untouched.
        EXPECT_EQ(frame[5], c.storedWidth);
        EXPECT_EQ(frame[0], 1);
        EXPECT_EQ(m_dc.GetCurrentLogPen().lopnWidth.x, 1);
    }
}

TEST_F(ItemDrawingTest, AnchorLineRunsDashedToTheStaffMiddleAtTheItemsPosition)
{
    CTestScore score;
    // DrawAnchorLine is handed a point but neither bar nor staff, so the track-bar must be made
    // current before the call.
    score.TrkBar(0, 1).MakeCurrent();
    CBarItem& item = score.AddTrackItem(0, 1, CTestScore::kKindClef, 0, 0);
    item.SetPosition(512);
    const int anchorX = score.Bar(1).PosToX(512);
    const int middle = score.Staff(0, 0).GetMiddleY();
    m_dc.ClearRecords();
    // The start lies 300 units left of the anchor and already at the height of the staff's middle
    // line. The line is therefore level, and each dash must keep that height.
    item.DrawAnchorLine(anchorX - 300, middle, false);
    const auto lines = Records(TDrawRecord::kLine);
    ASSERT_GT(lines.size(), 1u); // dashes, not one solid line
    // Each bound starts at the opposite end, so that the points drawn decide both.
    LONG minX = anchorX, maxX = anchorX - 300;
    for (const TDrawRecord& line : lines) {
        for (const POINT& p : line.points) {
            EXPECT_EQ(p.y, middle);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
    }
    EXPECT_GE(minX, anchorX - 300);
    EXPECT_LE(maxX, anchorX);
    // The last dash may stop short of the anchor because a gap can fall there; less than 20 units
    // are allowed.
    EXPECT_GT(maxX, anchorX - 20);
}

TEST_F(ItemDrawingTest, PlaceholderIsACrossedBoxOnTheStaffAndNeverPrinted)
{
    CTestScore score;
    // The box takes its place from the current bar and staff, so the context is set before Draw.
    score.TrkBar(0, 0).MakeCurrent();
    TPlainItem plain;
    CBarItem& item = plain.Item();
    item.Rec().position = 0;
    m_dc.ClearRecords();
    item.Draw();
    const CStaff& staff = score.Staff(0, 0);
    const int x = score.Bar(0).PosToX(0);
    const auto rects = Records(TDrawRecord::kRectangle);
    ASSERT_EQ(rects.size(), 1u);
    // The box starts at the item's position, is 360 page units wide and keeps two units clear of
    // the staff's top and bottom. The extra 1 at the right and bottom is there because a GDI
    // rectangle leaves out those two edges.
    EXPECT_EQ(rects[0].rect.left, x);
    EXPECT_EQ(rects[0].rect.top, staff.GetTop() + 2);
    EXPECT_EQ(rects[0].rect.right, x + staff.ToDeviceUnits(360) + 1);
    EXPECT_EQ(rects[0].rect.bottom, staff.GetBottom() - 2 + 1);
    // The two diagonals of the cross.
    EXPECT_EQ(Records(TDrawRecord::kLine).size(), 2u);

    m_dc.ClearRecords();
    // A global switch, put back before the check so that later tests draw as on screen again.
    gPrinting = 1;
    item.Draw();
    gPrinting = 0;
    EXPECT_TRUE(m_dc.GetRecords().empty());
}

// ---- the current context of a track-bar ----

TEST(TrkBarContextTest, MakeCurrentSetsTrackBarStaffSystemAndPage)
{
    CTestScore score(TScoreShape{.tracks = 2, .bars = 6, .barsPerLine = 4, .linesPerPage = 1});
    struct Case
    {
        int track;
        int bar;
        int line;
        int page;
    };
    // Four bars to a system and one system to a page: bar 5 falls on system 5 / 4 = 1 and so on
    // page 1, while bar 2 stays on system 0 and page 0.
    const Case kCases[] = {{0, 0, 0, 0}, {1, 2, 0, 0}, {1, 5, 1, 1}, {0, 4, 1, 1}};
    for (const Case& c : kCases) {
        CTrkBar& trkBar = score.TrkBar(c.track, c.bar);
        // The context is not reset between rows, so each call has to replace what the row before
        // left there. The staff it returns is the one of the bar's system that has the track's
        // index.
        CStaff* staff = trkBar.MakeCurrent();
        EXPECT_EQ(staff, &score.Staff(c.line, c.track)) << c.track << "/" << c.bar;
        EXPECT_EQ(gScoreContext.trkBar, &trkBar);
        EXPECT_EQ(gScoreContext.track, &score.Track(c.track));
        EXPECT_EQ(gScoreContext.bar, &score.Bar(c.bar));
        EXPECT_EQ(gScoreContext.staff, staff);
        EXPECT_EQ(gScoreContext.line, &score.Line(c.line));
        EXPECT_EQ(gScoreContext.page, &score.Page(c.page));

        EXPECT_EQ(trkBar.GetBar(), &score.Bar(c.bar));
        EXPECT_EQ(trkBar.GetLine(), &score.Line(c.line));
        EXPECT_EQ(trkBar.GetPage(), &score.Page(c.page));
        EXPECT_EQ(trkBar.GetPageIndex(), c.page);
        EXPECT_EQ(trkBar.GetStaff(), staff);
        EXPECT_EQ(trkBar.GetTrack(), &score.Track(c.track));
        // Bars 0 and 4 open a system; bar 5 is the last of the six.
        EXPECT_EQ(trkBar.IsLineStart(), c.bar % 4 == 0);
        EXPECT_EQ(trkBar.IsLastBar(), c.bar == 5);
        EXPECT_EQ(trkBar.GetStartTick(), score.Bar(c.bar).GetStartTick());
        EXPECT_EQ(trkBar.GetBarDuration(), score.Bar(c.bar).GetLength());
        EXPECT_EQ(trkBar.GetBarMeter().numerator, 4);
    }
}

TEST(TrkBarContextTest, BoundsSpanTheBarAcrossItsStaff)
{
    // The second track and second bar are used so that a result taken from the first of either
    // would not match.
    CTestScore score(TScoreShape{.tracks = 2, .bars = 2});
    CTrkBar& trkBar = score.TrkBar(1, 1);
    RECT bounds;
    trkBar.GetBounds(bounds);
    RECT staff;
    score.Staff(0, 1).GetBounds(staff);
    EXPECT_EQ(bounds.left, score.Bar(1).GetLeft());
    EXPECT_EQ(bounds.right, score.Bar(1).GetRight());
    EXPECT_EQ(bounds.top, staff.top);
    EXPECT_EQ(bounds.bottom, staff.bottom);
    // Guards against an empty bar, for which the left and right edges would agree without proving
    // anything.
    EXPECT_LT(bounds.left, bounds.right);
}

TEST(TrkBarContextTest, InvalidationReachesTheHostWidenedBySixDeviceUnits)
{
    CTestScore score(TScoreShape{.tracks = 1, .bars = 6, .barsPerLine = 4, .linesPerPage = 1});
    CDirtyRecorder host;
    // The score is given the address of a local object, so it is set back to null at the end,
    // before the recorder goes away.
    score.Score().SetHost(&host);
    CTrkBar& trkBar = score.TrkBar(0, 5);
    trkBar.MakeCurrent();
    trkBar.Invalidate();
    ASSERT_EQ(host.m_dirty.size(), 1u);
    RECT bounds;
    trkBar.GetBounds(bounds);
    // Without a document, 6 device units are 120 page units.
    EXPECT_EQ(host.m_dirty[0].page, 1);
    // At 20 page units to a device unit, 6 * 20 = 120 are added on each of the four sides.
    EXPECT_TRUE(SameRect(host.m_dirty[0].rect, RECT{bounds.left - 120, bounds.top - 120,
                                                    bounds.right + 120, bounds.bottom + 120}));

    // Every live item once; the previously current track-bar is current again afterwards.
    host.m_dirty.clear();
    score.AddTrackItem(0, 5, CTestScore::kKindClef, 0, 0);
    score.AddTrackItem(0, 5, CTestScore::kKindClef, 480, 0);
    CBarItem& deleted = score.AddTrackItem(0, 5, CTestScore::kKindClef, 960, 0);
    // Three items are added but one is marked deleted, so two rectangles are expected.
    deleted.MarkDeleted();
    // Another track-bar is made current on purpose: if bar 5 were still current, the test could
    // not tell whether InvalidateItems puts the context back.
    score.TrkBar(0, 1).MakeCurrent();
    trkBar.InvalidateItems();
    EXPECT_EQ(host.m_dirty.size(), 2u);
    EXPECT_EQ(gScoreContext.trkBar, &score.TrkBar(0, 1));
    EXPECT_EQ(gScoreContext.bar, &score.Bar(1));
    score.Score().SetHost(nullptr);
}

TEST(TrkBarContextTest, NudgeStepsToTheBarsNextDistinctPosition)
{
    CTestScore score;
    score.TrkBar(0, 0).MakeCurrent();
    TPlainItem plain;
    CBarItem& item = plain.Item();
    // The kind is overwritten after construction, because Nudge treats records differently by
    // kind, as the last step shows.
    item.Header().kind = 20; // not MIDI data
    item.Rec().position = 100;

    // Without a width no position is distinct: the item stays where it is.
    score.Bar(0).SetNoteWidth(0);
    item.Nudge(2, 0);
    EXPECT_EQ(item.GetPosition(), 100);

    score.Bar(0).SetNoteWidth(400);
    // Worked out from the same bar before the item moves. The two asserts rule out a step that
    // goes nowhere or reaches the bar's end at 1024, where the comparison would say little.
    const int expected = score.Bar(0).NextDistinctPos(100, 2);
    ASSERT_NE(expected, 100);
    ASSERT_LT(expected, 1024);
    item.Nudge(2, 0);
    EXPECT_EQ(item.GetPosition(), expected);

    // The bar still has its width, so a further step would be possible; only the changed kind can
    // keep the item where it is.
    item.Header().kind = 171; // a controller never moves
    item.Nudge(2, 0);
    EXPECT_EQ(item.GetPosition(), expected);
}

} // namespace
