/*
 * Edits the accidental distance stored in one head of the hit note, with gHitPart choosing the
 * head. DragItem writes the new distance into the note, and DrawItemFeedback reads it back from
 * there to draw.
 */
#include "editing/mouse/DragAcc.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/RawNote.h"

#include <algorithm>

namespace {

constexpr int kUnitsPerStep = 5; // unscaled units of one step of the accidental's distance

} // namespace

void CDragAcc::DragItem(TDragInfo& drag)
{
    if (!m_item || !m_item->IsNoteOrRawNote())
        return;
    auto& note = m_item->As<CRawNote>();
    if (gHitPart < 0 || gHitPart >= note.GetHeadCount())
        return;
    THeadRec head = note.GetHead(gHitPart);
    // A positive unitDeltaX shortens the distance, and the division drops part steps: from 10, a
    // delta of 17 gives 10 - 3 = 7.
    const int distance = head.accDistance - drag.unitDeltaX / kUnitsPerStep;
    head.accDistance = uint8_t(std::clamp(distance, 0, 255));
    note.SetHead(gHitPart, head);
    note.Invalidate();
}

void CDragAcc::DrawItemFeedback(TDragInfo&)
{
    if (!m_item || !m_item->IsNoteOrRawNote() || !m_bar)
        return;
    auto& note = m_item->As<CRawNote>();
    if (gHitPart < 0 || gHitPart >= note.GetHeadCount())
        return;
    note.SetStaffContext();
    const THeadRec head = note.GetHead(gHitPart);
    const CStaff* staff = gScoreContext.staff;
    if (!staff)
        return;
    note.DrawAccidental(head, m_bar->PosToX(note.GetPosition()), staff->StepToY(head.line));
}
