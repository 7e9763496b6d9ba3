/*
 * Shifts a bracket by changing its stored x, which is negative to the left of the staff. DragItem
 * changes only the task's staff; DragItemEnd copies the result to the same staff index on each
 * system through LastLineForKeys and recalculates the left margins there.
 */
#include "editing/mouse/DragBracket.h"

#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"

#include <algorithm>

void CDragBracket::BeginItemDrag(TDragInfo&)
{
    m_slot = std::clamp<int>(gHitPart, 0, 3);
    // Everything is saved at the press because the drop can write to systems far beyond this one.
    SaveAll();
}

void CDragBracket::DragItem(TDragInfo& drag)
{
    if (!m_staff)
        return;
    TBracketSlot bracket = m_staff->GetBracket(m_slot);
    // With width 6 and x at -10, a delta of 8 gives -2, so -6 is kept.
    const int x = std::min(bracket.x + drag.unitDeltaX, -int(bracket.width));
    bracket.x = int16_t(std::clamp(x, -32768, 32767));
    m_staff->SetBracket(m_slot, bracket);
}

void CDragBracket::DrawItemFeedback(TDragInfo&)
{
    if (m_line && m_staff)
        m_line->DrawBracket(m_staff->GetIndex(), m_slot);
}

void CDragBracket::DragItemEnd(TDragInfo& drag)
{
    if (!drag.moved || !m_line || !m_staff) {
        SetUndoable(false);
        return;
    }
    const int16_t staffIndex = m_staff->GetIndex();
    const int16_t x = m_staff->GetBracket(m_slot).x;
    const int last = LastLineForKeys();
    for (int n = m_line->GetIndex(); n <= last; ++n) {
        CLine* line = m_score->GetLine(int16_t(n));
        CStaff* staff = line ? line->GetStaff(staffIndex) : nullptr;
        if (!staff)
            continue;
        TBracketSlot bracket = staff->GetBracket(m_slot);
        bracket.x = x;
        staff->SetBracket(m_slot, bracket);
        line->Invalidate();
        line->CalcLeftMargin();
    }
}
