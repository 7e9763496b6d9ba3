// A bar's spacing columns, minimum width and beat chart, its prefix and end widths, and the
// room courtesy signatures take.
#include "BarLayoutSupport.h"

#include "model/BarHost.h"
#include "notation/BeatChart.h"
#include "notation/EngraverSettings.h"
#include "notation/KeySig.h"

#include "platform/MulDiv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The entries of a bar's beat chart as two parallel vectors, ticks in one and layout units in the
// other, so that a test can compare a whole chart with one EXPECT_EQ.
struct TChartSummary
{
    std::vector<int> times;
    std::vector<int> spacings;
};

TChartSummary Summarise(CBar& bar)
{
    TChartSummary summary;
    // A bar without a chart gives empty vectors, so a missing chart shows up as a failed
    // comparison and not as a null access here.
    CBarItem* item = bar.GetBeatChart();
    if (!item)
        return summary;
    CBeatChart& chart = item->As<CBeatChart>();
    for (int i = 0; i < chart.GetCount(); ++i) {
        summary.times.push_back(chart.GetEntry(i).time);
        summary.spacings.push_back(chart.GetEntry(i).spacing);
    }
    return summary;
}

// One note or rest of a case, its time in ticks from the start of the bar. Notes go to track 0 and
// rests to track 1, so a case can hold both at the same time.
struct TNote
{
    int16_t time;
    int valueCode;
    bool rest;
};

TEST(BarLayout, RespaceBuildsColumnsFromNotesAndBeats)
{
    // No track adds its room here (an empty track range), so the columns show what the bar
    // gives them itself. The host allots 100 layout units per note-value index: a quarter
    // (index 3) gets 300, a column nothing widened gets a quarter's allotment. A pickup bar's
    // content is retimed to end at the bar's end.
    struct Case
    {
        const char* name;
        int numerator;
        int denominator;
        std::vector<TNote> notes;
        bool pickup;
        std::vector<int> times;
        std::vector<int> spacings;
        // In layout units. The columns' sum counts only where it is large enough: the half-note
        // row adds up to 300 + 120 + 300 + 300 = 1020 and still expects 1440, while the 6/8 row
        // expects its sum, 300 + 5 × 400 = 2300. The pickup bar keeps its single column's 300.
        int minWidth;
    };
    const Case kCases[] = {
        {"empty 3/4 bar", 3, 4, {}, false, {0, 480, 960}, {300, 300, 300}, 2160},
        {"whole note", 4, 4, {{0, kValueWhole, false}}, false, {0}, {300}, 1440},
        {"filled to beat 3",
         4,
         4,
         {{0, kValueQuarter, false}, {480, kValueQuarter, false}},
         false,
         {0, 480, 960, 1440},
         {300, 300, 300, 300},
         1440},
        {"beat inside a half note",
         4,
         4,
         {{0, kValueHalf, false}, {0, kValueHalf, true}, {960, kValueQuarter, true}},
         false,
         {0, 480, 960, 1440},
         {300, 120, 300, 300},
         1440},
        {"eighth beats of 6/8",
         6,
         8,
         {{0, kValueQuarter, false}},
         false,
         {0, 240, 480, 720, 960, 1200},
         {300, 400, 400, 400, 400, 400},
         2300},
        {"pickup", 4, 4, {{0, kValueQuarter, false}}, true, {1440}, {300}, 300},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CTestScore score({.tracks = 2, .bars = 2});
        CLayoutHost host;
        score.Score().SetHost(&host);
        score.SetMeter(0, c.numerator, c.denominator);
        int content = 0;
        for (const TNote& note : c.notes) {
            if (note.rest)
                AddRest(score, 1, 0, note.time, note.valueCode);
            else
                AddNote(score, 0, 0, note.time, note.valueCode);
            // The content ends where the last note or rest ends, not where the last one starts: in
            // the half-note row the rest at 960 lasts 480 ticks, which gives 1440. An empty case
            // stays at 0, and the bar then keeps the content length it already has.
            content = std::max(content, note.time + ValueTicks(note.valueCode));
        }
        CBar& bar = score.Bar(0);
        if (content != 0)
            bar.Rec().contentLength = int16_t(content);
        // With a content of 480 ticks in a bar of 1920, the pickup's only column moves from 0 to
        // 1920 - 480 = 1440.
        if (c.pickup)
            bar.Rec().barFlags |= kBarPickup;
        ASSERT_TRUE(bar.Respace(0, -1));
        const TChartSummary chart = Summarise(bar);
        EXPECT_EQ(chart.times, c.times);
        EXPECT_EQ(chart.spacings, c.spacings);
        EXPECT_EQ(bar.Rec().minWidth, c.minWidth);
        // The host is declared after the score and so is destroyed before it; taking it off here
        // leaves the score without a pointer to a host that no longer exists.
        score.Score().SetHost(nullptr);
    }
}

