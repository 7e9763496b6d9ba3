#include "editing/mouse/DragStem.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Note.h"

#include <algorithm>

namespace {

constexpr int kNormalStem = 14;   // quarter spaces of a stem without adjustment
constexpr int kLongestExtra = 63; // quarter spaces a stem can be lengthened by
constexpr uint8_t kRhythmBeamedBit = kRhythmBeamed;

} // namespace

void CDragStem::DragItem(TDragInfo& drag)
{
    if (!m_item || !m_item->IsNoteOrRawNote() || !m_bar)
        return;
    auto& note = m_item->As<CRawNote>();
    const THeadRec last = note.GetHead(note.GetHeadCount() - 1);
    CStaff* staff = m_bar->GetStaff(int16_t(m_trackIndex + CRawNote::GetStaffOffset(last)));
    if (!staff)
        return;
    gScoreContext.staff = staff;
    int distance = staff->QuarterSpaces(staff->StepToY(last.line) - drag.current.y);
    if (!note.IsStemUp())
        distance = -distance;
    const int adjustment = std::min(distance - kNormalStem, kLongestExtra);
    if (adjustment < -kNormalStem) {
        note.SetStemUp(!note.IsStemUp());
        note.LayoutHeads();
        // The ties leaving the chord turn with the stem, and everything on it is drawn again.
        if (note.IsNote())
            note.As<CNote>().SetTieDirections();
        note.InvalidateAttached();
    } else {
        note.SetStemHeight(adjustment);
    }
    note.Invalidate();
}

// The note's own stem and flags show while it is dragged, also under a beam.
void CDragStem::DrawItemFeedback(TDragInfo&)
{
    if (!m_item || !m_item->IsNoteOrRawNote())
        return;
    auto& note = m_item->As<CRawNote>();
    TRawHeadRec& rec = note.Rec().head;
    const uint8_t rhythm = rec.rhythm;
    const uint8_t flags = rec.item.flags;
    rec.rhythm &= uint8_t(~kRhythmBeamedBit);
    rec.item.flags &= uint8_t(~kItemDeleted);
    note.SetStaffContext();
    note.Draw();
    rec.rhythm = rhythm;
    rec.item.flags = flags;
}
