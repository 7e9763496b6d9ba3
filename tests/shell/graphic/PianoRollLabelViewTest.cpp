// The keyboard strip: black keys and E-F lines only at the larger rows, the C names, scrolling
// within the rows, and a sweep that selects (with Ctrl toggles) the heads of the swept pitches
// of the current track alone.
#include "GraphicWindowFixture.h"

#include "editing/Select.h"
#include "notation/RawNote.h"
#include "platform/gdi/RecordingDC.h"
#include "shell/graphic/PianoRollLabelView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PianoRollLabelViewTest : public GraphicWindowTest
{
protected:
    CPianoRollLabelView& Strip() { return *Frame().GetKeyboard(); }
    // A point inside the row of the note.
    QPoint PointOf(int note)
    {
        return QPoint(5, Strip().RowsToPixels(Strip().GetTopNote() - note) + 1);
    }
    std::vector<TDrawRecord> Draw()
    {
        CRecordingDC dc(Strip().GetClientRect().width(), Strip().GetClientRect().height());
        Strip().OnDraw(&dc);
        return dc.GetRecords();
    }
    static int Count(const std::vector<TDrawRecord>& records, TDrawRecord::EKind kind)
    {
        return int(std::count_if(records.begin(), records.end(),
                                 [kind](const TDrawRecord& r) { return r.kind == kind; }));
    }
    // The pitches of the selected heads in track t's bar 1, in time order.
    std::vector<int> SelectedPitches(int t)
    {
        std::vector<int> pitches;
        CTrkBar* trkBar = m_doc->GetScore().GetTrkBar(int16_t(t), 1);
        for (CBarItem* item = trkBar->GetItems(); !item->IsEnd(); item = item->GetNext()) {
            if (!item->IsNoteOrRawNote())
                continue;
            const auto& note = item->As<CRawNote>();
            if ((item->Rec().flags & kItemSelected) && CRawNote::IsHeadSelected(note.GetHead(0)))
                pitches.push_back(note.GetHead(0).pitch);
        }
        return pitches;
    }
};

TEST_F(PianoRollLabelViewTest, BlackKeysAndEFLinesShowOnlyAtTheLargerRows)
{
    Strip().SetTopNote(72);
    Frame().SetScale(6);
    Strip().SetTopNote(72);
    const std::vector<TDrawRecord> large = Draw();
    const int rows = Strip().PixelsToRows(Strip().GetClientRect().height());
    ASSERT_GE(rows, 12);
    EXPECT_GE(Count(large, TDrawRecord::kRoundRect), 5); // an octave's black keys at least
    Frame().SetScale(8);
    Strip().SetTopNote(72);
    const std::vector<TDrawRecord> small = Draw();
    EXPECT_EQ(Count(small, TDrawRecord::kRoundRect), 0);
    // Only the C lines are left: fewer lines, and the same C names.
    EXPECT_LT(Count(small, TDrawRecord::kLine), Count(large, TDrawRecord::kLine));
    std::vector<std::string> names;
    for (const TDrawRecord& record : small)
        if (record.kind == TDrawRecord::kText)
            names.push_back(record.text);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "C5");
}

TEST_F(PianoRollLabelViewTest, ScrollsWithinTheRowsAndAnswersWhetherItMoved)
{
    const int visible = Strip().PixelsToRows(Strip().GetClientRect().height());
    ASSERT_GT(visible, 0);
    const UINT none = 0x00FF;
    Strip().SetTopNote(visible);
    EXPECT_FALSE(Strip().OnScroll(none | UINT(SB_LINEDOWN) << 8, 0, true));
    EXPECT_TRUE(Strip().OnScroll(none | UINT(SB_LINEUP) << 8, 0, true));
    EXPECT_EQ(Strip().GetTopNote(), visible + 1);
    EXPECT_TRUE(Strip().OnScroll(none | UINT(SB_TOP) << 8, 0, true));
    EXPECT_EQ(Strip().GetTopNote(), 127);
    EXPECT_FALSE(Strip().OnScroll(none | UINT(SB_LINEUP) << 8, 0, true));
    EXPECT_TRUE(Strip().OnScroll(none | UINT(SB_BOTTOM) << 8, 0, true));
    EXPECT_EQ(Strip().GetTopNote(), visible);
}

TEST_F(PianoRollLabelViewTest, ASweepSelectsTheSweptPitchesAndWithCtrlDeselectsThem)
{
    int16_t time = 0;
    for (int pitch : {59, 60, 62, 64, 65}) {
        AddNote(0, 1, time, pitch);
        time = int16_t(time + 240);
    }
    AddNote(1, 1, 0, 62);
    Strip().SetTopNote(70);
    ASSERT_GT(Strip().PixelsToRows(Strip().GetClientRect().height()), 12);

    Strip().OnLButtonDown(0, PointOf(60));
    EXPECT_TRUE(Strip().IsSweeping());
    Strip().OnMouseMove(0, PointOf(62));
    EXPECT_EQ(Strip().GetSoundingNote(), 62);
    Strip().OnMouseMove(0, PointOf(64));
    EXPECT_FALSE(Strip().GetInverted().empty()); // the range mark
    Strip().OnLButtonUp(0, PointOf(64));
    EXPECT_FALSE(Strip().IsSweeping());
    EXPECT_TRUE(Strip().GetInverted().empty());
    EXPECT_EQ(SelectedPitches(0), (std::vector<int>{60, 62, 64}));
    EXPECT_TRUE(SelectedPitches(1).empty());

    // The same sweep with Ctrl switches them off again.
    Strip().OnLButtonDown(MK_CONTROL, PointOf(60));
    Strip().OnLButtonUp(MK_CONTROL, PointOf(64));
    EXPECT_TRUE(SelectedPitches(0).empty());
}

} // namespace