// The same bar is spaced twice with both tracks in the range, first with the note's staff shown
// and then with it hidden. The second result also shows that Respace works the column out afresh
// and does not keep the room found before.
TEST(BarLayout, RespaceLetsShownTracksAddTheirRoom)
{
    CTestScore score({.tracks = 2, .bars = 1});
    CLayoutHost host;
    score.Score().SetHost(&host);
    AddNote(score, 0, 0, 0, kValueWhole);
    CBar& bar = score.Bar(0);
    bar.Rec().contentLength = 1920;
    ASSERT_TRUE(bar.Respace(0, 1));
    const int spaced = Summarise(bar).spacings.at(0);
    EXPECT_NE(spaced, 300); // the whole note's own allotment, not a quarter's
    // The single column is the whole sum, so the minimum is that column or 1440, whichever is
    // larger.
    EXPECT_EQ(bar.Rec().minWidth, std::max(spaced, 1440));
    // A hidden staff adds nothing: the column keeps the bar's own width.
    score.Staff(0, 0).SetVisible(false);
    ASSERT_TRUE(bar.Respace(0, 1));
    EXPECT_EQ(Summarise(bar).spacings.at(0), 300);
    score.Score().SetHost(nullptr);
}

// Respace reports success for a fixed-width bar although it changes nothing, so a caller cannot
// take true to mean that the columns were rebuilt.
TEST(BarLayout, RespaceLeavesAFixedWidthBarAlone)
{
    CTestScore score({.tracks = 1, .bars = 1});
    CBar& bar = score.Bar(0);
    bar.Rec().barFlags |= kBarFixedWidth;
    bar.Rec().minWidth = 777;
    const int entries = Summarise(bar).times.size();
    EXPECT_TRUE(bar.Respace(0, 0));
    EXPECT_EQ(bar.Rec().minWidth, 777);
    EXPECT_EQ(int(Summarise(bar).times.size()), entries);
}

// The whole note at 0 fills the bar and needs one column only. A column at 480 or 960 could
// therefore come only from the grace note or the deleted chord.
TEST(BarLayout, RespaceIgnoresGraceNotesAndDeletedItems)
{
    CTestScore score({.tracks = 1, .bars = 1});
    CBar& bar = score.Bar(0);
    AddNote(score, 0, 0, 0, kValueWhole);
    CBarItem& grace = AddNote(score, 0, 0, 480, kValueQuarter);
    // AddNote makes plain chords, so the mark is set afterwards through the returned reference,
    // and before the next insertion into the same bar.
    grace.As<CRawHead>().Rec().rhythm |= kRhythmGrace;
    CBarItem& deleted = AddNote(score, 0, 0, 960, kValueQuarter);
    deleted.Rec().flags |= kItemDeleted;
    ASSERT_TRUE(bar.Respace(0, 0));
    EXPECT_EQ(Summarise(bar).times, std::vector<int>{0});
}

