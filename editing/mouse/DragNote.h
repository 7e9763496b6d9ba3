#pragma once
// The drag of a notated note hit on a head: a horizontal drag moves the note in time (its bar
// position, and at the drop the time its new place among the voice's notes gives it), a vertical
// drag moves the hit head in pitch, step by step in the key (or chromatically, by preference).
// With Ctrl the drop leaves the note alone and puts a copy at the new place: a whole note for a
// horizontal drag, a chord tone for a vertical one. What hangs on the note (ties, slurs, beams,
// tuplets, dynamics, lyrics) follows or is dropped as the move calls for.
//
// What holds: while dragging, the note record changes only for the feedback; the drop restores it
// from the copy taken at the press before it applies the move.
#include "editing/mouse/DragTask.h"
#include "model/ItemRefList.h"

#include <memory>
#include <vector>

class CBeam;
class CRawNote;
struct THeadRec;

class CDragNote : public CDragTask
{
public:
    void BeginItemDrag(TDragInfo& drag) override;
    void DragItem(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
    void Finish() override;

private:
    // Lists the note's attached items and, unless the note is selected or hidden or Ctrl is
    // held, the slurs of the track that span over it (kept in m_attached).
    void CollectAttached(int head);
    // The copy drops of a Ctrl-drag; the note itself stays as it was.
    void DropCopy(const THeadRec& dragged, bool vertical, int16_t draggedPosition);
    // The time a note moved to the position takes among the voice's notes and rests.
    int16_t TimeForPosition(int16_t position) const;
    // A note moved to another time may have come between two tied notes: the tie that now runs
    // over it (from the note before it, or into the note after it) is taken off.
    void CutTiesOverNote();

    CRawNote* m_note = nullptr;
    std::vector<unsigned char> m_copy; // the note record at the press
    int m_head = 0;                    // the hit head
    bool m_ctrl = false;               // Ctrl was held at the press
    CBeam* m_beam = nullptr;           // the note's beam, found at the press
    int m_beamFirstBar = 0;            // the beam's bar range (bar indexes)
    int m_beamLastBar = 0;
    std::unique_ptr<TItemRefList> m_attached;
};
