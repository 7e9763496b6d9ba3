/*
 * Moves a beam and has the beamer rebuild it after the drop. BeginItemDrag saves the bars around
 * and under the beam and notes its lines, offsets and stem direction, then hands the drag to the
 * beam itself. DragItemEnd compares the rebuilt beam with those values and shifts the tuplets
 * under it by the difference, or flips them.
 */
#include "editing/mouse/DragBeam.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/RawHead.h"
#include "notation/Tuplet.h"

#include <algorithm>

namespace {

int16_t Add(int16_t value, int delta)
{
    // The sum is made in int and held at the ends of the 16-bit range, so 32767 plus 2 stays 32767
    // instead of wrapping.
    return int16_t(std::clamp(int(value) + delta, -32768, 32767));
}

// The first stem direction of the beam: that of the first note it covers.
bool FirstStemUp(CTrkBar& trkBar, const CBeam& beam)
{
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == beam.GetVoice() &&
            item->GetPosition() >= beam.GetPosition())
            return item->As<CRawHead>().IsStemUp();
    // A beam with no live note or rest of its voice at or after its start counts as stem up.
    return true;
}

} // namespace

void CDragBeam::BeginItemDrag(TDragInfo& drag)
{
    m_beam = nullptr;
    if (!m_item || !m_item->IsBeam() || !m_trkBar)
        return;
    m_beam = &m_item->As<CBeam>();
    m_beam->Invalidate();
    SaveTrackBar(m_trackIndex, int16_t(m_barIndex - 1));
    for (int b = 0; b <= m_beam->Rec().primary.endBar; ++b)
        SaveTrackBar(m_trackIndex, int16_t(m_barIndex + b));
    m_stemsUp = FirstStemUp(*m_trkBar, *m_beam);
    m_startLine = m_beam->Rec().startLine;
    m_endLine = m_beam->Rec().endLine;
    m_startOffset = m_beam->Rec().primary.startOffset;
    m_endOffset = m_beam->Rec().primary.endOffset;
    m_beam->BeginDrag(&drag);
}

void CDragBeam::DragItemEnd(TDragInfo& drag)
{
    if (!m_beam || !m_trkBar)
        return;
    m_beam->Rec().item.flags &= uint8_t(~kItemDeleted);
    if (!drag.moved)
        return;
    m_trkBar->MakeCurrent();
    m_beam->EndDrag(&drag);
    gBeamer.Begin(m_trkBar, true, 0);
    CBeam* rebuilt = gBeamer.RebuildBeam(m_beam, 0);
    if (!rebuilt)
        return;
    // The rebuilt beam may be another object, so both pointers move to it before they are used
    // again.
    m_beam = rebuilt;
    m_item = rebuilt;
    const bool sideKept = FirstStemUp(*m_trkBar, *rebuilt) == m_stemsUp;
    // The tuplets of the beam's voice under it whose hooks point to the beam's side move with it;
    // the others are laid out again where they are.
    const int lineChangeStart = rebuilt->Rec().startLine - m_startLine;
    const int lineChangeEnd = rebuilt->Rec().endLine - m_endLine;
    const int offsetChangeStart = rebuilt->Rec().primary.startOffset - m_startOffset;
    const int offsetChangeEnd = rebuilt->Rec().primary.endOffset - m_endOffset;
    const int first = rebuilt->GetPosition();
    // Only tuplets of the first bar are looked at, and a beam that ends in a later bar covers this
    // one to its end, position 1024.
    const int last = rebuilt->Rec().primary.endBar == 0 ? rebuilt->Rec().primary.endPos : 1024;
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsTuplet() || item->GetVoice() != rebuilt->GetVoice())
            continue;
        if (item->GetPosition() < first || item->GetPosition() > last)
            continue;
        TTupletRec& tuplet = item->As<CTuplet>().Rec();
        const bool onBeamSide = m_stemsUp ? tuplet.hook > 0 : tuplet.hook < 0;
        if (!sideKept || !onBeamSide) {
            item->Flip(-1);
            item->Invalidate();
            continue;
        }
        // Each end takes its own change, so the bracket follows the beam's slope too: a start line
        // going from 4 to 6 moves the tuplet's start line by 2.
        tuplet.curve.startLine = Add(tuplet.curve.startLine, lineChangeStart);
        tuplet.curve.endLine = Add(tuplet.curve.endLine, lineChangeEnd);
        tuplet.curve.startY = Add(tuplet.curve.startY, offsetChangeStart);
        tuplet.curve.endY = Add(tuplet.curve.endY, offsetChangeEnd);
        item->Invalidate();
    }
}