// The key row adds the key's 240, 180 after it, 120 and 10, which is 550 units. With the meter
// shown, 420 stands for the key's 240 and the meter's 3 × 60 = 180, and the meter's own distance
// of 240 joins the sum.
TEST(BarLayout, PrefixAndEndWidths)
{
    // Default engraver settings: key-to-other 180, meter-to-other 240, barline-to-character 120.
    // The system's staff space is 6 points, so 120 layout units are 6 points.
    struct Case
    {
        const char* name;
        int startKind;
        int endKind;
        int keyWidth;
        bool meterShown;
        int courtesyWidth;
        int prefix;   // layout units
        int endWidth; // points
    };
    const Case kCases[] = {
        {"plain", 0, 0, 0, false, 0, 130, 6},
        {"start repeat", kBarlineStartRepeat, 0, 0, false, 0, 360, 6},
        {"double", kBarlineDouble, 0, 0, false, 0, 180, 6},
        {"end repeat", 0, kBarlineEndRepeat, 0, false, 0, 130, 18},
        {"final", 0, kBarlineFinal, 0, false, 0, 130, 12},
        {"key", 0, 0, 240, false, 0, 240 + 180 + 120 + 10, 6},
        {"key and meter", 0, 0, 240, true, 0, 420 + 180 + 240 + 120 + 10, 6},
        {"courtesy naturals", 0, 0, 0, false, 240, 130, 18},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CTestScore score({.tracks = 1, .bars = 2});
        CBar& bar = score.Bar(1);
        bar.SetStartBarline(c.startKind);
        bar.SetEndBarline(c.endKind);
        bar.Rec().keyWidth = int16_t(c.keyWidth);
        // Set in every case, shown or not: the plain row still expects 130, so the meter's width
        // counts only under kBarShowMeter.
        bar.Rec().meter.width = 3;
        if (c.meterShown)
            bar.Rec().barFlags |= kBarShowMeter;
        if (c.courtesyWidth != 0) {
            bar.Rec().barFlags |= kBarCourtesy;
            bar.Rec().courtesyWidth = int16_t(c.courtesyWidth);
        }
        bar.SetWidth(300);
        EXPECT_EQ(bar.CalcPrefixWidth(), c.prefix);
        // Layout units become points at 6 to 120, and adding 60 first rounds to the nearest point:
        // 130 units are 6.5 points and give 7, 550 units are 27.5 and give 28.
        EXPECT_EQ(bar.Rec().prefixWidth, (c.prefix * 6 + 60) / 120);
        EXPECT_EQ(bar.Rec().endWidth, c.endWidth);
        // The three parts always fill the bar's width. In the plain row 7 + 287 + 6 make 300, and
        // a courtesy width of 240 units takes 12 more points from the notes.
        EXPECT_EQ(bar.Rec().noteWidth, 300 - bar.Rec().prefixWidth - c.endWidth);
    }
}

TEST(BarLayout, CourtesyWidthCountsAnnouncedKeysAndTheMeter)
{
    CTestScore score({.tracks = 2, .bars = 2, .barsPerLine = 1});
    CBar& bar = score.Bar(1);
    EXPECT_EQ(bar.CalcCourtesyWidth(), 0);

    // Two sharps announced on track 1: (2 + 1) × 2 symbols, then (6 + 2) × 60.
    CKeySig& key = score.AddTrackItem(1, 1, CKeySig::kKind, 0, 9).As<CKeySig>();
    key.Rec().previousKey = 0;
    key.Rec().flags = kKeySigAnnounce;
    score.Staff(1, 1).SetFlagB(kStaffBKeys, true);
    // The widths below are worked out from two symbols, so the test stops here if the key counts
    // differently.
    ASSERT_EQ(key.CountSymbols(), 2);
    EXPECT_EQ(bar.CalcCourtesyWidth(), 480);
    // A staff that does not show keys does not count.
    score.Staff(1, 1).SetFlagB(kStaffBKeys, false);
    EXPECT_EQ(bar.CalcCourtesyWidth(), 0);
    score.Staff(1, 1).SetFlagB(kStaffBKeys, true);

    // The meter before the break: one more, its width, two more.
    bar.Rec().meter.displayFlags |= kMeterCourtesy;
    bar.Rec().meter.width = 3;
    score.Staff(1, 0).SetFlagB(kStaffBStartMeter, true);
    EXPECT_EQ(bar.CalcCourtesyWidth(), (6 + 1 + 3 + 2 + 2) * 60);
    // Without the announcement the key's 6 goes, and so does the 1 between key and meter: 14 × 60
    // = 840 becomes 7 × 60 = 420.
    key.Rec().flags = 0;
    EXPECT_EQ(bar.CalcCourtesyWidth(), (3 + 2 + 2) * 60);
}

