#pragma once
// The drag of one of a staff's vertical handles (gHitPart): 0 the chord-symbol line, 1 the
// slash-note step, 2-9 the lyric verse lines (a verse line moves the verse lines below it along).
// At the drop the new settings go to the same staff on the task's system, on every system to the
// end of its page (Alt) or on every system to the end of the score (Ctrl); a new slash-note step
// re-links the ties of those systems' bars.
#include "editing/mouse/DragTask.h"

class CDragIndicator : public CDragTask
{
public:
    bool SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override;
    void ShowFeedback() override;
    void DragItem(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;

private:
    int m_handle = 0;
    uint8_t m_savedStep = 0; // the slash-note step before the drag
};
