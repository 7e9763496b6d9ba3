// The piano roll's own behaviour on a fixture score: what it draws (bars, selection, percussion
// diamonds, the grid at coarse and fine scales, the look-back), which note and zone a point hits,
// how far it scrolls, and where it puts the top row.
#include "shell/graphic/PianoRollFixture.h"

#include "editing/Select.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "shell/graphic/PianoRollLabelView.h"

#include <algorithm>

namespace {

// Checks the piano roll by loading short scores written as text, then either searching the draw
// records of a paint or comparing the view's answers to points, scroll codes and keys. Expected
// rectangles and row limits are worked out from the view's own conversions and client size, so the
// tests do not depend on one window size. Each paint returns a fresh list of records, so a test
// has to change the score, scale or scroll position first and paint afterwards. The helpers below
// match records by exact geometry and colour.
bool RollSameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A line counts as vertical when its two points share x. Lines drawn with R2_NOT are left out,
// because that mode inverts the pixels beneath and ignores the pen colour.
int RollCountVerticalLines(const std::vector<TDrawRecord>& records, COLORREF color)
{
    return int(std::count_if(records.begin(), records.end(), [&](const TDrawRecord& r) {
        return r.kind == TDrawRecord::kLine && r.points.size() == 2 &&
               r.points[0].x == r.points[1].x && r.pen.lopnColor == color && r.rop2 != R2_NOT;
    }));
}

class PianoRollViewTest : public PianoRollFixture
{
protected:
    COLORREF Color(int index) { return gCurrentArtist->GetColorValue(index); }
    // The rectangle depends on the current top pitch and scroll position, so it matches only a
    // paint made at the same position. The row is counted down from the top pitch: with 72 on top,
    // note 60 is 12 rows down. The bottom edge stops one pixel short of the next row.
    RECT NoteRect(int start, int ticks, int pitch)
    {
        const int top = Roll().RowsToPixels(Roll().GetTopPitch() - pitch);
        return RECT{X(start), top, X(start + ticks), top + Roll().RowsToPixels(1) - 1};
    }
    bool HasFill(const std::vector<TDrawRecord>& records, const RECT& rect, COLORREF color)
    {
        return std::any_of(records.begin(), records.end(), [&](const TDrawRecord& r) {
            return r.kind == TDrawRecord::kFillRect && RollSameRect(r.rect, rect) &&
                   r.fillColor == color;
        });
    }
};

TEST_F(PianoRollViewTest, EachHeadIsABarOnItsRowRedWhenSelected)
{
    ASSERT_TRUE(ShowScore({"0: n60 n64+67"}));
    CTrkBar* trkBar = Score().GetTrkBar(0, 0);
    // Only head 1 of the second item is selected, which is 67 in n64+67. That is why 64, in the
    // same chord, is still expected in black.
    m_doc->GetSelect().SelectItem(Notes(0).at(1), 1, trkBar, false);
    const std::vector<TDrawRecord> records = Paint();
    EXPECT_TRUE(HasFill(records, NoteRect(0, 480, 60), Color(kColorBlack)));
    EXPECT_TRUE(HasFill(records, NoteRect(480, 480, 64), Color(kColorBlack)));
    EXPECT_TRUE(HasFill(records, NoteRect(480, 480, 67), Color(kColorRed)));
    // A note shorter than 60 ticks is drawn 60 ticks long.
    THeadRec head = HeadOf(0, 0);
    // The head is a copy, so the shortened duration takes effect only once SetHead writes it back.
    head.duration = 10;
    Notes(0).at(0)->As<CRawNote>().SetHead(0, head);
    EXPECT_TRUE(HasFill(Paint(), NoteRect(0, 60, 60), Color(kColorBlack)));
}

TEST_F(PianoRollViewTest, APercussionTrackShowsSixtyTickDiamondsAndHitsByHalves)
{
    ASSERT_TRUE(ShowScore({"0: n60/2"}));
    // The kind is changed before SetTrack, so the roll takes up the track as percussion; the
    // default length of 60 is read after that.
    Score().GetTrack(0)->SetKind(kTrackPercussion);
    Roll().SetTrack();
    EXPECT_EQ(Roll().GetDefaultLength(), 60);
    const RECT rect = NoteRect(0, 60, 60);
    const std::vector<TDrawRecord> records = Paint();
    const auto diamond = std::find_if(records.begin(), records.end(), [](const TDrawRecord& r) {
        return r.kind == TDrawRecord::kPolygon;
    });
    ASSERT_NE(diamond, records.end());
    const int midX = (rect.left + rect.right) / 2;
    const int midY = (rect.top + rect.bottom) / 2;
    // Corners run clockwise from the top and are compared by index, so the starting corner and the
    // direction count as well as the positions.
    const std::vector<POINT> corners{
        {midX, rect.top}, {rect.right, midY}, {midX, rect.bottom}, {rect.left, midY}};
    ASSERT_EQ(diamond->points.size(), corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        EXPECT_TRUE(diamond->points[i].x == corners[i].x && diamond->points[i].y == corners[i].y)
            << i;
    int time = 0;
    CTrkBar* trkBar = nullptr;
    CBarItem* item = nullptr;
    int head = 0;
    // The diamond is 60 ticks wide whatever the note's length. Tick 20 lies in its first half and
    // 50 in its second; 300 misses, although the half note itself lasts 960 ticks.
    EXPECT_EQ(Roll().HitTestNote(POINT{X(20), Y(60)}, time, trkBar, item, head),
              CPianoRollView::kZoneTime);
    EXPECT_EQ(Roll().HitTestNote(POINT{X(50), Y(60)}, time, trkBar, item, head),
              CPianoRollView::kZonePitch);
    EXPECT_EQ(Roll().HitTestNote(POINT{X(300), Y(60)}, time, trkBar, item, head),
              CPianoRollView::kZoneNone);
}

TEST_F(PianoRollViewTest, APointHitsTheLaterOfOverlappingNotesByThirds)
{
    // A half note at 0 and a quarter at 480 of the same pitch overlap from 480 to 960.
    ASSERT_TRUE(ShowScore({"0: n60/2 @480 n60 @1440 n62"}));
    struct Case
    {
        int tick;
        int pitch;
        int zone;
        int note; // index among the bar's notes, -1 none
    };
    // The half note covers 0 to 960, so its thirds are 320 ticks: 100 falls in the first and 400
    // in the second. The quarter covers 480 to 960 with thirds of 160, so 500, 700 and 900 fall in
    // its first, second and last third, and it wins over the half note there. Tick 1200 lies in
    // the gap before 1440, and 1500 at pitch 61 is one row off.
    const Case kCases[] = {
        {100, 60, CPianoRollView::kZoneTime, 0},   {400, 60, CPianoRollView::kZonePitch, 0},
        {700, 60, CPianoRollView::kZonePitch, 1},  {900, 60, CPianoRollView::kZoneLength, 1},
        {500, 60, CPianoRollView::kZoneTime, 1},   {1500, 62, CPianoRollView::kZoneTime, 2},
        {1500, 61, CPianoRollView::kZoneNone, -1}, {1200, 60, CPianoRollView::kZoneNone, -1},
    };
    for (const Case& c : kCases) {
        int time = -1;
        CTrkBar* trkBar = nullptr;
        CBarItem* item = nullptr;
        int head = -1;
        const int x = X(c.tick);
        EXPECT_EQ(Roll().HitTestNote(POINT{x, Y(c.pitch)}, time, trkBar, item, head), c.zone)
            << c.tick << " " << c.pitch;
        // The time is filled in on a miss too. It is compared with the tick of the pixel, not with
        // the case's tick, because converting to whole pixels can lose a few ticks.
        EXPECT_EQ(time, Roll().GetLeftTick() + Roll().PixelsToTicks(x));
        EXPECT_EQ(item, c.note < 0 ? nullptr : Notes(0).at(std::size_t(c.note))) << c.tick;
    }
}

TEST_F(PianoRollViewTest, BeatLinesShowOnlyAtFineScales)
{
    ASSERT_TRUE(ShowScore({"0: n60"}));
    const int width = Roll().GetClientWidth();
    struct Case
    {
        int scale; // pixels per quarter
        bool beats;
    };
    // Scales 8 and 7 stand on either side of the limit: beat lines need at least 8 pixels per
    // quarter.
    const Case kCases[] = {{50, true}, {8, true}, {7, false}, {2, false}};
    for (const Case& c : kCases) {
        Ruler().SetScale(c.scale);
        const std::vector<TDrawRecord> records = Paint();
        const int bars = RollCountVerticalLines(records, Color(kColorStrongGrid));
        const int beats = RollCountVerticalLines(records, Color(kColorTeal));
        EXPECT_GE(bars, 1) << c.scale;
        // A 4/4 bar has 1920 ticks. At scale 50 a width of 800 pixels would be 7680 ticks, so at
        // least 4 bar lines. The check above covers views narrower than one bar, where this
        // division gives 0.
        EXPECT_GE(bars, Roll().PixelsToTicks(width) / 1920) << c.scale;
        EXPECT_EQ(beats > 0, c.beats) << c.scale;
    }
}

TEST_F(PianoRollViewTest, NotesOfBarsLongBeforeTheLeftEdgeAreNotDrawn)
{
    // Both notes last long enough to reach the left edge at 5760; only the one whose bar starts
    // within 3840 ticks of the edge is drawn.
    ASSERT_TRUE(ShowScore({"0: n60", "1: n62"}));
    for (int bar : {0, 1}) {
        auto& note = Notes(bar).at(0)->As<CRawNote>();
        THeadRec head = note.GetHead(0);
        head.duration = 20000;
        note.SetHead(0, head);
    }
    // The low byte is the horizontal scroll code, and 0xFF in the high byte means no vertical one.
    // The position counts quarters: 12 * 480 = 5760. The look-back then begins at 5760 - 3840 =
    // 1920, exactly where bar 1 starts, so bar 0 falls outside it.
    ASSERT_TRUE(Roll().OnScroll(UINT(SB_THUMBPOSITION | 0xFF00), 12, true));
    ASSERT_EQ(Roll().GetLeftTick(), 5760);
    const std::vector<TDrawRecord> records = Paint();
    auto onRow = [&](int pitch) {
        const int top = Roll().RowsToPixels(Roll().GetTopPitch() - pitch);
        return std::any_of(records.begin(), records.end(), [&](const TDrawRecord& r) {
            // Only the row and the colour are compared, since the note begins left of the visible
            // area.
            return r.kind == TDrawRecord::kFillRect && r.rect.top == top &&
                   r.fillColor == Color(kColorBlack);
        });
    };
    EXPECT_FALSE(onRow(60));
    EXPECT_TRUE(onRow(62));
}

TEST_F(PianoRollViewTest, ScrollingStopsAtTheTopAndBottomRowsAndAtTimeZero)
{
    ASSERT_TRUE(ShowScore({"0: n60"}));
    const int rows = Roll().PixelsToRows(Roll().GetClientHeight());
    ASSERT_GT(rows, 0);
    struct Case
    {
        // SB_LINEUP is 0, so 0 cannot stand for no scrolling and 0xFF is used instead.
        int horz, vert; // scroll codes, 0xFF none
        int left, top;  // before
        int wantLeft, wantTop;
    };
    // The top pitch stays between rows, which puts the lowest pitches at the bottom edge, and 127.
    // Starting one step or less than a page from a limit shows that the move is cut short there.
    // Time stops at 0, while to the right it still moves on at 480000.
    const Case kCases[] = {
        {0xFF, SB_LINEUP, 0, 127, 0, 127},
        {0xFF, SB_LINEUP, 0, 126, 0, 127},
        {0xFF, SB_LINEDOWN, 0, rows, 0, rows},
        {0xFF, SB_LINEDOWN, 0, rows + 1, 0, rows},
        {0xFF, SB_PAGEUP, 0, 127 - rows / 2, 0, 127},
        {0xFF, SB_PAGEDOWN, 0, rows + 3, 0, rows},
        {SB_LINEUP, 0xFF, 0, 80, 0, 80},
        {SB_LINEUP, 0xFF, 960, 80, 480, 80},
        {SB_LINEDOWN, 0xFF, 480000, 80, 480480, 80},
        {SB_PAGEUP, 0xFF, 480, 80, 0, 80},
        {SB_TOP, 0xFF, 4800, 80, 0, 80},
    };
    for (const Case& c : kCases) {
        Roll().OnScroll(UINT(SB_THUMBPOSITION | 0xFF00), c.left / 480, true);
        Roll().SetTopPitch(c.top);
        ASSERT_EQ(Roll().GetLeftTick(), c.left / 480 * 480);
        const bool changed = c.left != c.wantLeft || c.top != c.wantTop;
        // With false as the last argument the view only answers whether it would move. Had it
        // moved already, the real call below would go a step too far, for example from 960 to 0
        // instead of 480.
        EXPECT_EQ(Roll().OnScroll(UINT(c.horz | (c.vert << 8)), 0, false), changed)
            << c.horz << " " << c.vert << " " << c.top;
        Roll().OnScroll(UINT(c.horz | (c.vert << 8)), 0, true);
        EXPECT_EQ(Roll().GetLeftTick(), c.wantLeft) << c.horz << " " << c.left;
        EXPECT_EQ(Roll().GetTopPitch(), c.wantTop) << c.vert << " " << c.top;
    }
}

TEST_F(PianoRollViewTest, PagingKeysScrollThePitchRows)
{
    ASSERT_TRUE(ShowScore({"0: n60"}, 80));
    const int rows = Roll().PixelsToRows(Roll().GetClientHeight());
    ASSERT_GT(rows, 2);
    struct Case
    {
        int key;
        int top;
    };
    // The cases form a chain, each starting from the row the one before left. End leaves the top
    // at rows, so PageUp adds a whole window to reach 2 * rows, or 127 if that is less.
    const Case kCases[] = {{Qt::Key_Home, 127},
                           {Qt::Key_Down, 126},
                           {Qt::Key_Up, 127},
                           {Qt::Key_End, rows},
                           {Qt::Key_PageUp, std::min(2 * rows, 127)}};
    for (const Case& c : kCases) {
        Key(c.key);
        EXPECT_EQ(Roll().GetTopPitch(), c.top) << c.key;
    }
}

TEST_F(PianoRollViewTest, TheTopRowCentresTheTracksNotes)
{
    ASSERT_TRUE(ShowScore({"0: n50 n70"}));
    const int rows = Roll().PixelsToRows(Roll().GetClientHeight());
    ASSERT_GT(rows, 20);
    // The notes span 20 rows, and half of the rows left over go above 70: with 40 rows the top is
    // 70 + 10 = 80. The top is never below rows, so the view does not run past the lowest pitch.
    EXPECT_EQ(Roll().AutoTopPitch(), std::clamp(std::max(70 + (rows - 20) / 2, rows), 0, 127));
    // Without notes the top row is 72.
    for (int bar = 0; bar < Score().GetBarCount(); ++bar)
        for (CBarItem* item : Notes(bar))
            item->MarkDeleted();
    EXPECT_EQ(Roll().AutoTopPitch(), 72);
}

TEST_F(PianoRollViewTest, ADocumentGivenToTheWindowCentresItsNotesInRollAndKeyboard)
{
    // Scores whose notes lie far below the starting top row, given as the program gives them.
    auto give = [&](const char* items) {
        m_doc = OpenNew();
        ASSERT_NE(m_doc, nullptr);
        std::string why;
        ASSERT_TRUE(FillTrkBar(*Score().GetTrkBar(0, 0), items, why)) << why;
        m_doc->SetCurrentTrack(0);
        m_graphic->SetDocument(m_doc);
        m_graphic->Show();
        Pump();
    };
    give("n30 n40");
    const int rows = Roll().PixelsToRows(Roll().GetClientHeight());
    ASSERT_GT(rows, 10);
    // With 30 rows this gives 40 + 10 = 50. With 80 rows it would give 75, so the lower limit of
    // 80 applies instead.
    const int centred = std::max(40 + (rows - 10) / 2, rows);
    EXPECT_EQ(Roll().GetTopPitch(), centred);
    EXPECT_EQ(Frame().GetKeyboard()->GetTopNote(), centred);

    // The same document again (its window activated) keeps where the user scrolled to.
    Roll().OnScroll(UINT(0xFF | (SB_LINEUP << 8)), 0, true);
    m_graphic->SetDocument(m_doc);
    Pump();
    EXPECT_EQ(Roll().GetTopPitch(), centred + 1);

    // Another document is centred again.
    give("n100 n110");
    // The limit of rows can be left out here: so high up, the centred value reaches rows or is cut
    // to 127 first, from 44 rows on.
    EXPECT_EQ(Roll().GetTopPitch(), std::clamp(110 + (rows - 10) / 2, 0, 127));
    EXPECT_EQ(Frame().GetKeyboard()->GetTopNote(), Roll().GetTopPitch());
}

} // namespace