TEST(BarLayout, ChartLineLiesBetweenStaves)
{
    CTestScore score({.tracks = 2, .bars = 4, .barsPerLine = 2});
    CBar& bar = score.Bar(0);
    const CStaff& upper = score.Staff(0, 0);
    const CStaff& lower = score.Staff(0, 1);
    bar.Rec().barFlags |= kBarShowChart;
    bar.Rec().chartStaff = 1;
    // Half the gap is taken off the lower staff's top in whole numbers, so an odd gap puts the
    // line nearer the lower staff: a gap of 31 gives 15 above it.
    EXPECT_EQ(bar.GetChartY(), lower.GetTop() - (lower.GetTop() - upper.GetBottom()) / 2);
    // The first staff of the page's first system: eight spaces above it.
    bar.Rec().chartStaff = 0;
    EXPECT_EQ(bar.GetChartY(), upper.GetTop() - 8 * upper.GetLineSpacing());
    // The second system continues into the first system's lowest staff.
    CBar& second = score.Bar(2);
    second.Rec().chartStaff = 0;
    const int top = score.Staff(1, 0).GetTop();
    EXPECT_EQ(second.GetChartY(), top - (top - score.Staff(0, 1).GetBottom()) / 2);
    // A chart staff beyond the last is the last; a hidden one hides the chart.
    bar.Rec().chartStaff = 9;
    score.Staff(0, 1).SetVisible(false);
    // Asking for the place also changes the bar: when the staff is hidden the answer is 0 and
    // kBarShowChart is cleared in the record. The flag must be read after the call to see this.
    EXPECT_EQ(bar.GetChartY(), 0);
    EXPECT_EQ(bar.Rec().barFlags & kBarShowChart, 0);
}

// Without key or start repeat the meter stands one staff space into the bar. A start repeat adds
// half a space, and a key adds its scaled width and one more space. The centre is that of the note
// area, moved one space left after a start repeat.
TEST(BarLayout, MeterAndCentrePlaces)
{
    CTestScore score({.tracks = 1, .bars = 2});
    CBar& bar = score.Bar(1);
    bar.SetLeft(200);
    bar.SetWidth(120);
    bar.Rec().keyWidth = 0;
    bar.CalcPrefixWidth();
    const int space = score.Line(0).Rec().staffSpace;
    EXPECT_EQ(bar.GetMeterX(), 200 + space);
    EXPECT_EQ(bar.GetCenterX(), 200 + bar.Rec().prefixWidth + bar.Rec().noteWidth / 2);
    bar.SetStartBarline(kBarlineStartRepeat);
    bar.Rec().keyWidth = 240;
    // The expected places read widths from the record, so these are worked out again after the
    // barline and the key have changed.
    bar.CalcPrefixWidth();
    EXPECT_EQ(bar.GetMeterX(), 200 + space + space / 2 + bar.Rec().scaledKeyWidth + space);
    EXPECT_EQ(bar.GetCenterX(), 200 + bar.Rec().prefixWidth + bar.Rec().noteWidth / 2 - space);
}

