/*
 * Shifts the staff offset of selected heads and of rests by one, while the items stay in the track
 * that holds them. DoItem changes the offsets, and EndVoice then retimes the bar and redoes its
 * marked beams.
 */
#include "editing/notes/NewStaffTask.h"

#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"

namespace {

constexpr int kNewStaffFarthest = 2; // staves from the head's own

} // namespace

CNewStaffTask* CNewStaffTask::Create(CZinDoc& document, int command)
{
    if (command != kPrevStaff && command != kNextStaff)
        return nullptr;
    auto* task = new CNewStaffTask;
    task->Init(&document, command, command == kNextStaff ? 1 : 0);
    return task;
}

// Prefers the clef of the staff in the current line and falls back on the track's own clef when
// the line is missing or has no such staff; 0 if there is no track either.
int CNewStaffTask::ClefOf(int track) const
{
    if (m_line && track >= 0 && track < m_line->GetStaffCount())
        if (const CStaff* staff = m_line->GetStaff(int16_t(track)))
            return staff->GetClef();
    const CTrack* own = m_score->GetTrack(int16_t(track));
    return own ? own->GetClef() : 0;
}

void CNewStaffTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    const int step = m_value == 1 ? 1 : -1;
    const int tracks = m_score->GetTrackCount();
    if (item.IsNoteOrRawNote()) {
        auto& note = item.As<CRawNote>();
        note.Invalidate();
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            const THeadRec head = note.GetHead(h);
            if (!CRawNote::IsHeadSelected(head))
                continue;
            const int offset = CRawNote::GetStaffOffset(head);
            // The offset already stored counts towards the limit: a head at offset 1 may step to
            // 2, but the next step would give 3 and is skipped.
            const int to = m_trackIndex + offset + step;
            if (to < 0 || to >= tracks || offset + step < -kNewStaffFarthest ||
                offset + step > kNewStaffFarthest)
                continue;
            note.MoveHeadToStaff(h, step, ClefOf(m_trackIndex + offset), ClefOf(to));
        }
        note.Invalidate();
        note.LayoutHeads();
    } else if (item.IsRest()) {
        auto& rest = item.As<CRest>();
        rest.Invalidate();
        // The offset sits in the top three bits as a signed number, so the byte is read as int8_t
        // to keep its sign: -1 is stored as 7 and comes back as -1. The low five bits hold other
        // data and are kept when writing.
        const int offset = int8_t(rest.Rec().linkStaff) >> kRestStaffShift;
        const int to = m_trackIndex + offset + step;
        if (to >= 0 && to < tracks && offset + step >= -kNewStaffFarthest &&
            offset + step <= kNewStaffFarthest)
            rest.Rec().linkStaff =
                uint8_t((rest.Rec().linkStaff & 0x1F) | (((offset + step) & 7) << kRestStaffShift));
        rest.Invalidate();
    }
}

void CNewStaffTask::EndVoice()
{
    m_trkBar->Retime();
    m_trkBar->RebeamMarked(0);
}
