/*
 * Moves one beat column within a bar's chart. During the drag only the handle's place changes,
 * held in drag.spare1 (x) and drag.spare2 (y), which BeginItemDrag sets and DrawItemFeedback draws
 * from. DragItemEnd turns the final x into a change of position, writes it to the chart and only
 * then places the tracks' items against it.
 */
#include "editing/mouse/DragBeatChart.h"

#include "model/ScoreContext.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/TrkBar.h"
#include "notation/DrawingState.h"
#include "notation/Artist.h"
#include "notation/BeatChart.h"

#include <algorithm>

namespace {

constexpr int kBeatGap = 8; // points a column keeps from its neighbours

CBeatChart* ChartOf(CBar* bar)
{
    CBarItem* chart = bar ? bar->GetBeatChart() : nullptr;
    return chart ? &chart->As<CBeatChart>() : nullptr;
}

} // namespace

void CDragBeatChart::BeginItemDrag(TDragInfo& drag)
{
    CBeatChart* chart = ChartOf(m_bar);
    if (!chart || gHitPart < 0 || gHitPart >= chart->GetCount())
        return;
    m_entry = gHitPart;
    const int count = chart->GetCount();
    drag.spare1 = int16_t(m_bar->PosToX(chart->GetEntry(m_entry).position));
    drag.spare2 = int16_t(m_bar->GetChartY());
    // The first column may go back to position 0 and the last up to 8 points short of position
    // 1023; elsewhere a column stops 8 points from its neighbour.
    m_limits.left = m_entry == 0 ? m_bar->PosToX(0)
                                 : m_bar->PosToX(chart->GetEntry(m_entry - 1).position) + kBeatGap;
    m_limits.right = m_entry == count - 1
                         ? m_bar->PosToX(1023) - kBeatGap
                         : m_bar->PosToX(chart->GetEntry(m_entry + 1).position) - kBeatGap;
    // The handle is painted out in white before the mode goes to R2_NOT, which inverts pixels, so
    // drawing the same feedback twice restores what was there.
    if (CArtist* artist = gCurrentArtist) {
        artist->SetDrawMode(R2_WHITE);
        artist->DrawHandle(drag.spare1, drag.spare2, true);
        artist->SetDrawMode(R2_NOT);
    }
    gFeedbackErased = true;
    DrawFeedback(drag);
}

void CDragBeatChart::DragItem(TDragInfo& drag)
{
    drag.spare1 = ClampX(int16_t(drag.current.x));
}

void CDragBeatChart::DrawItemFeedback(TDragInfo& drag)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !m_line)
        return;
    artist->DrawHandle(drag.spare1, drag.spare2, true);
    artist->DrawLine(drag.spare1, drag.spare2 + 4, drag.spare1, m_line->Rec().bottom);
}

void CDragBeatChart::DragItemEnd(TDragInfo& drag)
{
    CBeatChart* chart = ChartOf(m_bar);
    if (!drag.moved || !chart || m_entry >= chart->GetCount()) {
        SetUndoable(false);
        return;
    }
    TChartEntryRec entry = chart->GetEntry(m_entry);
    int change = m_bar->XToPos(drag.spare1) - m_bar->XToPos(drag.start.x);
    change = std::clamp(change, -int(entry.position), 1024 - int(entry.position));
    entry.position = int16_t(entry.position + change);
    // The column's right edge stays put: position 256 and width 256 moved by 64 become 320 and
    // 192, and the previous column widens by the same 64 to meet it.
    entry.width = int16_t(entry.width - change);
    chart->SetEntry(m_entry, entry);
    if (m_entry > 0) {
        TChartEntryRec previous = chart->GetEntry(m_entry - 1);
        previous.width = int16_t(previous.width + change);
        chart->SetEntry(m_entry - 1, previous);
    }
    m_bar->MakeCurrent();
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t)
        if (CTrkBar* trkBar = m_score->GetTrkBar(t, m_barIndex)) {
            SaveTrackBar(t, m_barIndex); // every track of the bar is placed again
            trkBar->MakeCurrent();
            trkBar->PlaceItems(-1);
        }
    if (m_line)
        m_line->Invalidate();
}
