#pragma once
// The drag of several selected items together (the selection tool on a selected item while more
// than one item, or more than one head of a chord, is selected). Sideways the notes and rests
// move by the pointer's change of bar position - with Ctrl their spacing stretches instead, the
// first note (the last, when the last is the one held) staying in place - and up and down every
// selected head steps in pitch. The other items follow by their own drags and settle at the drop
// as a single drag would settle them; beams and ties follow their notes.
//
// What holds: every track-bar of the selection's block is saved before anything moves; a press
// and release without movement changes nothing but the held note's selection.
#include "editing/mouse/DragTask.h"
#include "model/ItemRefList.h"

#include <cstdint>
#include <vector>

class CRawNote;

class CDragGroup : public CDragTask
{
public:
    void BeginItemDrag(TDragInfo& drag) override;
    void DragItem(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;
    void DrawFeedback(TDragInfo& drag) override;
    void Finish() override;

    // The items that move, each with its track-bar (for tests and the feedback).
    const std::vector<TItemRef>& GetList() const { return m_list; }

private:
    // A tie or glissando on a head: it starts there, or ends there.
    struct TLineLink
    {
        CBarItem* item;
        bool start;
    };

    // Adds the item unless it is listed already.
    void List(CBarItem* item, CTrkBar* trkBar);
    // Notes and rests sideways: by the position change, or stretched from the first or last note.
    void MoveSideways(TDragInfo& drag, bool stretch);
    // A beamed note or rest about to move to the position past a note or rest of its voice that
    // stays where it is and that its beam does not hold leaves the beam, which is rebuilt over
    // the notes it keeps at the drop: carried along, the beam would reach over those notes (and
    // over another beam's).
    void LeaveBeamWhenPassing(const TItemRef& entry, int position);
    bool IsListed(const CBarItem* item) const;
    // Every selected head of a note stepped towards its line plus the step change.
    void StepHeads(TDragInfo& drag, CRawNote& note, int stepChange);
    // The ties and glissandi that start or end on the note's head (the bars they lie in kept for
    // undo), to be moved to the head's new line.
    std::vector<TLineLink> LinksOf(CTrkBar& store, CRawNote& note, int n);
    // The note positions of the list counted 1024 to the bar from the block's first bar.
    void MeasureNotes();
    int GlobalPosition(const TItemRef& entry) const;
    // Sounds (velocity from the head) or ends (0) every selected head of the held note.
    void SoundHeldNote(bool on);

    std::vector<TItemRef> m_list;
    bool m_listed = false; // the list was made at the press
    int m_hitIndex = -1;   // the held item's entry
    int m_firstNote = 0;   // positions of the first and last note (1024 to the bar)
    int m_lastNote = 0;
    int16_t m_firstBar = 0;         // the block's first bar
    int16_t m_lastStep = 0;         // the staff step of the previous move (the press at first)
    CRawNote* m_heldNote = nullptr; // the held item when it is a note
    int m_heldHead = 0;
    bool m_heldWasSelected = true; // the held note's head was selected before the press
};