// A drag of a bar's edge as the editing subsystem runs it: one drag record for every task.
class CDragHost : public IBarHost
{
public:
    // The task is ignored, which lets the tests pass null for it and play the mouse themselves by
    // writing to m_drag between BeginDrag and EndDrag.
    TBarDragRecord* GetDragRecord(CDragTask*) override { return &m_drag; }
    TBarDragRecord m_drag;
};

// A point is 20 layout units here. In the last row the bar starts 480 units, or 24 points, before
// the edge and is let go 12 points before it; the 12 points moved take 240 units and leave 240.
// The first two rows would go past the edge, and the end space stops at 0.
TEST(BarLayout, DraggingTheLastBarOfASystemStopsAtItsEdge)
{
    struct Case
    {
        const char* name;
        int endSpace;   // layout units
        int dragBeyond; // points past the system's right edge the mouse is let go
        int startBack;  // points left of the bar's right edge the drag began
        int endSpaceAfter;
    };
    const Case kCases[] = {
        {"the room after the bar is taken", 240, 100, 0, 0},
        {"never below 0", 240, 100, 40, 0},
        {"dragged only part of the way", 480, -12, 0, 240},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CTestScore score({.tracks = 1, .bars = 2});
        CDragHost host;
        SetBarHost(&host);
        CLine& line = score.Line(0);
        line.Rec().endSpace = int16_t(c.endSpace);
        // Places the bars by the new end space; the bar's right edge, from which the drag is
        // measured, depends on it.
        line.Justify();
        CBar& last = score.Bar(1);
        ASSERT_EQ(last.GetRight(), line.Rec().right - c.endSpace * 6 / 120);
        last.BeginDrag(nullptr);
        EXPECT_EQ(host.m_drag.rememberedWidth, last.GetWidth());
        host.m_drag.moved = true;
        host.m_drag.startX = last.GetRight() - c.startBack;
        host.m_drag.x = line.Rec().right + c.dragBeyond;
        last.EndDrag(nullptr);
        EXPECT_EQ(line.Rec().endSpace, c.endSpaceAfter);
        EXPECT_EQ(last.GetRight(), line.Rec().right - c.endSpaceAfter * 6 / 120);
        // The bar host is shared by all bars, so it is taken off before this round's local host
        // goes out of scope.
        SetBarHost(nullptr);
    }
}

TEST(BarLayout, DraggingABarWithinItsSystemTradesWidthWithTheBarsAfterIt)
{
    CTestScore score({.tracks = 1, .bars = 3});
    CDragHost host;
    SetBarHost(&host);
    CBar& first = score.Bar(0);
    // Rec().width is the bar's share in layout units, while GetWidth gives points on the page. The
    // drag is measured in points and ends as a change of the share.
    const int width = first.Rec().width;
    const int others = score.Bar(1).Rec().width;
    first.BeginDrag(nullptr);
    host.m_drag.step = 10;
    first.DragBy(nullptr);
    EXPECT_EQ(first.GetWidth(), host.m_drag.rememberedWidth + 10);
    host.m_drag.moved = true;
    host.m_drag.startX = first.GetLeft() + host.m_drag.rememberedWidth;
    // GetWidth already includes the 10 points of the step, but the drag is measured against the
    // remembered width. With a share of 1440 and 200 points remembered, the mouse moves 210 / 2 =
    // 105 points, and the change is 105 × 1440 / 200 = 756.
    host.m_drag.x = host.m_drag.startX + first.GetWidth() / 2;
    const int change =
        MulDiv(host.m_drag.x - host.m_drag.startX, width, host.m_drag.rememberedWidth);
    first.EndDrag(nullptr);
    // The change is added to the share from before the drag, so the step of DragBy leaves no trace
    // in it. The two later bars give up half each, rounded down: a change of 757 takes 378 from
    // both, and the sum of the shares grows by 1.
    EXPECT_EQ(first.Rec().width, width + change);
    EXPECT_EQ(score.Bar(1).Rec().width, others - change / 2);
    EXPECT_EQ(score.Bar(2).Rec().width, others - change / 2);
    SetBarHost(nullptr);
}

} // namespace
