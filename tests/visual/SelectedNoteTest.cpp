// What the selection tool's clicks and rubber bands leave on the page: a selected note is drawn
// in the selection colour as a selected rest is (its head once stayed black, so that Delete
// removed a note the user could not see was selected), and a band drawn round one bar selects
// that bar's notes and no neighbour's.
#include "VisualFixture.h"

#include "editing/Select.h"
#include "model/ItemRecord.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"
#include "shell/ScriptPress.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kSelectionTool = 900;
constexpr int kQuarterHead = 116;

class SelectedNote : public VisualTest
{
protected:
    // The colours of the quarter-note heads on the first page, left to right, and the colour
    // the artist draws a selection in.
    std::vector<COLORREF> HeadColours(COLORREF& selection)
    {
        CRecordingDC dc;
        CArtist artist;
        CArtist* saved = gCurrentArtist;
        gCurrentArtist = &artist;
        BeginDrawing(&dc);
        CPagePainter(Doc()).DrawPage(0, Doc().GetZoomedPaper().GetPaperRect());
        EndDrawing();
        gCurrentArtist = saved;
        selection = artist.GetColorValue(kColorRed);
        std::vector<std::pair<int, COLORREF>> heads;
        for (const TDrawRecord& r : dc.GetRecords())
            if (r.kind == TDrawRecord::kText && r.text.size() == 1 &&
                static_cast<unsigned char>(r.text[0]) == kQuarterHead && !r.points.empty())
                heads.emplace_back(r.points[0].x, r.textColor);
        std::sort(heads.begin(), heads.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<COLORREF> colours;
        for (const auto& head : heads)
            colours.push_back(head.second);
        return colours;
    }
    bool IsSelected(int t, int b, int n)
    {
        return (Items(t, b)[std::size_t(n)]->Rec().flags & kItemSelected) != 0;
    }
};

TEST_F(SelectedNote, AClickedHeadIsDrawnInTheSelectionColourAndTheOthersAreNot)
{
    NewScore(kNewScoreSingleStaff);
    Enter(0, 0, "60/3 62/3 64/3 65/3");
    Settle();
    PressTool(kSelectionTool, 0, TScriptSpot{0, 0, 480, -5});
    ASSERT_TRUE(IsSelected(0, 0, 1));
    ASSERT_EQ(Doc().GetSelect().GetItemCount(), 1);
    COLORREF selection = 0;
    const std::vector<COLORREF> colours = HeadColours(selection);
    ASSERT_EQ(colours.size(), 4u);
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_EQ(colours[0], black);
    EXPECT_EQ(colours[1], selection);
    EXPECT_EQ(colours[2], black);
    EXPECT_EQ(colours[3], black);
}

// A band from just inside one bar's left barline to just inside its right one, over and under
// the staff, picks the notes of that bar alone, also where the bar starts a system and the
// bar before it ends the one above, and also after a click selected the last note before it.
TEST_F(SelectedNote, ABandRoundOneBarSelectsThatBarsNotesOnly)
{
    NewScore(kNewScoreSingleStaff, 12);
    for (int b = 0; b < 12; ++b)
        Enter(0, b, "60/3 62/3 64/3 65/3");
    Settle();
    for (const int b : {1, int(Score().GetLine(1)->Rec().firstBar)}) {
        SCOPED_TRACE(b);
        Doc().GetSelect().DeselectAll();
        PressTool(kSelectionTool, 0, TScriptSpot{0, b - 1, 1440, -3});
        ASSERT_TRUE(IsSelected(0, b - 1, 3));
        const CBar& bar = *Score().GetBar(int16_t(b));
        TScriptLine line;
        line.tool = kSelectionTool;
        std::string why;
        ASSERT_TRUE(CScriptScoreSteps::SetTool(line, why)) << why;
        TScriptPress press;
        ASSERT_TRUE(CScriptScoreSteps::LocateSpot(Doc(), TScriptSpot{0, b, 0, 10}, press.page,
                                                  press.from, why))
            << why;
        int16_t page = 0;
        ASSERT_TRUE(
            CScriptScoreSteps::LocateSpot(Doc(), TScriptSpot{0, b, 0, -12}, page, press.to, why))
            << why;
        press.from.x = bar.GetLeft() + 2;
        press.to.x = bar.GetRight() - 2;
        CPagePane* pane = CZinView::FromDocument(Doc())->GetVisiblePagePane(press.page);
        ASSERT_NE(pane, nullptr);
        CScriptPress::Run(*pane, press);
        EXPECT_EQ(Doc().GetSelect().GetItemCount(), 4);
        for (int n = 0; n < 4; ++n) {
            EXPECT_FALSE(IsSelected(0, b - 1, n)) << "bar " << b - 1 << " note " << n;
            EXPECT_TRUE(IsSelected(0, b, n)) << "note " << n;
            EXPECT_FALSE(IsSelected(0, b + 1, n)) << "bar " << b + 1 << " note " << n;
        }
    }
}

} // namespace
