#pragma once
// The drag of one mark of a note or rest (gHitPart its index): the whole mark, a jazz line's start
// or end, a trill line's start or end, or an arpeggio's extent. The mark is changed in place in
// the note's record (whose track-bar the task saved at its start) and is hidden while dragged.
#include "editing/mouse/DragTask.h"

struct TNoteMark;
class CRawHead;

class CDragMark : public CDragTask
{
public:
    static constexpr int16_t kWholeMark = -32767;
    static constexpr int16_t kMarkStart = 0;
    static constexpr int16_t kTrillLineStart = 1;
    static constexpr int16_t kMarkEnd = 2;

    void BeginItemDrag(TDragInfo& drag) override;
    void DragItem(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;

    int16_t GetDragPart() const { return m_part; }

private:
    // The mark moves up and down its side of the note, and to the other side (offset 0 again)
    // when the pointer passes more than a step beyond the note's far line.
    void MoveOnSide(TDragInfo& drag, TNoteMark& mark, CRawHead& note);

    uint8_t m_resize = 1;        // an arpeggio: set moves it, clear changes its extent
    int16_t m_part = kWholeMark; // the part of the mark being dragged
    int m_noteX = 0;             // x of the note's bar position (points)
    CRawHead* m_note = nullptr;
    int m_markIndex = 0;
};
