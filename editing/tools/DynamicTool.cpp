/*
 * Places a dynamic mark and, if Ctrl or Alt was down at the press, copies of it on staves below.
 * CreateItem builds the mark and notes the keys, MarkTargetTracks turns them into a per-track
 * table, and both the feedback and CopyBelow read that table. One scratch record serves the mark
 * and its copies, so the track-bar made current decides which staff is meant, and the loops over
 * other tracks are followed by a return to the main one.
 */
#include "editing/tools/DynamicTool.h"

#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Dynamic.h"
#include "editing/Preferences.h"
#include "editing/ToolState.h"

#include <algorithm>

namespace {

// Readers test the table only for nonzero, so this and the 1 set for Alt act alike.
constexpr uint8_t kAllTracks = 255;

bool HoldsLiveNote(CTrkBar& trkBar)
{
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            return true;
    return false;
}

} // namespace

void CDynamicTool::CreateItem()
{
    auto& dynamic = BuildScratch(kClassDynamic).As<CDynamic>();
    // Clamped because the sign also indexes the preference levels below; a button of -1 gives sign
    // 0.
    const int sign = std::clamp<int>(gToolButton, 0, CDynamic::kSignCount - 1);
    dynamic.SetSign(sign);
    // The 32-bit offset is limited before it is narrowed: 40000 becomes 32767 instead of wrapping
    // to a negative value.
    dynamic.SetYOffset(int16_t(std::clamp<int32_t>(m_verticalOffset, -32768, 32767)));
    dynamic.SetValue(gPreferences.dynamicLevels[sign]);
    dynamic.Rec().item.workFlags &= uint8_t(~kWorkNoPlayback);
    m_item = &dynamic;
    m_ctrl = gCtrlDown ? 1 : 0;
    m_alt = gAltDown ? 1 : 0;
    MarkTargetTracks();
}

void CDynamicTool::MarkTargetTracks()
{
    // Ctrl is tested first, so it wins when both keys were held.
    if (m_ctrl) {
        m_targets.fill(kAllTracks);
        return;
    }
    m_targets.fill(0);
    if (!m_alt || !m_score || !m_cursor)
        return;
    const int count = std::min<int>(m_score->GetTrackCount(), kMaxTracks);
    for (int t = 0; t < count; ++t)
        if (CTrkBar* trkBar = m_score->GetTrkBar(int16_t(t), m_cursor->barIndex))
            if (HoldsLiveNote(*trkBar))
                m_targets[std::size_t(t)] = 1;
}

// Draws the one scratch item again for each target staff by switching the current track-bar and
// refreshing the staff context.
void CDynamicTool::DrawItemFeedback(TDragInfo&)
{
    if (!m_item)
        return;
    auto& item = m_item->As<CBarItem>();
    item.SetStaffContext();
    item.Draw();
    if ((m_ctrl || m_alt) && m_score && m_cursor && m_cursor->bar) {
        const int count = std::min<int>(m_score->GetTrackCount(), kMaxTracks);
        for (int t = m_trackIndex + 1; t < count; ++t) {
            CTrkBar* trkBar = m_score->GetTrkBar(int16_t(t), m_barIndex);
            const CStaff* staff = m_cursor->bar->GetStaff(int16_t(t));
            if (!trkBar || !staff || !staff->IsVisible() || !m_targets[std::size_t(t)])
                continue;
            trkBar->MakeCurrent();
            item.SetStaffContext();
            if (gScoreContext.staff && gScoreContext.staff->IsVisible())
                item.Draw();
        }
    }
    // The loop may leave another staff's track-bar current, so the task's own is put back.
    if (m_trkBar)
        m_trkBar->MakeCurrent();
    item.SetStaffContext();
}

// Expects the item to copy in the scratch record and the table already filled. A missing bar
// counts as success with nothing to do; after a failed insertion the copies already made stay in
// the score.
bool CDynamicTool::CopyBelow(int16_t barIndex)
{
    const CBar* bar = m_score->GetBar(barIndex);
    if (!bar)
        return true;
    CBarItem& scratch = GetScratchItem();
    const int16_t time = scratch.Rec().time;
    const int16_t position = scratch.Rec().position;
    const int count = std::min<int>(m_score->GetTrackCount(), kMaxTracks);
    for (int t = m_trackIndex + 1; t < count; ++t) {
        SaveTrackBar(int16_t(t), barIndex);
        CTrkBar* trkBar = m_score->GetTrkBar(int16_t(t), barIndex);
        const CStaff* staff = bar->GetStaff(int16_t(t));
        if (!trkBar || !staff || !staff->IsVisible() || !m_targets[std::size_t(t)])
            continue;
        trkBar->MakeCurrent();
        // Each copy takes the time of its place among the items of its own track.
        scratch.Rec().time = time;
        scratch.Rec().position = position;
        // This writes the adjusted time and position into the shared scratch record; without the
        // reset above, a shift made for track 3 would be the starting point for track 4.
        KeepVoiceOrder(trkBar, bar, scratch, false);
        CBarItem* copy = trkBar->InsertItemCopy(scratch);
        if (!copy)
            return false;
        copy->Invalidate();
    }
    scratch.Rec().time = time;
    scratch.Rec().position = position;
    return true;
}

CBarItem* CDynamicTool::CommitItem()
{
    if (!m_cursor || !m_line)
        return nullptr;
    // The document's cursor moves to the release point.
    TScorePos& cursor = *m_cursor;
    // FindPosition writes through the reference, so from here on m_cursor describes the release,
    // which the later steps rely on.
    if (!m_line->FindPosition(m_drag.current.x, m_drag.current.y, cursor) || !cursor.trkBar)
        return nullptr;
    SaveTrackBar(m_trackIndex, cursor.barIndex);
    CBarItem& scratch = GetScratchItem();
    scratch.SetTime(int16_t(cursor.time));
    scratch.SetPosition(cursor.position);
    scratch.SetXOffset(cursor.staffOffset);
    // The Alt table was filled for the bar pressed. Pressed in bar 2 and released in bar 5, the
    // mark must be copied by the notes of bar 5.
    MarkTargetTracks();
    if (cursor.bar)
        cursor.bar->MakeCurrent();
    cursor.trkBar->MakeCurrent();
    // The end of the note before the place may lie left of items with later times (in a bar of
    // performed notes, or past a voice's last note).
    KeepVoiceOrder(cursor.trkBar, cursor.bar, scratch, false);
    CBarItem* inserted = cursor.trkBar->InsertItemCopy(scratch);
    // Set even when null, so that the task does not go on pointing at the scratch item.
    m_item = inserted;
    if (!inserted)
        return nullptr;
    NotePlaced();
    inserted->Invalidate();
    // The copies go into the bar of the release, as the main mark does.
    if ((m_ctrl || m_alt) && !CopyBelow(cursor.barIndex))
        return nullptr;
    if (cursor.trkBar)
        cursor.trkBar->MakeCurrent();
    return inserted;
}
